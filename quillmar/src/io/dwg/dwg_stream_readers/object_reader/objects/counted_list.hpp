#pragma once
// Counted lists of the class-object readers. A BL count of 0 or less gives no items, a larger
// one at most 100000; an item is read only while it can still start inside the stream it begins
// in, and nothing is reserved ahead, so a damaged count (or counts nested in each other) never
// makes more items than the record has bits for.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// Main-stream bits before the end of the record's data (the data end, or the handle-stream start
// without one, cut to the record's bits).
inline std::uint64_t main_data_bits_left(const RecordStreams& streams) {
  std::int64_t end = streams.data_end >= 1 ? streams.data_end : streams.handle_stream_start;
  if (end <= 0 || end > streams.main.bit_length()) end = streams.main.bit_length();
  const std::int64_t position = streams.main.bit_position();
  return end > position ? static_cast<std::uint64_t>(end - position) : 0;
}

// Whether the main stream is still before the end of the record's data.
inline bool main_bits_remain(const RecordStreams& streams) { return main_data_bits_left(streams) > 0; }

// Whether a handle reference can still start where handles are read from.
inline bool handle_bits_remain(const RecordStreams& streams) {
  return streams.handles ? streams.handles->remaining_bits() > 0 : main_bits_remain(streams);
}

// Up to `count` items from `read_item`, each begun only while `more(streams)` holds.
template <class ReadItem, class More>
auto read_capped_list(RecordStreams& streams, std::int64_t count, More more, ReadItem&& read_item) {
  std::vector<std::decay_t<std::invoke_result_t<ReadItem&>>> items;
  const std::size_t n = clamp_entity_count(count);
  for (std::size_t i = 0; i < n && more(streams); ++i) items.push_back(read_item());
  return items;
}

// Items that begin in the main stream.
template <class ReadItem>
auto read_main_list(RecordStreams& streams, std::int64_t count, ReadItem&& read_item) {
  return read_capped_list(streams, count, main_bits_remain, read_item);
}

// Handle references, each from the handle stream (the main stream without one).
inline std::vector<Handle> read_handle_list(RecordStreams& streams, std::int64_t count) {
  return read_capped_list(streams, count, handle_bits_remain, [&] { return streams.read_handle_reference(); });
}

}  // namespace quillmar
