/*
 * Decodes an XRECORD. The byte block is read with its count clamped to the record's data, followed
 * by the cloning flag from AC1015. The block is then walked with a cursor: a 16-bit group code,
 * kind_of_code picks the value kind, and take_value reads that value. Decoding stops at the first
 * unknown code or the first value running past the end. Last, the trailing handle references are
 * read and written, in order, over the entries of codes 330 to 369.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/xrecord_reader.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "io/dxf/code_page.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {

namespace {

// Inclusive on both ends.
bool in(int g, int low, int high) { return g >= low && g <= high; }

// The kind of the value after group code `g`, in the order the ranges are tested; none ends the
// decoding.
std::optional<XRecordValueKind> kind_of_code(int g) {
  using K = XRecordValueKind;
  // The first matching test wins, so the order of these checks decides overlapping cases. For
  // example, 1005 is a Handle while 1004 is Bytes and 1000 to 1003 are Text. Negative codes are
  // all handles.
  if (g < 0 || g == 5 || g == 105 || in(g, 320, 369) || in(g, 390, 399) || in(g, 480, 481) || g == 1005) {
    return K::Handle;
  }
  if (in(g, 0, 9) || in(g, 100, 102) || in(g, 300, 309) || in(g, 410, 419) || in(g, 430, 439) || in(g, 470, 479)) {
    return K::Text;
  }
  if (g == 1070) return K::Int16;
  if (g == 1071) return K::Int32;
  if (g == 999) return K::Text;
  if (g == 1004) return K::Bytes;
  if (in(g, 1000, 1003)) return K::Text;
  if (in(g, 10, 37) || in(g, 110, 139) || in(g, 210, 269) || in(g, 1010, 1039) || in(g, 1043, 1069)) return K::Point;
  if (in(g, 38, 59) || in(g, 140, 149) || in(g, 460, 469) || in(g, 1040, 1042)) return K::Real;
  if (in(g, 150, 169)) return K::Int64;
  if (in(g, 60, 79) || in(g, 170, 179) || in(g, 270, 279) || in(g, 370, 389) || in(g, 400, 409)) return K::Int16;
  if (in(g, 80, 99) || in(g, 420, 429) || in(g, 440, 459)) return K::Int32;
  if (in(g, 280, 289)) return K::Byte;
  if (in(g, 290, 299)) return K::Bool;
  if (in(g, 310, 319)) return K::Bytes;
  // Codes in no range, such as 180 or 1072, return nothing, and decoding stops there.
  return std::nullopt;
}

// Little-endian values taken from the front of the block; a take past its end fails and takes
// nothing.
class BlockCursor {
 public:
  explicit BlockCursor(std::span<const std::uint8_t> block) : block_(block) {}

  std::size_t position() const { return position_; }
  std::size_t left() const { return block_.size() - position_; }

  // Takes n bytes and advances, or returns nothing and leaves the position where it was.
  std::optional<std::span<const std::uint8_t>> take(std::size_t n) {
    if (n > left()) return std::nullopt;
    const std::span<const std::uint8_t> bytes = block_.subspan(position_, n);
    position_ += n;
    return bytes;
  }

  template <class T>
  std::optional<T> take_value() {
    const auto bytes = take(sizeof(T));
    if (!bytes) return std::nullopt;
    T value;
    std::memcpy(&value, bytes->data(), sizeof(T));  // little-endian host
    return value;
  }

 private:
  std::span<const std::uint8_t> block_;
  std::size_t position_ = 0;
};

// A u16 length comes first. For wide texts it counts 16-bit units, so a length of 2 takes 4 bytes
// decoded as UTF-16LE. Otherwise a code-page byte follows and the length counts bytes. Those bytes
// are decoded with the encoding for that page, or by the byte order mark they start with.
std::optional<std::string> take_text(BlockCursor& cursor, bool wide) {
  const auto length = cursor.take_value<std::uint16_t>();
  if (!length) return std::nullopt;
  if (wide) {
    const auto units = cursor.take(std::size_t{*length} * 2);
    if (!units) return std::nullopt;
    return decode_utf16le(*units);
  }
  const auto code_page = cursor.take_value<std::uint8_t>();
  if (!code_page) return std::nullopt;
  const auto bytes = cursor.take(*length);
  if (!bytes) return std::nullopt;
  return decode_with_byte_order_mark(encoding_for_dwg_code_page(*code_page), *bytes);
}

std::optional<std::vector<std::uint8_t>> take_byte_list(BlockCursor& cursor) {
  // The length is a single byte, so a byte list holds at most 255 bytes.
  const auto length = cursor.take_value<std::uint8_t>();
  if (!length) return std::nullopt;
  const auto bytes = cursor.take(*length);
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<XRecordValue> take_value(BlockCursor& cursor, XRecordValueKind kind, bool wide) {
  using K = XRecordValueKind;
  // Turns an optional of any value type into an optional XRecordValue, passing failure through.
  auto wrap = [](auto value) -> std::optional<XRecordValue> {
    if (!value) return std::nullopt;
    return XRecordValue(std::move(*value));
  };
  switch (kind) {
    case K::Text: return wrap(take_text(cursor, wide));
    case K::Real: return wrap(cursor.take_value<double>());
    case K::Int16: return wrap(cursor.take_value<std::int16_t>());
    case K::Int32: return wrap(cursor.take_value<std::int32_t>());
    case K::Int64: return wrap(cursor.take_value<std::int64_t>());
    case K::Byte: return wrap(cursor.take_value<std::uint8_t>());
    case K::Bool: {
      const auto byte = cursor.take_value<std::uint8_t>();
      if (!byte) return std::nullopt;
      // Any nonzero byte reads as true.
      return XRecordValue(*byte != 0);
    }
    case K::Handle: return wrap(cursor.take_value<Handle>());
    case K::Point: {
      const auto x = cursor.take_value<double>();
      // x, y and z are read in turn, and the read stops at the first one missing, so a point cut
      // short yields nothing.
      const auto y = x ? cursor.take_value<double>() : std::nullopt;
      const auto z = y ? cursor.take_value<double>() : std::nullopt;
      if (!z) return std::nullopt;
      return XRecordValue(Vector3D{*x, *y, *z});
    }
    case K::Bytes: return wrap(take_byte_list(cursor));
  }
  return std::nullopt;
}

// Entries of codes 330 to 369 take the trailing handles in order, until those run out.
void substitute_handles(std::vector<XRecordEntry>& entries,
                        const std::vector<std::pair<Handle, ReferenceKind>>& references) {
  auto next = references.begin();
  for (XRecordEntry& entry : entries) {
    if (next == references.end()) break;
    // Entries outside 330 to 369 are skipped without using up a reference. Any entries left once
    // references run out keep the handle decoded from the block.
    if (entry.group_code < 330 || entry.group_code > 369) continue;
    entry.value = next->first;
    ++next;
  }
}

}  // namespace

XRecordData decode_xrecord_data(std::span<const std::uint8_t> block, DwgVersion version) {
  // Texts are UTF-16 from AC1021; before that they are code-page texts.
  const bool wide = version >= DwgVersion::AC1021;
  XRecordData data;
  BlockCursor cursor(block);
  // Needs room for a group code. A single leftover byte ends the loop, and complete then stays
  // false.
  while (cursor.left() >= 2) {
    // The dereference always has a value here, since at least two bytes remain.
    const int code = *cursor.take_value<std::int16_t>();
    const auto kind = kind_of_code(code);
    // Early returns keep the entries so far, and complete keeps its default of false.
    if (!kind) return data;
    auto value = take_value(cursor, *kind, wide);
    if (!value) return data;
    data.entries.push_back({code, std::move(*value)});
  }
  // Complete only when every byte of the block was used by whole entries.
  data.complete = cursor.left() == 0;
  return data;
}

XRecord read_xrecord(RecordStreams& streams) {
  BitReader& main = streams.main;
  XRecord record;
  // A negative stored count reads as 0. A count larger than the bytes left in the data is cut down
  // to those bytes.
  const std::int32_t stored = main.read_bit_long();
  // The block never reaches past the record's data, whatever its count says.
  const std::uint64_t count = std::min<std::uint64_t>(std::max(stored, 0), streams.bytes_left_in_data());
  record.data = main.read_raw_bytes(static_cast<std::size_t>(count));
  // The cloning flag is only stored from AC1015; earlier records leave the field at its default.
  if (streams.version_code >= DwgVersion::AC1015) record.cloning_flag = main.read_bit_short();
  XRecordData data = decode_xrecord_data(record.data, streams.version_code);
  record.entries = std::move(data.entries);
  record.complete = data.complete;
  // References are read after the block is decoded, and they replace handle values only then.
  record.handle_references = read_trailing_references(streams, streams.own_handle);
  substitute_handles(record.entries, record.handle_references);
  return record;
}

}  // namespace quillmar
