/*
 * Reads attribute and attribute-definition records from the record streams into an
 * AttributeRecord, then builds the Attrib or AttDef entity from it. One shared routine serves both
 * readers, and only definitions read a prompt; stream kind and version decide which optional
 * values appear. For multiline attributes of AC1032 an embedded MText is read, its entity data is
 * discarded, and its contents replace the single-line value. fill_attribute copies the text
 * geometry, resolves the style name through NameLookups and splits the flag byte.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/attribute_readers.hpp"

#include <utility>

namespace quillmar {

namespace {

// Reads in stream order, so every condition below must match the record layout; the style handle
// comes last, from the handle stream.
AttributeRecord read_attribute_record(RecordStreams& streams, StreamReaderKind kind, DwgVersion version,
                                      bool is_definition) {
  BitReader& in = streams.main;
  AttributeRecord r;
  r.text = read_text_data(streams, kind);
  if (kind == StreamReaderKind::AC24) r.version = in.read_raw_char();
  if (version == DwgVersion::AC1032) {
    r.attribute_type = in.read_raw_char();
    if (r.attribute_type >= 2) {
      r.mtext = read_embedded_mtext(streams, version);
      // The annotative data is skipped as a whole; a size past the end stops at the end.
      const auto size = static_cast<std::int16_t>(in.read_bit_short());
      // Zero or a negative size, read as a signed short, skips the whole block, including its
      // handle and its trailing short.
      if (size > 0) {
        // The size counts bytes, so a size of 3 moves the position on by 24 bits.
        in.set_bit_position(in.bit_position() + std::int64_t{size} * 8);
        read_handle_from_handle_stream(streams);
        in.read_bit_short();
      }
      // An empty mtext keeps the single-line value already read with the text data.
      if (!r.mtext->contents.empty()) r.text.value = r.mtext->contents;
    }
  }
  r.tag = streams.read_text();
  r.field_length = in.read_bit_short();
  r.flags = in.read_raw_char();
  // Kind is compared with >=, so AC21 and every later kind read the lock bit.
  if (kind >= StreamReaderKind::AC21) r.lock_position = in.read_bit() ? 1 : 0;
  if (is_definition) {
    // An AC24 definition carries one more raw byte before the prompt; it is read and discarded so
    // that the prompt is read from the right position.
    if (kind == StreamReaderKind::AC24) in.read_raw_char();
    r.prompt = streams.read_text();
  }
  r.text.style_handle = read_handle_from_handle_stream(streams);
  return r;
}

template <class T>
void fill_attribute(T& a, const AttributeRecord& record, const NameLookups& lookups) {
  const TextData& text = record.text;
  a.insertion_point = text.insertion_point;
  a.height = text.height;
  a.rotation = text.rotation;
  a.horizontal_alignment = clamp_horizontal_alignment(text.horizontal_alignment);
  a.vertical_alignment = clamp_vertical_alignment(text.vertical_alignment);
  // The alignment point is kept only when uses_alignment_point accepts the text; otherwise a
  // default-constructed vector is stored.
  a.alignment_point = uses_alignment_point(text) ? text.alignment_point : Vector3D{};
  a.width_factor = text.width_factor;
  a.oblique_angle = text.oblique_angle;
  a.normal = text.normal;
  a.style_name = lookups.text_style_name(text.style_handle);
  const AttributeFlags flags = split_attribute_flags(record.flags);
  a.invisible = flags.invisible != 0;
  a.constant = flags.constant != 0;
  a.verify = flags.verify != 0;
  a.preset = flags.preset != 0;
  a.flag_bit_4 = flags.flag_bit4 != 0;
  a.flag_bit_7 = flags.flag_high != 0;
  a.generation_flags = static_cast<std::int16_t>(text.generation_flags);
  a.field_length = static_cast<std::int16_t>(record.field_length);
  a.lock_position = record.lock_position != 0;
  // Only types 2 and 4 are kept and any other value stores 0, yet is_multiline is true for every
  // type of 2 or more, including 3.
  a.attribute_type = record.attribute_type == 2 || record.attribute_type == 4 ? record.attribute_type : 0;
  a.is_multiline = record.attribute_type >= 2;
  // Counts lines from the value already set on a, not from the record.
  a.line_count = attribute_line_count(a.value);
  if (record.mtext) a.mtext = build_attribute_mtext(*record.mtext, lookups);
}

}  // namespace

AttributeFlags split_attribute_flags(std::uint8_t flags) {
  auto bit = [flags](unsigned value) -> std::uint8_t { return (flags & value) != 0 ? 1 : 0; };
  // Masks 1, 2, 4, 8 and 16 become 0 or 1 in that order, and the last field is 1 for any byte of
  // 128 or more; for example 0x85 gives {1, 0, 1, 0, 0, 1}.
  return {bit(1), bit(2), bit(4), bit(8), bit(16), static_cast<std::uint8_t>(flags >= 128 ? 1 : 0)};
}

AttributeRecord read_attribute(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  return read_attribute_record(streams, kind, version, false);
}

AttributeRecord read_attribute_definition(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  return read_attribute_record(streams, kind, version, true);
}

MTextData read_embedded_mtext(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  // The embedded text's own common entity data, in its R2010 form; none of it is kept.
  if (in.read_bb() == 0) read_handle_from_handle_stream(streams);
  in.read_bit_long();
  in.read_bit();
  in.read_bit();
  in.read_bit_short();
  in.read_bit_double();
  // 2+2+2+8+1+1+1 = 17 bits cover those seven fields in one read.
  in.read_bits(17);  // BB, BB, BB, RC, B, B, B
  in.read_bit_short();
  in.read_raw_char();
  read_handle_from_handle_stream(streams);

  MTextData d;
  d.insertion_point = in.read_3bd();
  d.normal = in.read_3bd();
  d.x_axis_direction = in.read_3bd();
  d.rect_width = in.read_bit_double();
  d.rect_height = in.read_bit_double();
  d.text_height = in.read_bit_double();
  d.attachment = in.read_bit_short();
  d.drawing_direction = in.read_bit_short();
  d.extents_height = in.read_bit_double();
  d.extents_width = in.read_bit_double();
  d.contents = streams.read_text();
  d.style_handle = read_handle_from_handle_stream(streams);
  d.line_spacing_style = in.read_bit_short();
  d.line_spacing_factor = in.read_bit_double();
  d.reserved_bit = in.read_bit() ? 1 : 0;
  // The background and then the annotation and column data are read last, continuing straight
  // after the line-spacing values.
  read_mtext_background(streams, version, d);
  read_mtext_annotation_and_columns(streams, d);
  return d;
}

MText build_attribute_mtext(MTextData data, const NameLookups& lookups) {
  // The embedded text is built with a default EntityCommon, since none of its own entity data is
  // kept.
  return build_mtext(std::move(data), EntityCommon{}, lookups);
}

Attrib build_attrib(AttributeRecord record, const NameLookups& lookups, EntityCommon common) {
  Attrib a(std::move(record.tag), std::move(record.text.value));
  fill_attribute(a, record, lookups);
  return with_common(std::move(a), std::move(common));
}

AttDef build_attdef(AttributeRecord record, const NameLookups& lookups, EntityCommon common) {
  AttDef a(std::move(record.tag), std::move(record.prompt), std::move(record.text.value));
  fill_attribute(a, record, lookups);
  return with_common(std::move(a), std::move(common));
}

}  // namespace quillmar
