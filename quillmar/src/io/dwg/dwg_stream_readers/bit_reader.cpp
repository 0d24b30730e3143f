/*
 * Implements the out-of-line reads of `BitReader` over one shared byte buffer, plus the two colour
 * rules that its colour reads and other readers use. Each read moves the main bit cursor
 * `position_` and decodes one DWG data code from the bits under it. Raw values are read
 * most-significant-bit first and then byte-swapped into their little-endian meaning. Prefixed
 * numbers branch on a leading two-bit code. `read_text` keeps a second cursor,
 * `string_stream_position_`, which only `locate_string_stream` or `set_string_stream_position`
 * make non-negative, so R2007+ texts come from the string stream only after one of them has run.
 */
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"

#include <algorithm>
#include <bit>

#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

// A shared empty buffer lets the default reader and a null `data` keep `data_` non-null; with
// `length_` 0, `window_at` and the raw byte copy never index `bytes_`.
const SharedBytes& empty_bytes() {
  static const SharedBytes empty = std::make_shared<const std::vector<std::uint8_t>>();
  return empty;
}

// Drops every NUL, wherever it lies in the text, not only a trailing one.
void remove_nul_characters(std::string& text) { std::erase(text, '\0'); }

// The generation of a version without building an error for Unknown, which reads like R13.
StreamReaderKind generation_of(DwgVersion version) {
  // AC1024 and every later version map to AC24; versions not matched exactly, Unknown among them,
  // fall to AC12.
  if (version >= DwgVersion::AC1024) return StreamReaderKind::AC24;
  if (version == DwgVersion::AC1021) return StreamReaderKind::AC21;
  if (version == DwgVersion::AC1018) return StreamReaderKind::AC18;
  if (version == DwgVersion::AC1015) return StreamReaderKind::AC15;
  return StreamReaderKind::AC12;
}

}  // namespace

SharedBytes make_shared_bytes(std::vector<std::uint8_t> bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

SharedBytes make_shared_bytes(std::span<const std::uint8_t> bytes) {
  return make_shared_bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Examples: -5 gives Index(5); -300 gives Index(255); 258 gives Index(7). Negating through `int`
// keeps -32768 from overflowing.
Color colour_from_index(std::int16_t index) {
  if (index == 0) return Color::by_block();
  if (index == 256) return Color::by_layer();
  if (index == 257) return Color::none();
  if (index > 0 && index < 256) return Color::index(static_cast<std::uint8_t>(index));
  if (index < 0) return Color::index(static_cast<std::uint8_t>(std::min(-static_cast<int>(index), 255)));
  return Color::index(7);
}

// Examples: 0x01000005 gives Index(5); 0x01000000 gives ByBlock; 0x00123456 gives Rgb(0x12, 0x34,
// 0x56). Any other high byte is ignored, so 0xC2123456 is also Rgb(0x12, 0x34, 0x56).
Color colour_from_value(std::uint32_t value, bool none_marker) {
  if (value == 0xC0000000u) return Color::by_layer();
  if (none_marker && value == 0xC8000000u) return Color::none();
  if ((value & 0x01000000u) != 0) {
    const std::uint8_t index = value & 0xFF;
    return index == 0 ? Color::by_block() : Color::index(index);
  }
  return Color::rgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

BitReader::BitReader() : BitReader(empty_bytes(), DwgVersion::Unknown) {}

// `bytes_` and `length_` cache the buffer that `data_` keeps alive; they can be set from `data_`
// because `data_` is declared first.
BitReader::BitReader(SharedBytes data, DwgVersion version, TextEncoding encoding)
    : data_(data ? std::move(data) : empty_bytes()),
      bytes_(data_->data()),
      length_(data_->size()),
      encoding_(encoding),
      version_(version),
      kind_(generation_of(version)) {}

BitReader BitReader::from_bytes(std::span<const std::uint8_t> bytes, DwgVersion version, TextEncoding encoding) {
  return BitReader(make_shared_bytes(bytes), version, encoding);
}

// With 4 bytes of data, bit_length is 32: set_bit_position(40) and set_bit_position(-1) both give
// 32.
void BitReader::set_bit_position(std::int64_t bit) {
  position_ = (bit < 0 || bit > bit_length()) ? bit_length() : bit;
}

// Reads keep advancing past the end, so `position_` can exceed `end`; that case counts as 0 left.
std::uint64_t BitReader::remaining_bits() const {
  const std::int64_t end = bit_length();
  return position_ < end ? static_cast<std::uint64_t>(end - position_) : 0;
}

// Dividing instead of multiplying keeps count * bits from overflowing; a width of 0 counts as 1.
// With 100 bits left and 8 bits per item, at most 12 items pass.
bool BitReader::is_count_plausible(std::uint64_t count, std::uint64_t bits_per_item) const {
  return count <= remaining_bits() / std::max<std::uint64_t>(bits_per_item, 1);
}

// Returns 0 for a count of 0, where `64 - count` would make the shift undefined.
std::uint64_t BitReader::peek_bits(std::int64_t bit, unsigned count) const {
  if (bit < 0 || count == 0) return 0;
  const std::uint64_t word = window_at(static_cast<std::uint64_t>(bit) >> 3) << (bit & 7);
  return word >> (64 - count);
}

bool BitReader::bit_at(std::int64_t bit) const { return peek_bits(bit, 1) != 0; }

// When the flag bit is clear, the reader is left at the end of its data and the text cursor is
// left at -1.
std::int64_t BitReader::locate_string_stream(std::int64_t flag_bit) {
  if (!bit_at(flag_bit)) {
    no_string_stream_ = true;
    string_stream_position_ = -1;
    string_stream_end_ = flag_bit;
    position_ = bit_length();
    return flag_bit;
  }
  // Each size word is an RS (low byte first) ending where the next one begins.
  auto raw_short_at = [this](std::int64_t bit) {
    const auto v = static_cast<std::uint16_t>(peek_bits(bit, 16));
    return static_cast<std::uint16_t>((v >> 8) | (v << 8));
  };
  // The size is read backwards from the flag. If the low word's top bit is set, a high word lies
  // 16 bits earlier: low 0x8005 and high 0x0002 give (2 << 15) | 5 = 65541, and the stream then
  // ends 32 bits before the flag.
  const std::uint16_t low = raw_short_at(flag_bit - 16);
  std::int64_t end = flag_bit - 16;
  std::int64_t size = low;
  if ((low & 0x8000) != 0) {
    const std::uint16_t high = raw_short_at(flag_bit - 32);
    end = flag_bit - 32;
    size = (std::int64_t{high} << 15) | (low & 0x7FFF);
  }
  // A size larger than `end` makes `start` negative. `set_bit_position` then parks the reader at
  // the end, and the negative cursor makes `read_text` read in place.
  const std::int64_t start = end - size;
  no_string_stream_ = false;
  string_stream_position_ = start;
  string_stream_end_ = end;
  set_bit_position(start);
  return start;
}

// The stream holds the low byte first, so bytes 0x34 0x12 read as 0x3412 and swap to 0x1234.
std::uint16_t BitReader::read_raw_short() {
  const auto v = static_cast<std::uint16_t>(read_bits(16));
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

std::int32_t BitReader::read_raw_long() {
  return static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(read_bits(32))));
}

// The eight bytes are taken in stream order and byte-swapped as one word into the little-endian
// double.
double BitReader::read_raw_double() {
  const std::uint64_t first = read_bits(32);
  const std::uint64_t stream_order = (first << 32) | read_bits(32);
  return std::bit_cast<double>(__builtin_bswap64(stream_order));
}

// A byte-aligned position is copied with memcpy and the rest is zero-filled. Otherwise each output
// byte joins two source bytes: at shift 3, out[k] = (b[k] << 3) | (b[k+1] >> 5). Either way the
// cursor advances n * 8 bits, past the end if need be.
void BitReader::read_raw_bytes_into(std::span<std::uint8_t> out) {
  const std::size_t n = out.size();
  if (n == 0) return;
  const std::uint64_t byte = static_cast<std::uint64_t>(position_) >> 3;
  const unsigned shift = static_cast<unsigned>(position_ & 7);
  const std::uint64_t available = byte < length_ ? length_ - byte : 0;
  if (shift == 0) {
    const std::size_t copied = static_cast<std::size_t>(std::min<std::uint64_t>(n, available));
    if (copied != 0) std::memcpy(out.data(), bytes_ + byte, copied);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::uint8_t{0});
  } else {
    auto at = [&](std::uint64_t k) -> unsigned { return k < available ? bytes_[byte + k] : 0u; };
    for (std::size_t k = 0; k < n; ++k) {
      out[k] = static_cast<std::uint8_t>((at(k) << shift) | (at(k + 1) >> (8 - shift)));
    }
  }
  position_ += static_cast<std::int64_t>(n) * 8;
}

std::vector<std::uint8_t> BitReader::read_raw_bytes(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  read_raw_bytes_into(out);
  return out;
}

// For n above 8, only 8 bytes are consumed.
std::uint64_t BitReader::read_big_endian_bytes(std::size_t n) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < std::min<std::size_t>(n, 8); ++k) value = (value << 8) | read_raw_char();
  return value;
}

// The BB code picks the form: 0 a full RS, 1 one RC, 2 the value 0, 3 the value 256.
std::uint16_t BitReader::read_bit_short() {
  switch (read_bb()) {
    case 0: return read_raw_short();
    case 1: return read_raw_char();
    case 2: return 0;
    default: return 256;
  }
}

// Codes 2 and 3 both give 0.
std::int32_t BitReader::read_bit_long() {
  switch (read_bb()) {
    case 0: return read_raw_long();
    case 1: return read_raw_char();
    default: return 0;
  }
}

// A 3-bit count (0 to 7) of bytes follows, low byte first.
std::uint64_t BitReader::read_bit_long_long() {
  const auto count = static_cast<unsigned>(read_bits(3));
  std::uint64_t value = 0;
  for (unsigned k = 0; k < count; ++k) value |= std::uint64_t{read_raw_char()} << (8 * k);
  return value;
}

double BitReader::read_bit_double() {
  switch (read_bb()) {
    case 0: return read_raw_double();
    case 1: return 1.0;
    default: return 0.0;
  }
}

// Bytes are counted from least significant. Code 1 patches bytes 0 to 3 of the default. Code 2
// patches bytes 4 and 5 first, then bytes 0 to 3, in the order they are read. Code 3 is a whole
// RD.
double BitReader::read_bit_double_with_default(double default_value) {
  auto image = std::bit_cast<std::uint64_t>(default_value);
  auto replace_byte = [&image](unsigned index, std::uint8_t b) {
    image = (image & ~(std::uint64_t{0xFF} << (8 * index))) | (std::uint64_t{b} << (8 * index));
  };
  switch (read_bb()) {
    case 0:
      return default_value;
    case 1:
      for (unsigned k = 0; k < 4; ++k) replace_byte(k, read_raw_char());
      return std::bit_cast<double>(image);
    case 2:
      replace_byte(4, read_raw_char());
      replace_byte(5, read_raw_char());
      for (unsigned k = 0; k < 4; ++k) replace_byte(k, read_raw_char());
      return std::bit_cast<double>(image);
    default:
      return read_raw_double();
  }
}

Vector2D BitReader::read_2rd() {
  const double x = read_raw_double();
  return {x, read_raw_double()};
}

Vector2D BitReader::read_2bd() {
  const double x = read_bit_double();
  return {x, read_bit_double()};
}

Vector3D BitReader::read_3bd() {
  const double x = read_bit_double();
  const double y = read_bit_double();
  return {x, y, read_bit_double()};
}

// From R2000, a set bit stands for (0, 0, 1) and no 3BD follows.
Vector3D BitReader::read_bit_extrusion() {
  if (version_ >= DwgVersion::AC1015 && read_bit()) return {0.0, 0.0, 1.0};
  return read_3bd();
}

double BitReader::read_bit_thickness() {
  if (version_ >= DwgVersion::AC1015 && read_bit()) return 0.0;
  return read_bit_double();
}

// From R2010, code 1 adds 0x1F0 to the byte, so 0x10 gives 0x200; codes 2 and 3 read an RS.
std::uint16_t BitReader::read_object_type() {
  if (version_ < DwgVersion::AC1024) return read_bit_short();
  switch (read_bb()) {
    case 0: return read_raw_char();
    case 1: return static_cast<std::uint16_t>(read_raw_char() + 0x1F0);
    default: return read_raw_short();
  }
}

// The high nibble is the code and the low nibble the byte count. With reference 0x100, 0xA1
// followed by 0x05 gives 0x105. Codes not listed read no counter bytes and give handle 0.
HandleReference BitReader::read_handle_reference_with_code(Handle reference) {
  const std::uint8_t b = read_raw_char();
  const std::uint8_t code = b >> 4;
  const std::size_t counter = b & 0x0F;
  switch (code) {
    case 0x0:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5: return {read_big_endian_bytes(counter), code};
    case 0x1: return {read_big_endian_bytes(counter), 0};
    case 0x6: return {reference + 1, 0};
    case 0x8: return {reference - 1, 0};
    case 0xA: return {reference + read_big_endian_bytes(counter), 0};
    case 0xC: return {reference - read_big_endian_bytes(counter), 0};
    default: return {0, 0};
  }
}

Handle BitReader::read_handle_reference(Handle reference) {
  return read_handle_reference_with_code(reference).handle;
}

// The count is taken as signed, so a zero or negative BS gives an empty text. From R2007 it counts
// UTF-16 units of two bytes each.
std::string BitReader::read_text_in_place() {
  const auto count = static_cast<std::int16_t>(read_bit_short());
  if (count <= 0) return {};
  if (version_ >= DwgVersion::AC1021) {
    std::vector<std::uint8_t> units(static_cast<std::size_t>(count) * 2);
    read_raw_bytes_into(units);
    std::string text = decode_utf16le(units);
    remove_nul_characters(text);
    return text;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  read_raw_bytes_into(bytes);
  std::string text = decode_with_byte_order_mark(encoding_, bytes);
  remove_nul_characters(text);
  return unescape_unicode_sequences(std::move(text));
}

// Saves the main cursor, reads at the string cursor, keeps the advanced string cursor for the next
// text, then restores the main position, so texts and the other fields interleave.
std::string BitReader::read_text() {
  if (version_ < DwgVersion::AC1021 || string_stream_position_ < 0) return read_text_in_place();
  const std::int64_t resume = position_;
  set_bit_position(string_stream_position_);
  std::string text = read_text_in_place();
  string_stream_position_ = position_;
  position_ = resume;
  return text;
}

// The BS index is discarded; the colour name and book name are read from `name_texts` and dropped.
Color BitReader::read_cmc_colour_value(BitReader& name_texts) {
  read_bit_short();  // the colour index, superseded by the colour value
  const auto value = static_cast<std::uint32_t>(read_bit_long());
  const Color colour = colour_from_value(value, true);
  const std::uint8_t name_flags = read_raw_char();
  if ((name_flags & 0x01) != 0) name_texts.read_text();  // colour name
  if ((name_flags & 0x02) != 0) name_texts.read_text();  // book name
  return colour;
}

Color BitReader::read_cmc_colour() {
  if (version_ < DwgVersion::AC1018) return colour_from_index(static_cast<std::int16_t>(read_bit_short()));
  return read_cmc_colour_value(*this);
}

// Flag 0x4000, or a clear 0x8000, takes the colour from the low 12 bits; otherwise a BL value
// follows. Flag 0x2000 adds a BL transparency, which is used only when t >> 25 is 1: 0x020000CC
// gives 255 - 0xCC = 51.
EncColour BitReader::read_enc_colour() {
  EncColour result;
  if (version_ < DwgVersion::AC1018) {
    result.color = colour_from_index(static_cast<std::int16_t>(read_bit_short()));
    return result;
  }
  const std::uint16_t flags = read_bit_short();
  if ((flags & 0x4000) != 0 || (flags & 0x8000) == 0) {
    const unsigned c = flags & 0x0FFF;
    result.color = c == 0       ? Color::by_block()
                   : c == 0x100 ? Color::by_layer()
                   : c == 0x101 ? Color::none()
                   : c < 256    ? Color::index(static_cast<std::uint8_t>(c))
                                : Color::index(7);
  } else {
    result.color = colour_from_value(static_cast<std::uint32_t>(read_bit_long()), false);
  }
  if ((flags & 0x2000) != 0) {
    const auto t = static_cast<std::uint32_t>(read_bit_long());
    result.transparency = (t >> 25) == 1 ? static_cast<std::uint8_t>(255 - (t & 0xFF)) : 0;
  }
  result.by_reference = (flags & 0x4000) != 0;
  return result;
}

// R2007+ stores only the BS: `flag_64` is always true and `dependent` equals `index_256`. Earlier
// versions read B, BS, B in that order.
XrefFlags BitReader::read_table_entry_xref_flags(StreamReaderKind kind) {
  if (kind == StreamReaderKind::AC21 || kind == StreamReaderKind::AC24) {
    const bool index_256 = read_bit_short() == 256;
    return {true, index_256, index_256};
  }
  const bool flag_64 = read_bit();
  const bool index_256 = read_bit_short() == 256;
  const bool dependent = read_bit();
  return {flag_64, index_256, dependent};
}

}  // namespace quillmar
