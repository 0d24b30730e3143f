/*
 * Reads a LAYOUT record in stream order: the plot-settings part through read_plot_settings, then
 * the layout's own fields, and keeps both in a LayoutRecord. layout_from_record later joins them,
 * resolving the plot view name against a handle-to-name map the caller supplies.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/layout_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

LayoutRecord read_layout(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  LayoutRecord record;
  // The plot-settings part comes first in the record, so it must be consumed before the name.
  record.plot = read_plot_settings(streams, kind);
  Layout& l = record.layout;
  l.name = streams.read_text();
  l.tab_order = static_cast<std::uint32_t>(main.read_bit_long());
  l.layout_flags = main.read_bit_short();
  l.ucs_origin = main.read_3bd();
  l.limits_min.x = main.read_raw_double();
  l.limits_min.y = main.read_raw_double();
  l.limits_max.x = main.read_raw_double();
  l.limits_max.y = main.read_raw_double();
  l.insertion_base = main.read_3bd();
  l.ucs_x_axis = main.read_3bd();
  l.ucs_y_axis = main.read_3bd();
  l.elevation = main.read_bit_double();
  l.ortho_view_type = main.read_bit_short();
  l.extents_min = main.read_3bd();
  l.extents_max = main.read_3bd();
  std::size_t viewport_count = 0;
  // Before the AC18 reader kind no count is stored, so it stays 0 and no viewport handles are read
  // below.
  if (kind >= StreamReaderKind::AC18) viewport_count = clamp_entity_count(main.read_bit_long());
  l.viewport_count = static_cast<std::uint32_t>(viewport_count);
  // These four handles precede the viewport handles in the handle stream, so read_handles starts
  // at the first viewport only after them.
  l.block_record_handle = streams.read_handle_reference();
  l.last_active_viewport_handle = streams.read_handle_reference();
  l.base_ucs_handle = streams.read_handle_reference();
  l.named_ucs_handle = streams.read_handle_reference();
  l.viewport_handles = read_handles(streams, viewport_count);
  return record;
}

Layout layout_from_record(LayoutRecord record, const HandleMap<std::string>& view_names) {
  // The record is taken by value, so its layout is moved out rather than copied.
  Layout layout = std::move(record.layout);
  layout.plot_settings = plot_settings_as_read(record.plot, view_names);
  return layout;
}

}  // namespace quillmar
