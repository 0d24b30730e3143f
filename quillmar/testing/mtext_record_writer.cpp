/*
 * Writes MTEXT values in the layout of the BitWriter's version. write_mtext writes the placement,
 * sizes, contents and style handle, adding fields as the version allows, and from AC1018 passes
 * the rest to write_mtext_tail, which the attribute writer can also call on its own.
 */
#include "mtext_record_writer.hpp"

namespace testing_support {

using quillmar::DwgVersion;

void write_mtext_tail(BitWriter& w, const quillmar::MTextData& d, bool background_for_flag_0x10,
                      std::optional<std::int32_t> column_count) {
  w.bl(static_cast<std::int32_t>(d.background_flags));
  // Background values follow only for flag 0x01, or for flag 0x10 when the caller allows it;
  // write_mtext allows it only for AC1032.
  if ((d.background_flags & 0x01) != 0 || (background_for_flag_0x10 && (d.background_flags & 0x10) != 0)) {
    w.bd(d.background_scale_factor).cmc_named(d.background_color, "", "");
    w.bl(static_cast<std::int32_t>(d.background_transparency));
  }
  if (w.version() != DwgVersion::AC1032) return;
  w.b(d.annotative == 0);
  if (d.annotative != 0) return;
  // The annotation context's own values, which the readers drop.
  w.bs(3).b(true).handle(5, 0x5C).bl(9);
  for (int i = 0; i < 10; ++i) w.bd(100.0 + i);
  w.bs(d.column_type);
  if (d.column_type == 0) return;
  // An override changes only the count written; every stored height is still written, so the two
  // can disagree.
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
  if (v >= DwgVersion::AC1018) write_mtext_tail(w, d, v == DwgVersion::AC1032, column_count);
}

}  // namespace testing_support
