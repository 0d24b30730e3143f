#pragma once
// Counted lists with caps of their own and items that may begin in any of the three streams,
// on the rules of counted_list.hpp: a count read from a record is cut to its cap, and items are
// read only while they can start inside the stream they begin in.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// min(max(count, 0), cap).
inline std::size_t clamp_count(std::int64_t count, std::size_t cap) {
  if (count <= 0) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), cap));
}

// Where each item's first value lives.
enum class ItemStart : std::uint8_t { Main, Handles, Text };

// True while an item beginning in `start` can still start inside its stream: data bits left in
// the main stream, 8 bits (the shortest reference) in the handle stream, or text left in the
// string stream (the main stream's data before R2007). A record of R2007 or later without a
// string stream holds no text: its text reader stands at its end, where a text reads as empty
// and consumes nothing, so it bounds nothing either.
inline bool item_can_start(const RecordStreams& streams, ItemStart start) {
  switch (start) {
    case ItemStart::Handles:
      return streams.handles ? streams.handles->remaining_bits() >= 8 : main_data_bits_left(streams) >= 8;
    case ItemStart::Text:
      if (streams.text) {
        const BitReader& text = *streams.text;
        if (text.string_stream_position() < 0) return !text.is_at_end();
        return text.string_stream_position() < text.string_stream_end();
      }
      return main_bits_remain(streams);
    case ItemStart::Main:
    default: return main_bits_remain(streams);
  }
}

// Calls `read_item` for up to min(max(count, 0), cap) items while they can start in `start`. A
// list cut short of a main-stream item leaves the main stream at its end, so the values after the
// list read as zeros.
template <class ReadItem>
void for_each_item(RecordStreams& streams, std::int64_t count, std::size_t cap, ItemStart start,
                   ReadItem&& read_item) {
  const std::size_t n = clamp_count(count, cap);
  for (std::size_t i = 0; i < n; ++i) {
    if (!item_can_start(streams, start)) {
      if (start == ItemStart::Main) skip_to_end(streams.main);
      return;
    }
    read_item();
  }
}

// The same, collecting the items; nothing is reserved up front.
template <class T, class ReadItem>
std::vector<T> read_items(RecordStreams& streams, std::int64_t count, std::size_t cap, ItemStart start,
                          ReadItem&& read_item) {
  std::vector<T> items;
  for_each_item(streams, count, cap, start, [&] { items.push_back(read_item()); });
  return items;
}

// A BL count and that many handles (at most `cap`, and no more than the handle stream holds).
inline std::vector<Handle> read_counted_handles(RecordStreams& streams, std::size_t cap = kMaxEntityListCount) {
  return read_handles(streams, clamp_count(streams.main.read_bit_long(), cap));
}

}  // namespace quillmar
