/*
 * Decodes an MTEXT record from a DWG record's bit streams into MTextData, then turns that data
 * into an MText entity. read_mtext reads the fields in one fixed order from the main stream, takes
 * the contents from the text stream and the style handle from the handle stream, and calls the
 * background and the annotation/column readers only for the versions that store them. build_mtext
 * runs after it on the finished data: it moves the values across, maps out-of-range codes to 1 and
 * resolves the style name.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"

#include <cmath>
#include <utility>

namespace quillmar {

namespace {

// A column height is one BD: 2 bits at the least.
constexpr std::uint64_t kMinColumnHeightBits = 2;

}  // namespace

void read_mtext_background(RecordStreams& streams, DwgVersion version, MTextData& data) {
  BitReader& in = streams.main;
  data.background_flags = static_cast<std::uint32_t>(in.read_bit_long());
  // A background is present when bit 0x01 is set, or when bit 0x10 is set in AC1032 only. So flags
  // 0x10 reads a background in AC1032 but none in AC1018, and flags 0x02 reads none in any
  // version.
  const bool has_background =
      (data.background_flags & 0x01) != 0 || (version == DwgVersion::AC1032 && (data.background_flags & 0x10) != 0);
  if (has_background) {
    data.background_scale_factor = in.read_bit_double();
    data.background_color = streams.read_cmc_colour();  // R2004 form; names from the text stream
    data.background_transparency = static_cast<std::uint32_t>(in.read_bit_long());
  }
}

void read_mtext_annotation_and_columns(RecordStreams& streams, MTextData& data) {
  BitReader& in = streams.main;
  // A clear bit means annotative text. Nothing else follows it, so the context and column fields
  // keep their defaults.
  if (!in.read_bit()) {
    data.annotative = 1;
    return;
  }
  data.annotative = 0;
  // Read and dropped: the annotation context's own values.
  in.read_bit_short();
  in.read_bit();
  // The context's handle sits in the handle stream. It is read and dropped so later handle reads
  // stay aligned.
  read_handle_from_handle_stream(streams);
  in.read_bit_long();
  for (int i = 0; i < 10; ++i) in.read_bit_double();

  data.column_type = in.read_bit_short();
  // Column type 0 stores no count, width, gutter, flags or heights.
  if (data.column_type == 0) return;
  // The raw count is kept for the sign test below. Clamping turns a negative count such as -4 into
  // 0, so the clamped value alone could not tell it from a zero count.
  const std::int32_t count_as_read = in.read_bit_long();
  const std::size_t count = clamp_entity_count(count_as_read);
  data.column_count = static_cast<std::int32_t>(count);
  data.column_width = in.read_bit_double();
  data.column_gutter = in.read_bit_double();
  data.column_auto_height = in.read_bit() ? 1 : 0;
  data.column_flow_reversed = in.read_bit() ? 1 : 0;
  // Heights are stored only for type 2 with auto height off. Type 1, or auto height on, reads no
  // heights.
  if (count_as_read > 0 && data.column_type == 2 && data.column_auto_height == 0) {
    // The number of heights read is bounded by the bits left in the record, at 2 bits per height.
    // A count of 1,000,000 behind two stored heights reads only a few, not a million.
    const std::size_t kept = items_in_data(in, count, kMinColumnHeightBits);
    data.column_heights.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) data.column_heights.push_back(in.read_bit_double());
    // When the record runs out before count heights are read, the rest of the main stream is
    // skipped. When the capped count (for example 100000 of 100001) is read in full, the stream
    // stays where the last height ended.
    if (kept < count) skip_to_end(in);
  }
}

MTextData read_mtext(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& in = streams.main;
  MTextData d;
  d.insertion_point = in.read_3bd();
  d.normal = in.read_3bd();  // three BD in every version
  d.x_axis_direction = in.read_3bd();
  d.rect_width = in.read_bit_double();
  // The rectangle height is stored only from AC21 onward. Older records keep 0, which build_mtext
  // treats as absent.
  if (kind >= StreamReaderKind::AC21) d.rect_height = in.read_bit_double();
  d.text_height = in.read_bit_double();
  d.attachment = in.read_bit_short();
  d.drawing_direction = in.read_bit_short();
  d.extents_height = in.read_bit_double();
  d.extents_width = in.read_bit_double();
  d.contents = streams.read_text();
  d.style_handle = read_handle_from_handle_stream(streams);
  if (kind != StreamReaderKind::AC12) {
    d.line_spacing_style = in.read_bit_short();
    d.line_spacing_factor = in.read_bit_double();
    d.reserved_bit = in.read_bit() ? 1 : 0;
  }
  // The background part depends on the reader kind. The annotation part depends on the exact file
  // version, AC1032.
  if (kind >= StreamReaderKind::AC18) read_mtext_background(streams, version, d);
  if (version == DwgVersion::AC1032) read_mtext_annotation_and_columns(streams, d);
  return d;
}

MText build_mtext(MTextData data, EntityCommon common, const NameLookups& lookups) {
  MText m;
  m.contents = std::move(data.contents);
  m.insertion_point = data.insertion_point;
  m.text_height = data.text_height;
  m.rect_width = data.rect_width;
  m.normal = data.normal;
  m.extents_width = data.extents_width;
  m.extents_height = data.extents_height;
  m.line_spacing_factor = data.line_spacing_factor;
  m.background_scale = data.background_scale_factor;
  m.background_color = data.background_color;
  m.background_flags = data.background_flags;
  m.background_transparency = data.background_transparency;
  m.column_heights = std::move(data.column_heights);
  m.column_width = data.column_width;
  m.column_gutter = data.column_gutter;
  m.column_count = data.column_count;
  m.column_type = static_cast<std::int16_t>(data.column_type);
  m.column_flow_reversed = data.column_flow_reversed != 0;
  m.column_auto_height = data.column_auto_height != 0;
  m.annotative = data.annotative != 0;
  // NaN counts as a height given.
  if (data.rect_height != 0.0) m.rect_height = data.rect_height;
  // The rotation is the angle of the x-axis direction in its XY plane. For example, (0,1,0) gives
  // π/2 and (1,0,0) gives 0.
  m.rotation = std::atan2(data.x_axis_direction.y, data.x_axis_direction.x);
  m.x_axis_direction = data.x_axis_direction;
  // For example, 5 stays 5, while 0 or 10 becomes 1.
  m.attachment = data.attachment >= 1 && data.attachment <= 9 ? static_cast<std::uint8_t>(data.attachment) : 1;
  m.drawing_direction =
      data.drawing_direction == 3 || data.drawing_direction == 5 ? static_cast<std::uint8_t>(data.drawing_direction) : 1;
  m.line_spacing_style = data.line_spacing_style == 2 ? 2 : 1;
  m.style_name = lookups.text_style_name(data.style_handle);
  return with_common(std::move(m), std::move(common));
}

}  // namespace quillmar
