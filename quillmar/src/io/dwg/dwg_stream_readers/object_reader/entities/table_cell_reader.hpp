#pragma once
// Reader of one cell of a table content record, with the conventions the whole record shares:
// BL, BD, TV and H as the record streams read them (texts through the string stream when the
// record has one, handles from the handle stream against the record's own handle), optional
// handles present when non-zero, data values read with `allow_general` true, and counted lists.
//
// A counted list is a BL n: n of 0 or less is empty, a larger one gives at most 100000
// elements. Lists nest deeply (rows, cells, contents, attributes, custom data, geometry,
// borders), so an element is made only while the main stream is still inside the record's data:
// a damaged count never makes more elements than the record can hold, and room is reserved for
// no more than the remaining bits can hold. When the data ends before a list does, the main
// stream moves to its end, so every later field reads as zero.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "entities/table_content.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// The fewest bits of a BL (a code alone) and of a BD.
inline constexpr std::uint64_t kMinBitLongBits = 2;
inline constexpr std::uint64_t kMinBitDoubleBits = 2;

// Calls `read_item` for each element of a counted list of `count` elements while the main
// stream is inside the record's data.
template <class ReadItem>
void for_each_table_list_item(RecordStreams& streams, std::int64_t count, ReadItem&& read_item) {
  const std::size_t n = clamp_entity_count(count);
  for (std::size_t i = 0; i < n; ++i) {
    if (streams.bits_left_in_data() == 0) {
      skip_to_end(streams.main);
      return;
    }
    read_item();
  }
}

// Room for the elements of a counted list, each at least `min_bits` long in the main stream,
// that can start inside the record's data.
inline std::size_t table_list_capacity(const RecordStreams& streams, std::int64_t count, std::uint64_t min_bits) {
  const std::uint64_t bits = streams.bits_left_in_data();
  const std::uint64_t step = std::max<std::uint64_t>(min_bits, 1);
  return static_cast<std::size_t>(std::min<std::uint64_t>(clamp_entity_count(count), bits / step + (bits % step != 0)));
}

// A counted list of `count` elements; `read_item` returns one element.
template <class T, class ReadItem>
std::vector<T> read_table_list_of(RecordStreams& streams, std::int64_t count, std::uint64_t min_bits,
                                  ReadItem&& read_item) {
  std::vector<T> list;
  list.reserve(table_list_capacity(streams, count, min_bits));
  for_each_table_list_item(streams, count, [&] { list.push_back(read_item()); });
  return list;
}

// A counted list whose BL count comes next.
template <class T, class ReadItem>
std::vector<T> read_table_list(RecordStreams& streams, std::uint64_t min_bits, ReadItem&& read_item) {
  const std::int64_t count = streams.main.read_bit_long();
  return read_table_list_of<T>(streams, count, min_bits, std::forward<ReadItem>(read_item));
}

TableCell read_table_cell(RecordStreams& streams, StreamReaderKind kind);
CellContent read_cell_content(RecordStreams& streams, StreamReaderKind kind);
// A counted list of a TV name and a data value each.
std::vector<CustomDataItem> read_custom_data_items(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
