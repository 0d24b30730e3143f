#pragma once
// Entities stored inside other records: the profiles, paths and guides of surfaces and the
// curves kept by solid-history objects. Each is a DWG type code, a bit count and that many bits
// holding the type's ordinary record data (no common data, no handles), decoded here by the
// entity readers of those types. Also the 4x4 matrix and the sweep options the surface and
// solid-history records store next to them.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "document/dwg_version.hpp"
#include "entities/arc.hpp"
#include "entities/circle.hpp"
#include "entities/ellipse.hpp"
#include "entities/line.hpp"
#include "entities/lw_polyline.hpp"
#include "entities/point.hpp"
#include "entities/ray_xline.hpp"
#include "entities/spline.hpp"
#include "geometry/matrix.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct EmbeddedEntity {
  // A type no reader is known for: its bytes are kept undecoded.
  struct Unknown {
    std::vector<std::uint8_t> bytes;
    std::uint64_t bit_count = 0;
    std::uint32_t type_code = 0;
    friend bool operator==(const Unknown&, const Unknown&) = default;
  };
  // The kinds in their fixed order; each entity keeps the default common data.
  using Value = std::variant<Point, Line, Arc, Circle, Ellipse, Spline, LwPolyline, Ray, XLine, Unknown>;
  Value value;
};

// The sweep options of swept and extruded surfaces and of sweep histories.
struct SweepOptions {
  double draft_angle = 0.0;
  double draft_start_distance = 0.0;
  double draft_end_distance = 0.0;
  double twist_angle = 0.0;
  double scale_factor = 0.0;
  double align_angle = 0.0;
  bool solid = false;
  std::uint16_t sweep_alignment = 0;
  std::uint16_t second_option = 0;
  bool align_start = false;
  bool bank = false;
  bool base_point_set = false;
  bool sweep_transform_computed = false;
  bool path_transform_computed = false;
  Vector3D reference_vector;
  Matrix4 sweep_entity_transform;
  Matrix4 path_entity_transform;
  friend bool operator==(const SweepOptions&, const SweepOptions&) = default;
};

// The upper bound the callers clamp an embedded bit count to.
inline constexpr std::uint64_t kMaxEmbeddedEntityBits = 100000;

// Takes the next `bit_count` bits of `main` (zeros past its end) and decodes them. None (and
// nothing read) for a count of 0; none for a type code of 0.
std::optional<EmbeddedEntity> read_embedded_entity_bits(BitReader& main, std::uint32_t type_code,
                                                        std::uint64_t bit_count, StreamReaderKind kind,
                                                        DwgVersion version);

// Decodes the bytes of an embedded entity of `bit_count` bits (a shorter byte string is read as
// far as it goes). None for a type code or bit count of 0. Types are chosen by the low 16 bits
// of the code; any other type is kept as `EmbeddedEntity::Unknown`.
std::optional<EmbeddedEntity> read_embedded_entity(std::uint32_t type_code, std::uint64_t bit_count,
                                                   std::vector<std::uint8_t> bytes, StreamReaderKind kind,
                                                   DwgVersion version);

// Sixteen BD, row by row.
Matrix4 read_matrix4_bd(RecordStreams& streams);

SweepOptions read_sweep_options(RecordStreams& streams);

}  // namespace quillmar
