/*
 * Reads a TOLERANCE record's placement, text and dimension-style handle, then copies them into a
 * `Tolerance` with its common data. Only an AC12 record stores the short value, height and gap.
 * Other kinds keep the record's defaults of 0, 0.18 and 0.09.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/tolerance_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

ToleranceRecord read_tolerance(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& in = streams.main;
  ToleranceRecord r;
  // An AC12 record puts these three values before the points.
  if (kind == StreamReaderKind::AC12) {
    r.short_value = in.read_bit_short();
    r.height = in.read_bit_double();
    r.gap = in.read_bit_double();
  }
  r.insertion_point = in.read_3bd();
  r.x_direction = in.read_3bd();
  r.normal = in.read_3bd();
  r.text = streams.read_text();
  r.dimension_style_handle = read_handle_from_handle_stream(streams);
  return r;
}

Tolerance build_tolerance(ToleranceRecord record, EntityCommon common) {
  Tolerance t;
  t.dimension_style_handle = record.dimension_style_handle;
  t.text = std::move(record.text);
  t.insertion_point = record.insertion_point;
  t.x_direction = record.x_direction;
  t.normal = record.normal;
  t.text_height = record.height;
  t.dimension_gap = record.gap;
  t.legacy_short = record.short_value;
  return with_common(std::move(t), std::move(common));
}

}  // namespace quillmar
