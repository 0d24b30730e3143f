/*
 * Reads the text body that text-like records share and turns it into a `Text` entity.
 * `read_text_data` takes the values from the main bit stream and the value string through
 * `RecordStreams`. An AC12 record stores every value, while later kinds begin with a flag byte
 * whose set bits skip values, which then keep their defaults. The one elevation read is copied
 * into the z of both points at the end. `read_text` then adds the style handle, and `build_text`
 * clamps the alignments, looks up the style name and attaches the common data.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/text_reader.hpp"

#include <utility>

namespace quillmar {

namespace {

// The data-flag bits of R2000 and later: a set bit means the value is not stored.
enum TextDataFlags : std::uint8_t {
  // The bits follow the read order of the optional values. Insertion point, normal, thickness,
  // height and value have no bit and are read in every record.
  kNoElevation = 0x01,
  kNoAlignmentPoint = 0x02,
  kNoObliqueAngle = 0x04,
  kNoRotation = 0x08,
  kNoWidthFactor = 0x10,
  kNoGenerationFlags = 0x20,
  kNoHorizontalAlignment = 0x40,
  kNoVerticalAlignment = 0x80,
};

}  // namespace

TextData read_text_data(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  TextData d;
  // Kept apart so that one stored elevation, or 0 when it is absent, becomes the z of both points
  // after either layout.
  double elevation = 0.0;
  // The AC12 layout has no flag byte and applies no defaults, so a stored width factor of 0 stays
  // 0.
  if (kind == StreamReaderKind::AC12) {
    elevation = in.read_bit_double();
    d.insertion_point.x = in.read_raw_double();
    d.insertion_point.y = in.read_raw_double();
    d.alignment_point.x = in.read_raw_double();
    d.alignment_point.y = in.read_raw_double();
    d.normal = in.read_3bd();
    d.thickness = in.read_bit_double();
    d.oblique_angle = in.read_bit_double();
    d.rotation = in.read_bit_double();
    d.height = in.read_bit_double();
    d.width_factor = in.read_bit_double();
    d.value = streams.read_text();
    d.generation_flags = in.read_bit_short();
    d.horizontal_alignment = in.read_bit_short();
    d.vertical_alignment = in.read_bit_short();
  } else {
    const std::uint8_t flags = in.read_raw_char();
    if (!(flags & kNoElevation)) elevation = in.read_raw_double();
    d.insertion_point.x = in.read_raw_double();
    d.insertion_point.y = in.read_raw_double();
    if (!(flags & kNoAlignmentPoint)) {
      // Each coordinate is coded against the matching insertion coordinate, and in the tests a
      // code of 0 repeats it. When the flag skips this block, x and y stay 0 rather than copying
      // the insertion point.
      d.alignment_point.x = in.read_bit_double_with_default(d.insertion_point.x);
      d.alignment_point.y = in.read_bit_double_with_default(d.insertion_point.y);
    }
    d.normal = in.read_bit_extrusion();
    d.thickness = in.read_bit_thickness();
    if (!(flags & kNoObliqueAngle)) d.oblique_angle = in.read_raw_double();
    if (!(flags & kNoRotation)) d.rotation = in.read_raw_double();
    d.height = in.read_raw_double();
    // This is the one skipped value whose default is not 0.
    d.width_factor = (flags & kNoWidthFactor) ? 1.0 : in.read_raw_double();
    d.value = streams.read_text();
    if (!(flags & kNoGenerationFlags)) d.generation_flags = in.read_bit_short();
    if (!(flags & kNoHorizontalAlignment)) d.horizontal_alignment = in.read_bit_short();
    if (!(flags & kNoVerticalAlignment)) d.vertical_alignment = in.read_bit_short();
  }
  d.insertion_point.z = elevation;
  d.alignment_point.z = elevation;
  return d;
}

// Exactly one handle is taken here, so any handle written after it is still next in the stream.
TextData read_text(RecordStreams& streams, StreamReaderKind kind) {
  TextData d = read_text_data(streams, kind);
  d.style_handle = read_handle_from_handle_stream(streams);
  return d;
}

std::uint8_t clamp_horizontal_alignment(std::uint16_t value) {
  return value < 6 ? static_cast<std::uint8_t>(value) : 0;
}

std::uint8_t clamp_vertical_alignment(std::uint16_t value) {
  return value >= 1 && value <= 3 ? static_cast<std::uint8_t>(value) : 0;
}

// This tests the raw values, so a horizontal 6 keeps the alignment point even though `build_text`
// stores that alignment as 0.
bool uses_alignment_point(const TextData& data) {
  return (data.horizontal_alignment | data.vertical_alignment) != 0;
}

Text build_text(TextData data, const NameLookups& lookups, EntityCommon common) {
  Text t;
  if (uses_alignment_point(data)) t.alignment_point = data.alignment_point;
  t.value = std::move(data.value);
  t.style_name = lookups.text_style_name(data.style_handle);
  t.insertion_point = data.insertion_point;
  t.height = data.height;
  t.rotation = data.rotation;
  t.width_factor = data.width_factor;
  t.oblique_angle = data.oblique_angle;
  t.normal = data.normal;
  t.thickness = data.thickness;
  // The value is reinterpreted as signed, so 0xFFFF becomes -1.
  t.generation_flags = static_cast<std::int16_t>(data.generation_flags);
  t.horizontal_alignment = clamp_horizontal_alignment(data.horizontal_alignment);
  t.vertical_alignment = clamp_vertical_alignment(data.vertical_alignment);
  return with_common(std::move(t), std::move(common));
}

}  // namespace quillmar
