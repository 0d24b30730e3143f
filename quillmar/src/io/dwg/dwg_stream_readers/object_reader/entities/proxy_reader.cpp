/*
 * Reads ACAD_PROXY records and turns proxy entities into either a decoded class entity or a raw
 * proxy entity. read_proxy_record reads the fixed fields, then copies the data bits, the
 * string-stream bits and every handle reference left into bit chunks and a reference list.
 * read_proxy_entity hands the data bits to read_proxy_data, which joins the chunks into bytes with
 * join_bits, checks the marker and version byte, and then walks a Payload cursor through two
 * names, a binary blob and a list of typed fields. Any rule broken returns none, and the record is
 * kept as a ProxyEntity with its graphics.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/proxy_reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "io/dwg/byte_cursor.hpp"
#include "util/utf8.hpp"

namespace quillmar {

namespace {

// 25 characters and the terminating NUL; the explicit length keeps the NUL inside the view, so it
// takes part in the comparison.
constexpr std::string_view kMarker{"QUILLMAR-REGISTERED-CLASS\0", 26};
// Field counts above this are refused before any field is read.
constexpr std::uint32_t kMaxFieldCount = 1000000;
// Types 0 to 8 are read; 8 is handled by the default branch of read_field_value.
constexpr std::uint8_t kMaxFieldType = 8;

// The payload bytes after the marker, with a cursor; every size is compared in subtraction form.
struct Payload {
  std::span<const std::uint8_t> bytes;
  // Offset into bytes of the next unread byte; it may be moved by helpers that take it by
  // reference.
  std::uint64_t p = 0;

  // Testing p <= size first keeps size - p from wrapping; comparing against size - p avoids
  // overflow in p + n.
  bool has(std::uint64_t n) const { return p <= bytes.size() && bytes.size() - p >= n; }
  template <class T>
  std::optional<T> read() {
    if (!has(sizeof(T))) return std::nullopt;
    // Reads T little-endian from the current position, then moves past it; on a short buffer p
    // stays where it was.
    const T v = load_le<T>(bytes.data() + p);
    p += sizeof(T);
    return v;
  }
  std::optional<std::vector<std::uint8_t>> take(std::uint64_t n) {
    if (!has(n)) return std::nullopt;
    std::vector<std::uint8_t> out(bytes.begin() + static_cast<std::ptrdiff_t>(p),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(p + n));
    p += n;
    return out;
  }
};

// The bytes of the pieces, joined by their start bits, cut to the total bit count; none when the
// count runs past the pieces.
std::optional<std::vector<std::uint8_t>> join_bits(const BinaryChunks& bits) {
  // Rounds up: 15 bits need 2 bytes.
  const std::uint64_t total = bits.total_bits;
  const std::uint64_t size = (total + 7) / 8;
  // Bits claimed past the pieces would only be zeros; such data is no payload of ours, and a
  // bit count alone must not size the buffer.
  std::uint64_t covered = 0;
  // covered is the byte end of the farthest piece, its start byte plus its data size, whatever the
  // list order.
  for (const BinaryChunk& piece : bits.chunks) covered = std::max<std::uint64_t>(covered, piece.start_bit / 8 + piece.data.size());
  if (size > covered) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
  std::vector<const BinaryChunk*> pieces;
  pieces.reserve(bits.chunks.size());
  for (const BinaryChunk& piece : bits.chunks) pieces.push_back(&piece);
  // Pieces are laid down in start-bit order, so where they overlap the later start wins; equal
  // starts keep their list order.
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const BinaryChunk* a, const BinaryChunk* b) { return a->start_bit < b->start_bit; });
  for (const BinaryChunk* piece : pieces) {
    const std::uint64_t offset = piece->start_bit / 8;
    // A piece that starts at or past the last byte adds nothing.
    if (offset >= size) continue;
    // A piece copies no more than its data, the bytes its bit count rounds up to, and what is left
    // of the buffer; a piece at byte 2 with 4 data bytes and 9 bits copies 2 bytes.
    const std::uint64_t end = std::min({offset + piece->data.size(), offset + (std::uint64_t{piece->bit_count} + 7) / 8, size});
    std::copy_n(piece->data.begin(), static_cast<std::ptrdiff_t>(end - offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  // Bits are held high first in each byte, so a cut byte keeps its high bits: 15 bits give the
  // mask 0xFF << 1, that is 0xFE, on the last byte.
  if (total % 8 != 0) bytes.back() &= static_cast<std::uint8_t>(0xFF << (8 - total % 8));
  return bytes;
}

// Maps a field type to its value: 0 a prefixed UTF-8 string, 1 a bool true for any non-zero byte,
// 2 a byte, 3 an int16, 4 an int32, 5 to 7 eight raw bytes, and the rest a u32-length byte string.
// A short buffer gives none.
std::optional<RegisteredValue> read_field_value(Payload& in, std::uint8_t type) {
  switch (type) {
    case 0: {
      auto text = read_u32_prefixed_string(in.bytes, in.p);
      if (!text) return std::nullopt;
      return RegisteredValue{std::move(*text)};
    }
    case 1: {
      auto v = in.read<std::uint8_t>();
      if (!v) return std::nullopt;
      return RegisteredValue{*v != 0};
    }
    case 2: {
      auto v = in.read<std::uint8_t>();
      if (!v) return std::nullopt;
      return RegisteredValue{*v};
    }
    case 3: {
      auto v = in.read<std::int16_t>();
      if (!v) return std::nullopt;
      return RegisteredValue{*v};
    }
    case 4: {
      auto v = in.read<std::int32_t>();
      if (!v) return std::nullopt;
      return RegisteredValue{*v};
    }
    case 5:
    case 6:
    case 7: {
      auto v = in.read<std::uint64_t>();
      if (!v) return std::nullopt;
      return RegisteredValue{*v};
    }
    default: {
      // Only type 8 reaches here, since read_proxy_data refuses types above 8.
      auto n = in.read<std::uint32_t>();
      if (!n) return std::nullopt;
      auto bytes = in.take(*n);
      if (!bytes) return std::nullopt;
      return RegisteredValue{std::move(*bytes)};
    }
  }
}

}  // namespace

// The position moves past the length before the text is checked, so a length that runs past the
// end leaves it 4 bytes on, and invalid UTF-8 leaves it past the text.
std::optional<std::string> read_u32_prefixed_string(std::span<const std::uint8_t> bytes, std::uint64_t& position) {
  if (position > bytes.size() || bytes.size() - position < 4) return std::nullopt;
  const std::uint64_t n = load_le<std::uint32_t>(bytes.data() + position);
  position += 4;
  // No wrap is possible here: the first check leaves position at most the size.
  if (bytes.size() - position < n) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(bytes.data() + position), static_cast<std::size_t>(n));
  position += n;
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

// The payload has to fill the joined bytes exactly: marker, version byte 1, two names, the blob,
// the field count and the fields, with nothing after them.
std::optional<RegisteredClassData> read_proxy_data(const BinaryChunks& bits) {
  const std::optional<std::vector<std::uint8_t>> joined = join_bits(bits);
  if (!joined) return std::nullopt;
  const std::vector<std::uint8_t>& bytes = *joined;
  if (bytes.size() < kMarker.size() || !std::equal(kMarker.begin(), kMarker.end(), bytes.begin())) return std::nullopt;
  Payload in{std::span(bytes).subspan(kMarker.size())};
  // A version byte other than 1 refuses the whole payload.
  if (in.bytes.empty() || in.bytes[0] != 1) return std::nullopt;
  in.p = 1;

  RegisteredClassData data;
  auto first = read_u32_prefixed_string(in.bytes, in.p);
  if (!first) return std::nullopt;
  auto second = read_u32_prefixed_string(in.bytes, in.p);
  if (!second) return std::nullopt;
  data.first_name = std::move(*first);
  data.second_name = std::move(*second);

  // The binary part: flag byte, bit count, byte count, bytes.
  if (!in.has(9)) return std::nullopt;
  const std::uint8_t flag = in.bytes[in.p];
  const std::uint32_t bit_count = load_le<std::uint32_t>(in.bytes.data() + in.p + 1);
  const std::uint32_t byte_count = load_le<std::uint32_t>(in.bytes.data() + in.p + 5);
  in.p += 9;
  if (!in.has(byte_count)) return std::nullopt;
  // The bits may not outrun their bytes: 2 bytes hold at most 16 bits.
  if (std::uint64_t{byte_count} * 8 < bit_count) return std::nullopt;
  // Flag 0 needs whole bytes (16 bits for 2 bytes); flag 1 takes any count up to that, such as 15;
  // any other flag is refused.
  if (flag == 0 ? std::uint64_t{bit_count} != std::uint64_t{byte_count} * 8 : flag != 1) return std::nullopt;
  data.blob = BinaryChunks::from_bytes(in.bytes.subspan(in.p, byte_count), bit_count, flag == 1);
  in.p += byte_count;

  const auto count = in.read<std::uint32_t>();
  if (!count || *count > kMaxFieldCount) return std::nullopt;
  // Each field takes at least nine bytes (an empty name, the code and the type).
  data.fields.reserve(std::min<std::uint64_t>(*count, (in.bytes.size() - in.p) / 9));
  for (std::uint32_t i = 0; i < *count; ++i) {
    RegisteredField field;
    auto name = read_u32_prefixed_string(in.bytes, in.p);
    // After the name come a little-endian int32 code and a type byte, 5 bytes in all.
    if (!name || !in.has(5)) return std::nullopt;
    field.name = std::move(*name);
    field.code = load_le<std::int32_t>(in.bytes.data() + in.p);
    field.field_type = in.bytes[in.p + 4];
    if (field.field_type > kMaxFieldType) return std::nullopt;
    in.p += 5;
    auto value = read_field_value(in, field.field_type);
    if (!value) return std::nullopt;
    field.value = std::move(*value);
    data.fields.push_back(std::move(field));
  }
  // Bytes left after the last field refuse the payload, so one stray trailing byte is enough to
  // keep the record as a proxy.
  if (in.p != in.bytes.size()) return std::nullopt;
  return data;
}

// Reads the fixed fields from the main stream, then the data bits, then the string-stream bits and
// last every reference in the handle stream; the order follows the stream layout.
ProxyRecord read_proxy_record(RecordStreams& streams, StreamReaderKind kind, DwgVersion version, Handle own_handle) {
  ProxyRecord record;
  BitReader& main = streams.main;
  record.class_id = static_cast<std::uint32_t>(main.read_bit_long());
  if (version >= DwgVersion::AC1018) record.text = streams.read_text();
  // From AC1032 two BLs are stored; the word is the second shifted left 16 over the low 16 bits of
  // the first, so 65539 and 2 give 2 * 65536 + 3.
  if (version >= DwgVersion::AC1032) {
    const auto a = static_cast<std::uint32_t>(main.read_bit_long());
    const auto b = static_cast<std::uint32_t>(main.read_bit_long());
    record.low_word = a;
    record.high_word = b;
    record.word = (b << 16) | (a & 0xFFFFu);
  } else {
    // A single BL before; 5 * 65536 + 16 splits into low 16 and high 5, and the signed shift keeps
    // the sign bits of a negative word in high_word.
    const std::int32_t v = main.read_bit_long();
    record.word = static_cast<std::uint32_t>(v);
    record.low_word = record.word & 0xFFFFu;
    record.high_word = static_cast<std::uint32_t>(v >> 16);
  }
  // Every reader kind except AC12 reads the flag bit.
  if (kind != StreamReaderKind::AC12) record.flag = main.read_bit();

  // Data bits up to the end of the data; never more than the record holds.
  const std::uint64_t data_bits =
      std::min({streams.bits_left_in_data(), main.remaining_bits(), std::uint64_t{std::numeric_limits<std::uint32_t>::max()}});
  record.data = BinaryChunks::from_bytes(read_packed_bits(main, data_bits), static_cast<std::uint32_t>(data_bits), true);

  // The string-stream region, bit by bit.
  std::uint64_t string_bits = 0;
  // With no text stream, or with a negative or empty region, no string bits are taken; the region
  // is also cut to the bits between its start and the end of the text stream.
  if (streams.text) {
    const std::int64_t start = streams.text->string_stream_position();
    const std::int64_t end = streams.text->string_stream_end();
    if (start >= 0 && end > start) {
      string_bits = std::min<std::uint64_t>(static_cast<std::uint64_t>(end - start),
                                            streams.text->bit_length() > start
                                                ? static_cast<std::uint64_t>(streams.text->bit_length() - start)
                                                : 0);
    }
  }
  std::vector<std::uint8_t> strings(static_cast<std::size_t>((string_bits + 7) / 8), 0);
  // Bit i goes to byte i / 8 at mask 0x80 >> (i % 8): bit 9 sets 0x40 in byte 1.
  for (std::uint64_t i = 0; i < string_bits; ++i) {
    if (streams.read_string_stream_bit()) strings[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  }
  record.string_data = BinaryChunks::from_bytes(strings, static_cast<std::uint32_t>(string_bits), true);

  // Every reference left; each takes at least 8 bits, so the loop is bounded by the bits there.
  BitReader& handles = streams.handles ? *streams.handles : main;
  // left caps the reads at one per 8 bits present, and the loop also stops once fewer than 8 bits
  // remain.
  for (std::uint64_t left = handles.remaining_bits() / 8; left > 0 && handles.remaining_bits() >= 8; --left) {
    const HandleReference ref = handles.read_handle_reference_with_code(own_handle);
    // The code is mapped to a kind: 2 soft owner, 3 hard owner, 4 soft pointer, 5 hard pointer.
    record.references.emplace_back(ref.handle, reference_kind_of_code(ref.code));
  }
  return record;
}

ClassEntity class_entity_from_payload(RegisteredClassData payload, ReferenceList references) {
  ClassEntity entity;
  entity.dxf_name = std::move(payload.first_name);
  entity.class_name = std::move(payload.second_name);
  entity.values = std::move(payload.fields);
  entity.data = std::move(payload.blob);
  entity.handles = std::move(references);
  return entity;
}

ExtendedEntityData read_proxy_entity(RecordStreams& streams, StreamReaderKind kind, DwgVersion version,
                                     std::span<const std::uint8_t> graphics, Handle own_handle) {
  ProxyRecord record = read_proxy_record(streams, kind, version, own_handle);
  // A decoded payload keeps only its own data and the references; the record's text, class id,
  // version words, flag and string bits are dropped.
  if (auto payload = read_proxy_data(record.data)) {
    return class_entity_from_payload(std::move(*payload), std::move(record.references));
  }
  ProxyEntity proxy;
  proxy.class_text = std::move(record.text);
  // The graphics bit count is capped at 0xFFFFFFFF to fit the u32 count.
  const std::uint64_t graphics_bits = std::min<std::uint64_t>(std::uint64_t{graphics.size()} * 8, 0xFFFFFFFFu);
  proxy.graphics = BinaryChunks::from_bytes(graphics, static_cast<std::uint32_t>(graphics_bits), false);
  proxy.data = std::move(record.data);
  proxy.string_data = std::move(record.string_data);
  proxy.handles = std::move(record.references);
  proxy.class_id = record.class_id;
  // major and minor are the two words as read; version joins the low 16 bits of major with minor
  // shifted left 16, so before AC1032 the word 5 * 65536 + 16 gives major 16, minor 5 and version
  // back unchanged.
  proxy.major = record.low_word;
  proxy.minor = record.high_word;
  proxy.version = (proxy.major & 0xFFFFu) | (proxy.minor << 16);
  proxy.flag = record.flag ? 1 : 0;
  return proxy;
}

}  // namespace quillmar
