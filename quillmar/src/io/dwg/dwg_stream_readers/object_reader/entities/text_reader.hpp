#pragma once
// The text body that TEXT (1), ATTRIB (2) and ATTDEF (3) records share, the TEXT reader built on
// it and the `Text` entity made from it.

#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "entities/entity_common.hpp"
#include "entities/text.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct TextData {
  std::string value;
  Vector3D insertion_point;  // z is the elevation
  Vector3D alignment_point;  // z is the elevation; (0, 0) in x and y when not stored
  Vector3D normal;
  double thickness = 0.0;
  double oblique_angle = 0.0;
  double rotation = 0.0;
  double height = 0.0;
  double width_factor = 0.0;
  Handle style_handle = 0;  // filled by the reader of the whole record
  std::uint16_t generation_flags = 0;
  std::uint16_t horizontal_alignment = 0;  // as read
  std::uint16_t vertical_alignment = 0;    // as read
  friend bool operator==(const TextData&, const TextData&) = default;
};

// From R2000 a data-flag byte leaves out the values that hold their defaults.
TextData read_text_data(RecordStreams& streams, StreamReaderKind kind);
// The text body, then the text-style handle.
TextData read_text(RecordStreams& streams, StreamReaderKind kind);

// The alignments an entity keeps: horizontal below 6, vertical 1 to 3; anything else is 0.
std::uint8_t clamp_horizontal_alignment(std::uint16_t value);
std::uint8_t clamp_vertical_alignment(std::uint16_t value);
// Whether the record places its text by the alignment point: either alignment, as read, is not 0.
bool uses_alignment_point(const TextData& data);

// The entity: the style name by lookup, the alignments clamped, the alignment point kept only
// when `uses_alignment_point`.
Text build_text(TextData data, const NameLookups& lookups, EntityCommon common);

}  // namespace quillmar
