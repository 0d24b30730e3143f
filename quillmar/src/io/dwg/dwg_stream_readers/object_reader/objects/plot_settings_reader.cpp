/*
 * Reads the plot-settings fields of a record and turns them into a PlotSettings in two ways.
 * read_plot_settings takes the values in record order and decides what to read by the stream
 * reader kind. It reads texts through the record's text reader, numbers from the main stream, and
 * handles through read_handle_reference. plot_settings_as_read copies the values unchanged apart
 * from decoding the flags and filling an empty view name from view_names.
 * plot_settings_from_record starts from that copy, orders the window corners and resets codes
 * outside their ranges to defaults.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/plot_settings_reader.hpp"

#include <cmath>

namespace quillmar {

PlotSettingsRecord read_plot_settings(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  // AC18 and later kinds drop the view-name text and add shade-plot values and handles at the end.
  // Every read must keep record order, since one read out of place shifts each later field.
  const bool from_r2004 = kind >= StreamReaderKind::AC18;
  PlotSettingsRecord r;
  r.page_setup_name = streams.read_text();
  r.printer_config = streams.read_text();
  r.plot_layout_flags = main.read_bit_short();
  r.left_margin = main.read_bit_double();
  r.bottom_margin = main.read_bit_double();
  r.right_margin = main.read_bit_double();
  r.top_margin = main.read_bit_double();
  r.paper_width = main.read_bit_double();
  r.paper_height = main.read_bit_double();
  r.paper_size = streams.read_text();
  r.plot_origin = main.read_2bd();
  r.paper_units = main.read_bit_short();
  r.plot_rotation = main.read_bit_short();
  r.plot_type = main.read_bit_short();
  r.window_min = main.read_2bd();
  r.window_max = main.read_2bd();
  // Before R2004 the view name is a text in this position, between the window corners and the
  // numerator.
  if (!from_r2004) r.plot_view_name = streams.read_text();
  r.numerator = main.read_bit_double();
  r.denominator = main.read_bit_double();
  r.style_sheet = streams.read_text();
  r.standard_scale_code = main.read_bit_short();
  r.scale_factor = main.read_bit_double();
  r.image_origin = main.read_2bd();
  if (from_r2004) {
    r.shade_plot_mode = main.read_bit_short();
    r.shade_plot_resolution = main.read_bit_short();
    r.shade_plot_dpi = main.read_bit_short();
    r.plot_view_handle = streams.read_handle_reference();
    // Only AC21 and later kinds carry the shade-plot handle; earlier it stays 0.
    if (kind >= StreamReaderKind::AC21) r.shade_plot_handle = streams.read_handle_reference();
  }
  return r;
}

PlotLayoutFlags decode_plot_layout_flags(std::uint16_t flags) {
  PlotLayoutFlags decoded;
  // 0x8100 keeps bits 8 and 15, the two the switch arrays skip: 0xFFFF gives 0x8100 and 0x0201
  // gives 0.
  decoded.raw = flags & 0x8100;
  for (unsigned bit = 0; bit < 8; ++bit) decoded.low_bits[bit] = ((flags >> bit) & 1) != 0;
  // Bit 9 lands in high_bits[0] and bit 14 in high_bits[5], so 0x0201 sets low_bits[0] and
  // high_bits[0].
  for (unsigned bit = 0; bit < 6; ++bit) decoded.high_bits[bit] = ((flags >> (bit + 9)) & 1) != 0;
  return decoded;
}

std::uint16_t standard_scale_type_from_code(std::uint16_t code) {
  // For example, code 7 gives 1, 20 stays 20 and 40 gives 1.
  if (code == 0) return 0;
  if (code >= 16 && code <= 31) return code;
  return 1;
}

PlotSettings plot_settings_as_read(const PlotSettingsRecord& r, const HandleMap<std::string>& view_names) {
  PlotSettings s = PlotSettings::make(r.page_setup_name);
  s.printer_config = r.printer_config;
  s.paper_size = r.paper_size;
  s.plot_view_name = r.plot_view_name;
  // Only an empty name is filled, and a handle of 0 or one missing from view_names leaves it
  // empty. Records read from R2004 on never get the text, so their name starts empty.
  if (s.plot_view_name.empty() && r.plot_view_handle != 0) {
    if (const auto it = view_names.find(r.plot_view_handle); it != view_names.end()) s.plot_view_name = it->second;
  }
  s.style_sheet = r.style_sheet;
  s.left_margin = r.left_margin;
  s.bottom_margin = r.bottom_margin;
  s.right_margin = r.right_margin;
  s.top_margin = r.top_margin;
  s.paper_width = r.paper_width;
  s.paper_height = r.paper_height;
  s.plot_origin = r.plot_origin;
  s.window_lower_left = r.window_min;
  s.window_upper_right = r.window_max;
  s.flags = decode_plot_layout_flags(r.plot_layout_flags);
  s.paper_units = r.paper_units;
  s.plot_rotation = r.plot_rotation;
  s.plot_type = r.plot_type;
  s.shade_plot_mode = r.shade_plot_mode;
  s.shade_plot_resolution = r.shade_plot_resolution;
  s.shade_plot_dpi = r.shade_plot_dpi;
  s.numerator = r.numerator;
  s.denominator = r.denominator;
  s.scale_factor = r.scale_factor;
  s.image_origin = r.image_origin;
  // The stored code is kept unchanged here; only plot_settings_from_record maps it.
  s.standard_scale_type = r.standard_scale_code;
  s.plot_view_handle = r.plot_view_handle;
  s.shade_plot_handle = r.shade_plot_handle;
  return s;
}

PlotSettings plot_settings_from_record(const PlotSettingsRecord& r, const HandleMap<std::string>& view_names) {
  PlotSettings s = plot_settings_as_read(r, view_names);
  // fmin and fmax take the other value when one is NaN.
  s.window_lower_left = {std::fmin(r.window_min.x, r.window_max.x), std::fmin(r.window_min.y, r.window_max.y)};
  s.window_upper_right = {std::fmax(r.window_min.x, r.window_max.x), std::fmax(r.window_min.y, r.window_max.y)};
  // The codes are unsigned, so only an upper bound is checked. Paper units keep just 1 and 2, so 0
  // stays 0 and 7 becomes 0.
  if (s.paper_units != 1 && s.paper_units != 2) s.paper_units = 0;
  if (s.plot_rotation > 3) s.plot_rotation = 0;
  if (s.plot_type > 5) s.plot_type = 4;
  if (s.shade_plot_mode > 3) s.shade_plot_mode = 0;
  if (s.shade_plot_resolution > 5) s.shade_plot_resolution = 2;
  s.standard_scale_type = standard_scale_type_from_code(r.standard_scale_code);
  return s;
}

}  // namespace quillmar
