/*
 * Builds a sample text body and writes text and multi-line text values into a BitWriter in the
 * layout that the writer's version selects. write_text_data uses a fixed form up to AC1014 and a
 * flags-driven form after it. write_mtext writes the common values and calls write_mtext_tail from
 * AC1018 on. write_embedded_mtext writes fixed leading values, then the same values in their
 * AC1032 form.
 */
#include "text_record_writers.hpp"

namespace testing_support {

using quillmar::DwgVersion;

quillmar::TextData sample_text_data() {
  quillmar::TextData d;
  d.value = "Sample 42";
  d.insertion_point = {1.5, 2.5, 5};
  d.alignment_point = {3.5, 2.5, 5};
  d.normal = {0.6, 0, 0.8};
  d.thickness = 0.25;
  d.oblique_angle = 0.1;
  d.rotation = 0.7;
  d.height = 2.5;
  d.width_factor = 0.8;
  d.generation_flags = 2;
  d.horizontal_alignment = 1;
  d.vertical_alignment = 3;
  d.style_handle = 0x12;
  return d;
}

void write_text_data(BitWriter& w, const quillmar::TextData& d, std::uint8_t flags) {
  const double elevation = d.insertion_point.z;
  // Up to AC1014 every value is written, with the elevation first as a bit double.
  if (w.version() <= DwgVersion::AC1014) {
    w.bd(elevation).rd(d.insertion_point.x).rd(d.insertion_point.y).rd(d.alignment_point.x).rd(d.alignment_point.y);
    w.bd3(d.normal).bd(d.thickness).bd(d.oblique_angle).bd(d.rotation).bd(d.height).bd(d.width_factor);
    w.text(d.value).bs(d.generation_flags).bs(d.horizontal_alignment).bs(d.vertical_alignment);
    return;
  }
  w.rc(flags);
  // Each set bit in flags drops one value; for example, flags 0x03 write neither the elevation nor
  // the alignment point.
  if (!(flags & 0x01)) w.rd(elevation);
  w.rd(d.insertion_point.x).rd(d.insertion_point.y);
  // The alignment coordinates are written with the insertion point's coordinates as their
  // defaults.
  if (!(flags & 0x02)) w.dd(d.alignment_point.x, d.insertion_point.x).dd(d.alignment_point.y, d.insertion_point.y);
  w.be(d.normal).bt(d.thickness);
  if (!(flags & 0x04)) w.rd(d.oblique_angle);
  if (!(flags & 0x08)) w.rd(d.rotation);
  w.rd(d.height);
  if (!(flags & 0x10)) w.rd(d.width_factor);
  w.text(d.value);
  if (!(flags & 0x20)) w.bs(d.generation_flags);
  if (!(flags & 0x40)) w.bs(d.horizontal_alignment);
  if (!(flags & 0x80)) w.bs(d.vertical_alignment);
}

void write_mtext_tail(BitWriter& w, const quillmar::MTextData& d, bool background_for_flag_0x10,
                      std::optional<std::int32_t> column_count) {
  w.bl(static_cast<std::int32_t>(d.background_flags));
  // Background values follow flag 0x01, and also flag 0x10, but only when background_for_flag_0x10
  // is true.
  if ((d.background_flags & 0x01) != 0 || (background_for_flag_0x10 && (d.background_flags & 0x10) != 0)) {
    w.bd(d.background_scale_factor).cmc_named(d.background_color, "", "");
    w.bl(static_cast<std::int32_t>(d.background_transparency));
  }
  // The annotation and column part is written only for AC1032.
  if (w.version() != DwgVersion::AC1032) return;
  // The bit is true when annotative is 0, and then the context values and columns follow;
  // otherwise nothing more is written.
  w.b(d.annotative == 0);
  if (d.annotative != 0) return;
  // The annotation context's own values, which the readers drop.
  w.bs(3).b(true).handle(5, 0x5C).bl(9);
  for (int i = 0; i < 10; ++i) w.bd(100.0 + i);
  w.bs(d.column_type);
  // Column type 0 ends the values. Any other type writes the count, width, gutter, the two flags
  // and every column height.
  if (d.column_type == 0) return;
  // When column_count is given it is written instead of d.column_count, while column_heights is
  // still written in full, so the two can differ.
  w.bl(column_count.value_or(d.column_count)).bd(d.column_width).bd(d.column_gutter);
  w.b(d.column_auto_height != 0).b(d.column_flow_reversed != 0);
  for (double h : d.column_heights) w.bd(h);
}

void write_mtext(BitWriter& w, const quillmar::MTextData& d, std::optional<std::int32_t> column_count) {
  const DwgVersion v = w.version();
  w.bd3(d.insertion_point).bd3(d.normal).bd3(d.x_axis_direction).bd(d.rect_width);
  if (v >= DwgVersion::AC1021) w.bd(d.rect_height);
  w.bd(d.text_height).bs(d.attachment).bs(d.drawing_direction).bd(d.extents_height).bd(d.extents_width);
  w.text(d.contents).handle(5, d.style_handle);
  if (v >= DwgVersion::AC1015) w.bs(d.line_spacing_style).bd(d.line_spacing_factor).b(d.reserved_bit != 0);
  // Only AC1032 also writes background values for flag 0x10.
  if (v >= DwgVersion::AC1018) write_mtext_tail(w, d, v == DwgVersion::AC1032, column_count);
}

void write_embedded_mtext(BitWriter& w, const quillmar::MTextData& d) {
  w.bb(0).handle(5, 0x5A).bl(0).b(false).b(false).bs(0).bd(1.0).bits(0x1ABCD, 17).bs(0).rc(0).handle(5, 0x5B);
  w.bd3(d.insertion_point).bd3(d.normal).bd3(d.x_axis_direction).bd(d.rect_width).bd(d.rect_height).bd(d.text_height);
  w.bs(d.attachment).bs(d.drawing_direction).bd(d.extents_height).bd(d.extents_width);
  w.text(d.contents).handle(5, d.style_handle);
  w.bs(d.line_spacing_style).bd(d.line_spacing_factor).b(d.reserved_bit != 0);
  // The tail is written as for AC1032, whatever the writer's version.
  write_mtext_tail(w, d, true);
}

}  // namespace testing_support
