#pragma once
// The DWG bit stream: values of the DWG data codes packed one after another without byte
// alignment, most significant bit of each byte first.
//
// `BitReader` is the one cursor every DWG reader reads through. It keeps a bit position over a
// shared, immutable byte buffer and fetches a 64-bit window at that position for each read, so
// a read costs a bounds test, a load and two shifts. No read fails: bits at or past the end of
// the data read as 0, and the position keeps advancing past the end, so a loop that reads
// until a bound always gets there. Readers never do their own bounds arithmetic; they ask
// `is_count_plausible` before reserving room for a count read from the data.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

// A byte buffer shared read-only by the readers of one record or section.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
SharedBytes make_shared_bytes(std::vector<std::uint8_t> bytes);
SharedBytes make_shared_bytes(std::span<const std::uint8_t> bytes);

// A handle reference as stored: the resolved handle and the code reported with it.
struct HandleReference {
  Handle handle = 0;
  std::uint8_t code = 0;
  friend bool operator==(const HandleReference&, const HandleReference&) = default;
};

// The entity colour (ENC): colour, transparency byte and whether the colour is held by a
// reference in the handle stream.
struct EncColour {
  Color color;
  std::uint8_t transparency = 0;
  bool by_reference = false;
  friend bool operator==(const EncColour&, const EncColour&) = default;
};

// The xref flags of a table entry.
struct XrefFlags {
  bool flag_64 = false;
  bool xref_index_256 = false;
  bool xref_dependent = false;
  friend bool operator==(const XrefFlags&, const XrefFlags&) = default;
};

// The colour index rule: 0 ByBlock, 256 ByLayer, 257 None, 1..255 Index, negative -i
// Index(min(i, 255)), 258 and above Index(7).
Color colour_from_index(std::int16_t index);

// The colour value rule of R2004+ (a BL): 0xC0000000 ByLayer; with bit 0x01000000 ByBlock
// (low byte 0) or Index(low byte); else Rgb of the low three bytes. 0xC8000000 is None only
// when `none_marker` is set, else it falls through to Rgb(0, 0, 0).
Color colour_from_value(std::uint32_t value, bool none_marker);

class BitReader {
 public:
  // An empty reader: every read gives zero.
  BitReader();
  // A reader at bit 0 of `data`. The version selects the version-dependent code forms; an
  // Unknown version reads like R13.
  BitReader(SharedBytes data, DwgVersion version, TextEncoding encoding = kDefaultTextEncoding);
  // A reader over a new shared copy of `bytes`.
  static BitReader from_bytes(std::span<const std::uint8_t> bytes, DwgVersion version,
                              TextEncoding encoding = kDefaultTextEncoding);

  // ---- Position -------------------------------------------------------------------------
  // The bit position from the first data byte. Past the end of the data it goes on counting
  // the bits read (all zero).
  std::int64_t bit_position() const { return position_; }
  // Moves to bit `bit`. A negative target leaves the reader exhausted (standing at the end of
  // its data, so every read gives zero); a target past the end stops at the end.
  void set_bit_position(std::int64_t bit);
  // Number of bytes that may be read, and the same in bits.
  std::uint64_t length() const { return length_; }
  std::int64_t bit_length() const { return static_cast<std::int64_t>(length_ * 8); }
  // Bits left before the end of the data (0 at or past the end).
  std::uint64_t remaining_bits() const;
  bool is_at_end() const { return position_ >= bit_length(); }
  // Whether `count` items of at least `bits_per_item` bits each can still lie in the data:
  // the test to pass before reserving room for a count read from the data.
  bool is_count_plausible(std::uint64_t count, std::uint64_t bits_per_item) const;
  // The bit at `bit` without moving (0 before or past the data).
  bool bit_at(std::int64_t bit) const;

  // ---- Identity -------------------------------------------------------------------------
  const SharedBytes& data() const { return data_; }
  DwgVersion version() const { return version_; }
  StreamReaderKind kind() const { return kind_; }
  TextEncoding encoding() const { return encoding_; }
  void set_encoding(TextEncoding encoding) { encoding_ = encoding; }

  // ---- R2007+ string stream -------------------------------------------------------------
  // Bit position of the next string-stream text; negative = none (texts are read in place).
  std::int64_t string_stream_position() const { return string_stream_position_; }
  void set_string_stream_position(std::int64_t bit) { string_stream_position_ = bit; }
  // Where the string stream ends (its size field); -1 until located.
  std::int64_t string_stream_end() const { return string_stream_end_; }
  bool no_string_stream() const { return no_string_stream_; }
  // Locates the string stream from its flag bit at `flag_bit` (the last data bit) and moves
  // there; returns the stream's start, or `flag_bit` when the flag says there is none (the
  // reader then stands at the end of its data).
  std::int64_t locate_string_stream(std::int64_t flag_bit);

  // ---- Bits and raw values --------------------------------------------------------------
  // `count` (0 to 64) bits, the first one most significant.
  std::uint64_t read_bits(unsigned count);
  bool read_bit();                    // B
  std::uint8_t read_bb();             // BB
  std::uint8_t read_raw_char();       // RC
  std::uint16_t read_raw_short();     // RS, low byte first
  std::int32_t read_raw_long();       // RL
  double read_raw_double();           // RD
  // n RC; always n bytes, zero where the data end. The caller bounds n.
  std::vector<std::uint8_t> read_raw_bytes(std::size_t n);
  void read_raw_bytes_into(std::span<std::uint8_t> out);
  // min(n, 8) RC as a big-endian number.
  std::uint64_t read_big_endian_bytes(std::size_t n);

  // ---- Prefixed numbers -----------------------------------------------------------------
  std::uint16_t read_bit_short();     // BS (take it as signed where a sign matters)
  std::int32_t read_bit_long();       // BL
  std::uint64_t read_bit_long_long(); // BLL
  double read_bit_double();           // BD
  double read_bit_double_with_default(double default_value);  // DD
  Vector2D read_2rd();                // 2RD
  Vector2D read_2bd();                // 2BD
  Vector3D read_3bd();                // 3BD
  Vector3D read_bit_extrusion();      // BE
  double read_bit_thickness();        // BT
  std::uint16_t read_object_type();   // OT (a BS before R2010)

  // ---- Handles, texts, colours ----------------------------------------------------------
  // H against `reference` (relative codes add to or subtract from it).
  Handle read_handle_reference(Handle reference);
  HandleReference read_handle_reference_with_code(Handle reference);
  // T: TV before R2007, TU from R2007 (from the string stream when one is set).
  std::string read_text();
  Color read_cmc_colour();  // CMC
  // The R2004+ form of CMC whatever the version; its name texts are read from `name_texts`.
  Color read_cmc_colour_value(BitReader& name_texts);
  EncColour read_enc_colour();  // ENC
  XrefFlags read_table_entry_xref_flags(StreamReaderKind kind);

 private:
  std::uint64_t window_at(std::uint64_t byte) const;
  std::uint64_t peek_bits(std::int64_t bit, unsigned count) const;
  std::string read_text_in_place();

  SharedBytes data_;
  const std::uint8_t* bytes_ = nullptr;
  std::uint64_t length_ = 0;
  std::int64_t position_ = 0;
  std::int64_t string_stream_position_ = -1;
  std::int64_t string_stream_end_ = -1;
  TextEncoding encoding_ = kDefaultTextEncoding;
  DwgVersion version_ = DwgVersion::Unknown;
  StreamReaderKind kind_ = StreamReaderKind::AC12;
  bool no_string_stream_ = false;
};

// The hot reads are inline: every value of every record goes through them.

// The 8 bytes from `byte` as a big-endian word, zero where the data end.
inline std::uint64_t BitReader::window_at(std::uint64_t byte) const {
  if (length_ >= 8 && byte <= length_ - 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes_ + byte, 8);
    return __builtin_bswap64(word);
  }
  std::uint64_t word = 0;
  if (byte < length_) {
    const std::uint64_t available = length_ - byte;  // below 8 here
    for (std::uint64_t k = 0; k < available; ++k) word |= std::uint64_t{bytes_[byte + k]} << (56 - 8 * k);
  }
  return word;
}

inline std::uint64_t BitReader::read_bits(unsigned count) {
  if (count == 0) return 0;
  if (count > 57) {
    const std::uint64_t high = read_bits(count - 32);
    return (high << 32) | read_bits(32);
  }
  // position_ is never negative; a window at or past the end is zero.
  const std::uint64_t word = window_at(static_cast<std::uint64_t>(position_) >> 3) << (position_ & 7);
  position_ += count;
  return word >> (64 - count);
}

inline bool BitReader::read_bit() { return read_bits(1) != 0; }
inline std::uint8_t BitReader::read_bb() { return static_cast<std::uint8_t>(read_bits(2)); }
inline std::uint8_t BitReader::read_raw_char() { return static_cast<std::uint8_t>(read_bits(8)); }

}  // namespace quillmar
