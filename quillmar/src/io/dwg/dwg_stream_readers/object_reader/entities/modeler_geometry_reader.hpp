#pragma once
// The modeler part of REGION (37), 3DSOLID (38) and BODY (39) records and of the surface records:
// the ACIS model as stored (SAT text decoded from the record's scrambled blocks, or SAB bytes cut
// at the end of the binary model), the wire-frame, the silhouettes, the material entries of
// R2007-R2010 binary models and the R2013+ trailer values. From R2013 the model itself lies in
// the AcDs section, which the reader attaches after the records.
//
// Nothing here fails: values past the end of a stream read as zero, counts are capped, lists are
// made only while their elements can start inside the record, and a binary model that does not
// parse is kept whole.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/dwg_version.hpp"
#include "entities/acis/types.hpp"
#include "entities/modeler_geometry.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// What `read_modeler_geometry` hands to the dispatcher.
struct ModelerData {
  // The model and the record's values around it: text or bytes, `is_binary`, the flags,
  // handle entries, trailer values, declared count and a surface's second model. The format
  // version is the dispatcher's to set.
  AcisData acis;
  std::vector<Wire> wires;
  std::vector<Silhouette> silhouettes;
  // The wire-frame's point; (0, 0, 0) when absent.
  Vector3D point;
  // As read: 1 text, any other value binary, 0 when no model was read.
  std::uint16_t version = 0;
  // The record declares no inline model.
  bool acis_empty = false;
};

// `has_ds_data`: the R2013+ flag that the model lies in the AcDs section (false before R2013).
// `is_surface`: a surface record, which may carry a second model.
ModelerData read_modeler_geometry(RecordStreams& streams, StreamReaderKind kind, DwgVersion version,
                                  bool has_ds_data, bool is_surface);

Wire read_acis_wire(RecordStreams& streams, StreamReaderKind kind);

// The SAT text of the record's scrambled text blocks: every byte of 0x21 or more becomes 0x9F
// minus the byte, the result is read as UTF-8 (invalid sequences become U+FFFD) and cut before
// the terminator line.
std::string decode_sat_blocks(const std::vector<std::uint8_t>& bytes);

// The centre of the box of the model's "point" records, each mapped through the model's
// placement; none when the model is absent, does not parse or has no point record. Doubles and
// integers count as coordinates; SAB's raw binary numbers do not.
std::optional<Vector3D> collect_acis_points(const AcisData& acis);

// The translation of the model's first "transform" record ((0, 0, 0) when it holds fewer than
// 13 numbers); none when the model is absent, does not parse or has no such record.
std::optional<Vector3D> find_acis_transform(const AcisData& acis);

// Gives a point that is exactly (0, 0, 0) the centre of the model's points, else its placement's
// translation (the model parsed once); any other point, or a model that gives neither, stays.
void fill_zero_point_from_acis(Vector3D& point, const AcisData& acis);

}  // namespace quillmar
