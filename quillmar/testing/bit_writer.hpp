#pragma once
// Test-only writer of DWG bit streams and object records, the mirror of `BitReader`.
//
// A writer holds the three streams of a record: the data stream (where every code goes unless
// said otherwise), the R2007+ string stream (where `text` goes from R2007 on) and the handle
// stream (where `handle` goes). `finish_record` lays them out the way the version stores a
// record in the objects section, size prefix included:
//
//   BitWriter w(DwgVersion::AC1024);
//   w.h(0, 0x2A).bs(0);                 // own handle, no extended data
//   w.handle(4, 0x1F).bl(0).b(true);    // owner (handle stream), no reactors, no xdictionary
//   w.text("name");                     // string stream from R2007, in place before
//   auto record = w.finish_record(42);  // record.bytes: MS size, MC handle bits, body
//
// For R13/R14 the data stream must say where the handle stream starts (an RL after the
// extended data): write `handle_stream_start_rl()` there and `finish_record` fills it in.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "geometry/vector.hpp"

namespace testing_support {

// Values a test may force into a record's layout instead of the true ones.
struct RecordOverrides {
  std::optional<std::uint64_t> size;                // the MS body size
  std::optional<std::int64_t> handle_stream_start;  // the RL of R13-R2007
  std::optional<std::uint64_t> handle_stream_bits;  // the MC of R2010+
};

struct WrittenRecord {
  std::vector<std::uint8_t> bytes;  // as stored in the objects section: size fields, then body
  std::vector<std::uint8_t> body;   // the record's bytes after its size fields
  std::int64_t handle_stream_start = 0;
  std::int64_t data_end = 0;  // R2007+: string-stream start (flag position without strings)
  std::uint64_t handle_stream_bits = 0;
};

// The UTF-16 code units of UTF-8 text.
std::vector<std::uint16_t> utf16_units(std::string_view utf8);

class BitWriter {
 public:
  explicit BitWriter(quillmar::DwgVersion version = quillmar::DwgVersion::AC1015);

  quillmar::DwgVersion version() const { return version_; }

  // ---- Data stream: raw --------------------------------------------------------------------
  BitWriter& bits(std::uint64_t value, unsigned count);  // most significant first
  BitWriter& b(bool value);
  BitWriter& bb(unsigned value);
  BitWriter& rc(std::uint8_t value);
  BitWriter& rs(std::uint16_t value);
  BitWriter& rl(std::uint32_t value);
  BitWriter& rd(double value);
  BitWriter& raw_bytes(std::span<const std::uint8_t> bytes);
  // The data stream of `other`, bit for bit (an entity embedded in a record, say).
  BitWriter& data_bits(const BitWriter& other);

  // ---- Data stream: codes (the shortest form of each value) ---------------------------------
  BitWriter& bs(std::uint16_t value);
  BitWriter& bl(std::int32_t value);
  BitWriter& bll(std::uint64_t value);  // at most 7 bytes
  BitWriter& bd(double value);
  BitWriter& dd(double value, double default_value);
  BitWriter& rd2(quillmar::Vector2D value);
  BitWriter& bd2(quillmar::Vector2D value);
  BitWriter& bd3(quillmar::Vector3D value);
  BitWriter& be(quillmar::Vector3D value);  // BE of the version
  BitWriter& bt(double value);              // BT of the version
  BitWriter& ot(std::uint16_t value);       // OT (a BS before R2010)
  BitWriter& h(std::uint8_t code, std::uint64_t value);  // H with the fewest bytes
  BitWriter& h_counter(std::uint8_t code, std::uint8_t counter, std::uint64_t value);
  BitWriter& cmc(quillmar::Color colour);  // CMC of the version
  BitWriter& cmc_value(quillmar::Color colour);  // CMC in its R2004+ form whatever the version
  // R2004+ CMC with name texts (written with `text`); an empty name is not written.
  BitWriter& cmc_named(quillmar::Color colour, std::string_view colour_name, std::string_view book_name);
  BitWriter& enc(quillmar::Color colour);  // ENC of the version, no transparency
  // R2004+ ENC by its parts: the flags, the colour value (written when flags & 0x8000 and not
  // 0x4000) and the transparency word (written when flags & 0x2000).
  BitWriter& enc_raw(std::uint16_t flags, std::uint32_t value = 0, std::uint32_t transparency = 0);

  // ---- Texts -------------------------------------------------------------------------------
  // T: before R2007 a TV of the string's bytes as given (already in the drawing's code page);
  // from R2007 a TU (UTF-8 turned into UTF-16) in the string stream.
  BitWriter& text(std::string_view text);
  // T written into the data stream even from R2007 (TU there).
  BitWriter& text_in_place(std::string_view text);
  BitWriter& tv_bytes(std::span<const std::uint8_t> bytes);  // TV of raw bytes, in place

  // ---- Handle stream -----------------------------------------------------------------------
  BitWriter& handle(std::uint8_t code, std::uint64_t value);
  // R13/R14: the RL in the data stream that `finish_record` fills with the handle-stream start.
  BitWriter& handle_stream_start_rl();

  // ---- Results -----------------------------------------------------------------------------
  std::int64_t bit_position() const { return static_cast<std::int64_t>(data_.count); }
  // The data stream alone, zero-padded to whole bytes.
  std::vector<std::uint8_t> data_bytes() const { return data_.bytes; }
  // The record with the object type in front, laid out for the version.
  WrittenRecord finish_record(std::uint16_t object_type, const RecordOverrides& overrides = {}) const;

  // The streams laid out as the data of a classes or header section. R2007+: an RL bit count
  // B, the data stream, the string stream with its size words and flag (the flag at bit
  // B - 1), then the handle stream from bit B. Before R2007 the data stream alone: write texts
  // and handles in place there (`text`, `h`).
  struct SectionData {
    std::vector<std::uint8_t> bytes;
    std::int64_t bit_count = 0;  // B; the data stream's bits before R2007
  };
  SectionData finish_section_data() const;

  // Byte-aligned modular numbers.
  static std::vector<std::uint8_t> modular_char(std::uint64_t value);
  static std::vector<std::uint8_t> signed_modular_char(std::int64_t value);
  static std::vector<std::uint8_t> modular_short(std::uint64_t value);

 private:
  struct Bits {
    std::vector<std::uint8_t> bytes;
    std::uint64_t count = 0;
    void put(std::uint64_t value, unsigned n);
    void append(const Bits& other);
    void patch(std::uint64_t at, std::uint64_t value, unsigned n);
  };

  static void put_rs(Bits& bits, std::uint16_t value);
  static void put_bs(Bits& bits, std::uint16_t value);
  static void put_tu(Bits& bits, std::string_view text);
  // The string stream, its size words and the flag bit that ends an R2007+ record's or
  // section's data (a lone 0 flag when no text was written).
  void append_string_stream(Bits& body) const;

  quillmar::DwgVersion version_;
  Bits data_;
  Bits strings_;
  Bits handles_;
  std::optional<std::uint64_t> handle_rl_at_;  // bit of the R13/R14 placeholder in data_
};

}  // namespace testing_support
