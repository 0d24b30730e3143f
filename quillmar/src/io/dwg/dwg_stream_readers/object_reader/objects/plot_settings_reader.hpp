#pragma once
// Reader of PLOTSETTINGS objects (class "PLOTSETTINGS", code 122), whose fields also open every
// LAYOUT record, and the conversions from their stored codes.

#include <cstdint>
#include <string>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "objects/plot_settings.hpp"

namespace quillmar {

// The plot-settings fields as stored, in record order.
struct PlotSettingsRecord {
  std::string page_setup_name;
  std::string printer_config;
  std::uint16_t plot_layout_flags = 0;
  double left_margin = 0.0;
  double bottom_margin = 0.0;
  double right_margin = 0.0;
  double top_margin = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  std::string paper_size;
  Vector2D plot_origin;
  std::uint16_t paper_units = 0;
  std::uint16_t plot_rotation = 0;
  std::uint16_t plot_type = 0;
  Vector2D window_min;
  Vector2D window_max;
  std::string plot_view_name;  // before R2004
  Handle plot_view_handle = 0;  // from R2004
  double numerator = 0.0;
  double denominator = 0.0;
  std::string style_sheet;
  std::uint16_t standard_scale_code = 0;
  double scale_factor = 0.0;
  Vector2D image_origin;
  std::uint16_t shade_plot_mode = 0;  // from R2004
  std::uint16_t shade_plot_resolution = 0;
  std::uint16_t shade_plot_dpi = 0;
  Handle shade_plot_handle = 0;  // from R2007
};

// Before R2004 the plot view is a text; from R2004 it is a handle read after the shade-plot
// values, followed from R2007 by the shade-plot handle.
PlotSettingsRecord read_plot_settings(RecordStreams& streams, StreamReaderKind kind);

// The flag word's bits 0 to 7 and 9 to 14 as switches; `raw` keeps the bits of 0x8100.
PlotLayoutFlags decode_plot_layout_flags(std::uint16_t flags);

// The standard scale type of a stored code: 0 stays 0, 1 to 15 and codes above 31 give 1,
// 16 to 31 stay.
std::uint16_t standard_scale_type_from_code(std::uint16_t code);

// The record's values as stored (window corners in read order, codes unchanged) with the flags
// decoded and, for an empty view name with a view handle, the name of that VIEW.
PlotSettings plot_settings_as_read(const PlotSettingsRecord& record, const HandleMap<std::string>& view_names);

// A PLOTSETTINGS payload: the values as read, then the window ordered into lower-left and
// upper-right corners (a NaN coordinate takes the other corner's) and each code outside its
// range set to its default.
PlotSettings plot_settings_from_record(const PlotSettingsRecord& record, const HandleMap<std::string>& view_names);

}  // namespace quillmar
