/*
 * Reads the parts of one object record: handle references from the handle stream or `main`, texts
 * from `text_reader()`, and counted data bounded by `bits_left_in_data()`. That bound ends at
 * `data_end` or `handle_stream_start`, so it holds only after `set_handle_stream_start` has placed
 * them. The free helpers stop at the end of the data, so a damaged count gives a short result
 * instead of a read past the record.
 */
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

#include <algorithm>

namespace quillmar {

Handle RecordStreams::read_handle_reference() {
  // Relative codes are resolved against `own_handle`, so it must be set before the first reference
  // is read; while it is still 0, code 6 gives 1.
  return (handles ? *handles : main).read_handle_reference(own_handle);
}

std::string RecordStreams::read_text() { return text_reader().read_text(); }

bool RecordStreams::read_string_stream_bit() {
  // A negative position means no string stream is in use: nothing moves and the result is false.
  if (!text || text->string_stream_position() < 0) return false;
  const std::int64_t position = text->string_stream_position();
  // The position moves on before the read. `bit_at` takes the bit at an absolute position and
  // leaves the reader's own bit position where it is.
  text->set_string_stream_position(position + 1);
  return text->bit_at(position);
}

std::uint64_t RecordStreams::bits_left_in_data() const {
  // Example: with `data_end` 0, `handle_stream_start` 800 and `main` at 80, 720 bits are left,
  // which is 90 bytes.
  const std::int64_t end = data_end >= 1 ? data_end : handle_stream_start;
  const std::int64_t position = main.bit_position();
  // This also covers a negative end, so the unsigned subtraction below never wraps.
  if (end <= position) return 0;
  return static_cast<std::uint64_t>(end - position);
}

std::vector<std::uint8_t> RecordStreams::read_counted_bytes() {
  const std::int32_t count = main.read_bit_long();
  if (count <= 0) return {};
  // Example: a count of 1000 with 90 bytes left reads 90 bytes.
  return main.read_raw_bytes(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), bytes_left_in_data()));
}

void RecordStreams::set_handle_stream_start(std::int64_t bit) {
  const std::int64_t limit = main.bit_length();
  // Only the upper end is capped; a negative bit passes through unchanged.
  const std::int64_t start = std::min(bit, limit);
  handle_stream_start = start;
  if (handles) handles->set_bit_position(start);  // a negative start leaves it exhausted
  if (!text) data_end = start;
}

Color read_cmc(RecordStreams& streams) {
  if (streams.main.version() < DwgVersion::AC1018) return streams.main.read_cmc_colour();
  return streams.read_cmc_colour();
}

std::vector<Handle> read_handles(RecordStreams& streams, std::size_t count) {
  const BitReader& source = streams.handles ? *streams.handles : streams.main;
  std::vector<Handle> handles;
  // Each reference takes at least 8 bits, so even a huge damaged count reserves no more than the
  // stream can still hold.
  handles.reserve(std::min<std::uint64_t>(count, source.remaining_bits() / 8));
  for (std::size_t i = 0; i < count && source.remaining_bits() >= 8; ++i) {
    handles.push_back(streams.read_handle_reference());
  }
  return handles;
}

std::vector<std::pair<Handle, ReferenceKind>> read_trailing_references(RecordStreams& streams, Handle reference) {
  std::vector<std::pair<Handle, ReferenceKind>> references;
  BitReader& handles = streams.handles ? *streams.handles : streams.main;
  while (handles.remaining_bits() >= 8) {
    const HandleReference ref = handles.read_handle_reference_with_code(reference);
    // A zero handle ends the list and is not kept.
    if (ref.handle == 0) break;
    references.emplace_back(ref.handle, reference_kind_of_code(ref.code));
  }
  return references;
}

std::vector<std::uint8_t> read_packed_bits(BitReader& reader, std::uint64_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>((count + 7) / 8), 0);
  std::uint64_t done = 0;
  for (std::uint8_t& byte : bytes) {
    // For 13 bits the first byte takes 8, then 5 bits shifted left by 3 fill the top of the second
    // byte.
    const auto n = static_cast<unsigned>(std::min<std::uint64_t>(8, count - done));
    byte = static_cast<std::uint8_t>(reader.read_bits(n) << (8 - n));
    done += n;
  }
  return bytes;
}

std::vector<std::uint8_t> copy_shared_bytes(const SharedBytes& buffer, std::size_t n) {
  if (!buffer) return {};
  const std::size_t count = std::min(n, buffer->size());
  return std::vector<std::uint8_t>(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(count));
}

std::uint8_t BitCursor::read_raw_char() {
  const std::uint64_t byte = bit_position >> 3;
  const unsigned shift = static_cast<unsigned>(bit_position & 7);
  // Bytes past the data read as 0. Example: at bit 4 over 0x12 0x34, (0x12 << 4) | (0x34 >> 4) is
  // 0x123, which is cut to 0x23.
  auto at = [this](std::uint64_t index) -> unsigned { return index < data.size() ? data[index] : 0u; };
  unsigned value = at(byte) << shift;
  if (shift != 0) value |= at(byte + 1) >> (8 - shift);
  bit_position += 8;
  return static_cast<std::uint8_t>(value);
}

}  // namespace quillmar
