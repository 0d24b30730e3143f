/*
 * Shared helpers used by the entity readers, mostly for making counts read from a record safe to
 * loop over. A list count goes through `clamp_entity_count`, then `items_in_data` trims it to the
 * items that can start inside the remaining bits. The caller reads only the kept items and then
 * calls `skip_to_end` when the list was cut. `read_counted_raw_points` follows that same sequence
 * for 2RD points. `NameLookups` turns handles into names, with a fixed fallback when a handle is
 * not a key.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

#include <algorithm>
#include <string_view>

#include "util/ascii.hpp"

namespace quillmar {

std::size_t clamp_entity_count(std::int64_t count) {
  if (count <= 0) return 0;
  // Taking the minimum before the cast keeps the result inside `size_t`; for example, 1 << 40
  // becomes 100000.
  return static_cast<std::size_t>(std::min(count, kMaxEntityListCount));
}

std::size_t items_in_data(const BitReader& reader, std::size_t count, std::uint64_t min_bits) {
  // When the reader accepts `count` for `min_bits`, the count is returned unchanged; otherwise it
  // is trimmed below.
  if (reader.is_count_plausible(count, min_bits)) return count;
  // Item k starts at least k * min_bits on; it starts inside the data only for
  // k < ceil(remaining / min_bits).
  const std::uint64_t step = std::max<std::uint64_t>(min_bits, 1);
  // A `min_bits` of 0 is treated as 1 so that the division cannot be by zero.
  const std::uint64_t remaining = reader.remaining_bits();
  // Worked example: with 32 bits remaining and a step of 5, this gives 32 / 5 = 6, plus 1 for the
  // remainder of 2, so 7.
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining / step + (remaining % step != 0)));
}

// Putting the position at `bit_length` leaves no bits to read, so every later read in this record
// reads past the end.
void skip_to_end(BitReader& reader) { reader.set_bit_position(reader.bit_length()); }

std::vector<Vector2D> read_counted_raw_points(BitReader& reader) {
  // Each 2RD is two raw doubles of 64 bits each.
  constexpr std::uint64_t kRawPointBits = 128;
  const std::size_t count = clamp_entity_count(reader.read_bit_long());
  const std::size_t n = items_in_data(reader, count, kRawPointBits);
  std::vector<Vector2D> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) points.push_back(reader.read_2rd());
  // Without this, the fields after the list would be read from the middle of the unread points
  // instead of past the end.
  if (n < count) skip_to_end(reader);
  return points;
}

Handle read_handle_from_handle_stream(RecordStreams& streams) { return streams.read_handle_reference(); }

namespace {

// Returns a pointer into the map, or null when the handle is absent; the pointer stays valid only
// while the map is unchanged.
const std::string* find_name(const HandleMap<std::string>& names, Handle handle) {
  const auto it = names.find(handle);
  return it == names.end() ? nullptr : &it->second;
}

}  // namespace

std::string NameLookups::block_name(Handle handle) const {
  if (const std::string* name = find_name(block_names, handle)) return *name;
  // Example: handle 0x2A has no block name and becomes "*U42".
  return "*U" + std::to_string(handle);
}

std::string NameLookups::text_style_name(Handle handle) const {
  if (const std::string* name = find_name(text_style_names, handle)) return *name;
  return "Standard";
}

std::string NameLookups::dimension_style_name(Handle handle) const {
  if (const std::string* name = find_name(dim_style_names, handle)) return *name;
  return "Standard";
}

const ClassRecord* is_viewrep_block_reference(const ClassRecord* record) {
  if (record == nullptr) return nullptr;
  return names_viewrep_block_reference(record->dxf_name) ? record : nullptr;
}

bool names_viewrep_block_reference(std::string_view dxf_name) {
  // This is a whole-string comparison, so a name one letter longer or shorter does not match.
  return equals_ascii_ignoring_case(dxf_name, "ACDBVIEWREPBLOCKREFERENCE");
}

}  // namespace quillmar
