/*
 * Writes DWG-style bit streams for tests. A BitWriter gathers values into three bit buffers: the
 * main data, the string stream used from AC1021, and the handle stream. It picks each value's
 * encoding from the version it was built for. Bits packs bits most significant first and can
 * append another buffer at any bit position or overwrite bits already written. finish_record and
 * finish_section_data join the buffers in the version's layout, patch in sizes and positions known
 * only at the end, and add modular size prefixes.
 */
#include "bit_writer.hpp"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace testing_support {

using quillmar::Color;
using quillmar::DwgVersion;

namespace {

// Decodes UTF-8 by the lead byte alone, without checking continuation bytes; a sequence cut short
// at the end keeps the bits read so far. Example: C3 A9 gives extra 1 and c = 0x03, then (0x03 <<
// 6) | 0x29 = 0xE9.
std::vector<char32_t> code_points(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Packs a colour into the 32-bit form. The top byte gives the kind (0xC0 by layer, 0xC1 by block,
// 0xC2 RGB, 0xC3 index, 0xC8 none) and the low bytes hold the index or red, green and blue, so RGB
// (1, 2, 3) gives 0xC2010203. Other kinds throw.
std::uint32_t colour_value(Color colour) {
  switch (colour.kind) {
    case Color::Kind::ByLayer: return 0xC0000000u;
    case Color::Kind::None: return 0xC8000000u;
    case Color::Kind::ByBlock: return 0xC1000000u;
    case Color::Kind::Index: return 0xC3000000u | colour.index_value();
    case Color::Kind::Rgb:
      return 0xC2000000u | (std::uint32_t{colour.red()} << 16) | (std::uint32_t{colour.green()} << 8) | colour.blue();
    default: throw std::invalid_argument("colour kind has no stored value");
  }
}

// The older 16-bit index form: 0 for by block, 256 for by layer, 257 for none, otherwise the
// palette index. RGB and other kinds throw, because this form cannot hold them.
std::uint16_t colour_index(Color colour) {
  switch (colour.kind) {
    case Color::Kind::ByBlock: return 0;
    case Color::Kind::ByLayer: return 256;
    case Color::Kind::None: return 257;
    case Color::Kind::Index: return colour.index_value();
    default: throw std::invalid_argument("colour has no index before R2004");
  }
}

// Counts bytes up to the highest non-zero one: 0x731 gives 2, and zero gives 0.
unsigned byte_count(std::uint64_t value) {
  unsigned n = 0;
  while (value != 0) {
    ++n;
    value >>= 8;
  }
  return n;
}

}  // namespace

// Writes the low n bits of value, highest first, filling each byte from bit 7 down. A fresh zero
// byte starts whenever count reaches a byte boundary, so the last byte may carry unused zero bits
// while count stays exact.
void BitWriter::Bits::put(std::uint64_t value, unsigned n) {
  for (unsigned k = 0; k < n; ++k) {
    const bool bit = ((value >> (n - 1 - k)) & 1) != 0;
    if (count % 8 == 0) bytes.push_back(0);
    if (bit) bytes.back() |= static_cast<std::uint8_t>(0x80 >> (count % 8));
    ++count;
  }
}

void BitWriter::Bits::append(const Bits& other) {
  // Copies bit by bit through put, so other's bits land correctly even when this buffer does not
  // end on a byte boundary.
  for (std::uint64_t i = 0; i < other.count; ++i) put((other.bytes[i / 8] >> (7 - i % 8)) & 1, 1);
}

// Overwrites n bits starting at bit `at`, clearing bits as well as setting them. The bits must
// already exist, because the buffer is not grown.
void BitWriter::Bits::patch(std::uint64_t at, std::uint64_t value, unsigned n) {
  for (unsigned k = 0; k < n; ++k) {
    const std::uint64_t i = at + k;
    const auto mask = static_cast<std::uint8_t>(0x80 >> (i % 8));
    if (((value >> (n - 1 - k)) & 1) != 0) {
      bytes[i / 8] |= mask;
    } else {
      bytes[i / 8] &= static_cast<std::uint8_t>(~mask);
    }
  }
}

// Little-endian: 0x04E3 goes out as E3 then 04.
void BitWriter::put_rs(Bits& bits, std::uint16_t value) {
  bits.put(value & 0xFF, 8);
  bits.put(value >> 8, 8);
}

// A two-bit code picks the form: 10 for zero, 11 for 256, 01 plus one byte for 1 to 255, and 00
// plus a full RS otherwise, so 1251 becomes 00, E3, 04.
void BitWriter::put_bs(Bits& bits, std::uint16_t value) {
  if (value == 0) {
    bits.put(2, 2);
  } else if (value == 256) {
    bits.put(3, 2);
  } else if (value < 256) {
    bits.put(1, 2);
    bits.put(value, 8);
  } else {
    bits.put(0, 2);
    put_rs(bits, value);
  }
}

// Code points at or above 0x10000 become a surrogate pair: for U+1F600, 0x1F600 - 0x10000 =
// 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
std::vector<std::uint16_t> utf16_units(std::string_view utf8) {
  std::vector<std::uint16_t> units;
  for (const char32_t c : code_points(utf8)) {
    if (c >= 0x10000) {
      units.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<std::uint16_t>(c));
    }
  }
  return units;
}

// The count written is in UTF-16 units, not bytes or code points.
void BitWriter::put_tu(Bits& bits, std::string_view text) {
  const std::vector<std::uint16_t> units = utf16_units(text);
  put_bs(bits, static_cast<std::uint16_t>(units.size()));
  for (const std::uint16_t u : units) put_rs(bits, u);
}

BitWriter::BitWriter(DwgVersion version) : version_(version) {}

BitWriter& BitWriter::bits(std::uint64_t value, unsigned count) {
  data_.put(value, count);
  return *this;
}

BitWriter& BitWriter::b(bool value) { return bits(value ? 1 : 0, 1); }
BitWriter& BitWriter::bb(unsigned value) { return bits(value & 3, 2); }
BitWriter& BitWriter::rc(std::uint8_t value) { return bits(value, 8); }

BitWriter& BitWriter::rs(std::uint16_t value) {
  put_rs(data_, value);
  return *this;
}

BitWriter& BitWriter::rl(std::uint32_t value) {
  for (int k = 0; k < 4; ++k) rc(static_cast<std::uint8_t>(value >> (8 * k)));
  return *this;
}

BitWriter& BitWriter::rd(double value) {
  const auto image = std::bit_cast<std::uint64_t>(value);
  for (int k = 0; k < 8; ++k) rc(static_cast<std::uint8_t>(image >> (8 * k)));
  return *this;
}

BitWriter& BitWriter::raw_bytes(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) rc(byte);
  return *this;
}

BitWriter& BitWriter::data_bits(const BitWriter& other) {
  data_.append(other.data_);
  return *this;
}

BitWriter& BitWriter::bs(std::uint16_t value) {
  put_bs(data_, value);
  return *this;
}

// Zero and 1 to 255 get short forms; every other value, negatives included, takes the full 32-bit
// form.
BitWriter& BitWriter::bl(std::int32_t value) {
  if (value == 0) return bb(2);
  if (value > 0 && value < 256) return bb(1).rc(static_cast<std::uint8_t>(value));
  return bb(0).rl(static_cast<std::uint32_t>(value));
}

// Writes a 3-bit byte count, then that many bytes, low first; zero writes only the count 0.
BitWriter& BitWriter::bll(std::uint64_t value) {
  const unsigned n = byte_count(value);
  if (n > 7) throw std::invalid_argument("BLL holds at most 7 bytes");
  bits(n, 3);
  for (unsigned k = 0; k < n; ++k) rc(static_cast<std::uint8_t>(value >> (8 * k)));
  return *this;
}

BitWriter& BitWriter::bd(double value) {
  // Compares the bit pattern, so only +0.0 gets the short zero form and -0.0 is written in full.
  if (std::bit_cast<std::uint64_t>(value) == 0) return bb(2);
  if (value == 1.0) return bb(1);
  return bb(0).rd(value);
}

// Encodes relative to default_value. Equal bit patterns write only 00. If the high 32 bits match,
// only the low four bytes follow. If only the high 16 match, bytes 4 and 5 come first, then bytes
// 0 to 3. Otherwise the full double follows.
BitWriter& BitWriter::dd(double value, double default_value) {
  const auto v = std::bit_cast<std::uint64_t>(value);
  const auto d = std::bit_cast<std::uint64_t>(default_value);
  if (v == d) return bb(0);
  auto byte = [v](int k) { return static_cast<std::uint8_t>(v >> (8 * k)); };
  if ((v >> 32) == (d >> 32)) return bb(1).rc(byte(0)).rc(byte(1)).rc(byte(2)).rc(byte(3));
  if ((v >> 48) == (d >> 48)) return bb(2).rc(byte(4)).rc(byte(5)).rc(byte(0)).rc(byte(1)).rc(byte(2)).rc(byte(3));
  return bb(3).rd(value);
}

BitWriter& BitWriter::rd2(quillmar::Vector2D value) { return rd(value.x).rd(value.y); }
BitWriter& BitWriter::bd2(quillmar::Vector2D value) { return bd(value.x).bd(value.y); }
BitWriter& BitWriter::bd3(quillmar::Vector3D value) { return bd(value.x).bd(value.y).bd(value.z); }

// From AC1015 on, the usual extrusion (0, 0, 1) shrinks to one set bit; earlier versions always
// write all three doubles.
BitWriter& BitWriter::be(quillmar::Vector3D value) {
  if (version_ < DwgVersion::AC1015) return bd3(value);
  if (value == quillmar::Vector3D{0.0, 0.0, 1.0}) return b(true);
  return b(false).bd3(value);
}

// Thickness follows the same scheme: from AC1015 a zero bit pattern takes a single set bit.
BitWriter& BitWriter::bt(double value) {
  if (version_ < DwgVersion::AC1015) return bd(value);
  if (std::bit_cast<std::uint64_t>(value) == 0) return b(true);
  return b(false).bd(value);
}

// From AC1024 the object type has three forms: below 256 one byte; 0x1F0 to 0x2EF one byte holding
// value - 0x1F0, so 0x1F2 gives 2; anything else a full RS. Earlier versions write a BS.
BitWriter& BitWriter::ot(std::uint16_t value) {
  if (version_ < DwgVersion::AC1024) return bs(value);
  if (value < 256) return bb(0).rc(static_cast<std::uint8_t>(value));
  if (value >= 0x1F0 && value < 0x2F0) return bb(1).rc(static_cast<std::uint8_t>(value - 0x1F0));
  return bb(2).rs(value);
}

// Writes a handle reference into the data stream rather than the handle stream, with the counter
// set to the value's byte count.
BitWriter& BitWriter::h(std::uint8_t code, std::uint64_t value) {
  return h_counter(code, static_cast<std::uint8_t>(byte_count(value)), value);
}

// The first byte holds code in its high nibble and counter in its low one, and the value bytes
// follow, most significant first. A counter above 8 pads with leading zero bytes instead of
// shifting by 64 bits or more.
BitWriter& BitWriter::h_counter(std::uint8_t code, std::uint8_t counter, std::uint64_t value) {
  rc(static_cast<std::uint8_t>((code << 4) | (counter & 0x0F)));
  for (int k = counter - 1; k >= 0; --k) rc(k < 8 ? static_cast<std::uint8_t>(value >> (8 * k)) : 0);
  return *this;
}

// Before AC1018 only the 16-bit index is written; from then on, the full value form.
BitWriter& BitWriter::cmc(Color colour) {
  if (version_ < DwgVersion::AC1018) return bs(colour_index(colour));
  return cmc_value(colour);
}

BitWriter& BitWriter::cmc_value(Color colour) { return bs(0).bl(static_cast<std::int32_t>(colour_value(colour))).rc(0); }

BitWriter& BitWriter::cmc_named(Color colour, std::string_view colour_name, std::string_view book_name) {
  // Bit 1 of the flag byte says a colour name follows and bit 2 a book name; the names follow in
  // that order.
  const std::uint8_t flags = (colour_name.empty() ? 0 : 1) | (book_name.empty() ? 0 : 2);
  bs(0).bl(static_cast<std::int32_t>(colour_value(colour))).rc(flags);
  if (!colour_name.empty()) text(colour_name);
  if (!book_name.empty()) text(book_name);
  return *this;
}

BitWriter& BitWriter::enc(Color colour) {
  if (version_ < DwgVersion::AC1018) return bs(colour_index(colour));
  // From AC1018, RGB sets flag 0x8000 and carries the packed value. Other kinds write only their
  // index as the flags word, with 0x100 for by layer and 0x101 for none.
  if (colour.kind == Color::Kind::Rgb) return enc_raw(0x8000, colour_value(colour));
  const std::uint16_t index = colour.kind == Color::Kind::ByLayer ? 0x100
                              : colour.kind == Color::Kind::None  ? 0x101
                                                                  : colour_index(colour);
  return enc_raw(index);
}

BitWriter& BitWriter::enc_raw(std::uint16_t flags, std::uint32_t value, std::uint32_t transparency) {
  bs(flags);
  // The value follows only when 0x8000 is set without 0x4000, and a transparency only when 0x2000
  // is set; otherwise the flags word stands alone.
  if ((flags & 0x8000) != 0 && (flags & 0x4000) == 0) bl(static_cast<std::int32_t>(value));
  if ((flags & 0x2000) != 0) bl(static_cast<std::int32_t>(transparency));
  return *this;
}

BitWriter& BitWriter::text(std::string_view value) {
  // From AC1021 texts go to the string stream, which finish_record and finish_section_data place
  // after the data.
  if (version_ < DwgVersion::AC1021) return text_in_place(value);
  put_tu(strings_, value);
  return *this;
}

// Writes inline even from AC1021, as UTF-16 with a unit count; earlier versions write the raw
// bytes with a byte count.
BitWriter& BitWriter::text_in_place(std::string_view value) {
  if (version_ >= DwgVersion::AC1021) {
    put_tu(data_, value);
    return *this;
  }
  return tv_bytes({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
}

BitWriter& BitWriter::tv_bytes(std::span<const std::uint8_t> bytes) {
  bs(static_cast<std::uint16_t>(bytes.size()));
  return raw_bytes(bytes);
}

// Writes to the handle stream: code in the high nibble and byte count in the low one, then the
// bytes, most significant first. Code 5 with 0x731 gives 0x52, 0x07, 0x31, and value 0 gives only
// the code byte 0x50.
BitWriter& BitWriter::handle(std::uint8_t code, std::uint64_t value) {
  const unsigned n = byte_count(value);
  handles_.put((code << 4) | n, 8);
  for (int k = static_cast<int>(n) - 1; k >= 0; --k) handles_.put((value >> (8 * k)) & 0xFF, 8);
  return *this;
}

// Marks where an RL placeholder sits in the data; finish_record later fills it with the
// handle-stream start.
BitWriter& BitWriter::handle_stream_start_rl() {
  handle_rl_at_ = data_.count;
  return rl(0);
}

WrittenRecord BitWriter::finish_record(std::uint16_t object_type, const RecordOverrides& overrides) const {
  const bool r2007_layout = version_ >= DwgVersion::AC1021;
  const bool r2010_layout = version_ >= DwgVersion::AC1024;
  // The AC1015 to AC1021 layouts carry a 32-bit handle-stream start right after the type. From
  // AC1024 the record instead carries the handle-stream bit count as a modular char ahead of the
  // body.
  const bool rl_after_type = version_ >= DwgVersion::AC1015 && !r2010_layout;

  Bits body;
  if (r2010_layout) {
    BitWriter type(version_);
    type.ot(object_type);
    body.append(type.data_);
  } else {
    put_bs(body, object_type);
  }
  std::optional<std::uint64_t> rl_at;
  if (rl_after_type) {
    rl_at = body.count;
    body.put(0, 32);
  }
  // data_start is the data's offset inside the body; it turns handle_rl_at_ from a data position
  // into a body position.
  const std::uint64_t data_start = body.count;
  body.append(data_);

  WrittenRecord record;
  if (r2007_layout) {
    // The data end where the texts start, or at the flag bit when there are none.
    record.data_end = static_cast<std::int64_t>(body.count);
    append_string_stream(body);
  }
  const auto handle_stream_start = static_cast<std::int64_t>(body.count);
  if (!r2007_layout) record.data_end = handle_stream_start;
  // An override changes only the start written into the RL fields, not record.handle_stream_start,
  // so a test can state a wrong start and still know the real one.
  const std::int64_t stated_start = overrides.handle_stream_start.value_or(handle_stream_start);
  auto patch_rl = [&body](std::uint64_t at, std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) body.patch(at + 8 * static_cast<std::uint64_t>(k), (v >> (8 * k)) & 0xFF, 8);
  };
  if (rl_at) patch_rl(*rl_at, stated_start);
  if (handle_rl_at_) patch_rl(data_start + *handle_rl_at_, stated_start);
  // Handles go last, after any string stream, so the handle stream begins at bit
  // handle_stream_start.
  body.append(handles_);

  record.body = body.bytes;
  record.handle_stream_start = handle_stream_start;
  if (r2010_layout) {
    // The bit count runs from the handle start to the end of the body's bytes, so it includes any
    // zero bits padding the last byte.
    record.handle_stream_bits =
        overrides.handle_stream_bits.value_or(record.body.size() * 8 - static_cast<std::uint64_t>(handle_stream_start));
  }
  // The size prefix counts body bytes only, and an override can make it disagree with the bytes
  // that follow.
  record.bytes = modular_short(overrides.size.value_or(record.body.size()));
  if (r2010_layout) {
    const auto mc = modular_char(record.handle_stream_bits);
    record.bytes.insert(record.bytes.end(), mc.begin(), mc.end());
  }
  record.bytes.insert(record.bytes.end(), record.body.begin(), record.body.end());
  return record;
}

void BitWriter::append_string_stream(Bits& body) const {
  // With no strings, the stream is a single 0 bit; otherwise the strings are followed by their bit
  // size and a closing 1 bit.
  if (strings_.count == 0) {
    body.put(0, 1);
    return;
  }
  body.append(strings_);
  const std::uint64_t size = strings_.count;
  // Sizes from 0x8000 up take two RS words, the high part first and then the low 15 bits with
  // 0x8000 set: 0x9000 bits gives 0x0001 then 0x9000.
  if (size < 0x8000) {
    put_rs(body, static_cast<std::uint16_t>(size));
  } else {
    put_rs(body, static_cast<std::uint16_t>(size >> 15));
    put_rs(body, static_cast<std::uint16_t>((size & 0x7FFF) | 0x8000));
  }
  body.put(1, 1);
}

BitWriter::SectionData BitWriter::finish_section_data() const {
  // Before AC1021, section data is the data bits alone with their count.
  if (version_ < DwgVersion::AC1021) return {data_.bytes, static_cast<std::int64_t>(data_.count)};
  Bits body;
  body.put(0, 32);  // the bit count, patched below
  body.append(data_);
  append_string_stream(body);
  // The count covers the 32-bit field itself, the data and the string stream, but not the handles
  // appended after it.
  const std::uint64_t bit_count = body.count;
  for (int k = 0; k < 4; ++k) body.patch(8 * static_cast<std::uint64_t>(k), (bit_count >> (8 * k)) & 0xFF, 8);
  body.append(handles_);
  return {body.bytes, static_cast<std::int64_t>(bit_count)};
}

// Seven bits per byte, lowest first, with bit 7 set on every byte but the last: 300 gives 0xAC,
// 0x02, and zero gives a single 0x00.
std::vector<std::uint8_t> BitWriter::modular_char(std::uint64_t value) {
  std::vector<std::uint8_t> out;
  do {
    auto byte = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(byte);
  } while (value != 0);
  return out;
}

// The last byte holds six bits of magnitude plus 0x40 as the sign, so bytes continue while 0x40 or
// more remains: -5 gives 0x45, and 100 gives 0xE4, 0x00.
std::vector<std::uint8_t> BitWriter::signed_modular_char(std::int64_t value) {
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  std::vector<std::uint8_t> out;
  while (magnitude >= 0x40) {
    out.push_back(static_cast<std::uint8_t>((magnitude & 0x7F) | 0x80));
    magnitude >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(magnitude | (negative ? 0x40 : 0)));
  return out;
}

// Fifteen bits per little-endian 16-bit word, with 0x8000 marking a continuation: 0x9000 gives the
// bytes 00 90 01 00.
std::vector<std::uint8_t> BitWriter::modular_short(std::uint64_t value) {
  std::vector<std::uint8_t> out;
  do {
    auto word = static_cast<std::uint16_t>(value & 0x7FFF);
    value >>= 15;
    if (value != 0) word |= 0x8000;
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
  } while (value != 0);
  return out;
}

}  // namespace testing_support
