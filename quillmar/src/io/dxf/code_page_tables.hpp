#pragma once
// Byte-to-character tables of the legacy code pages, taken once per process from ICU.
//
// ICU converters keep conversion state and must not be shared between threads; the record
// readers decode texts on many worker threads at once. So each page is converted byte by byte
// (and pair by pair) once, on first use, into an immutable table that every thread reads.

#include <array>
#include <cstdint>
#include <vector>

#include "io/dxf/code_page.hpp"

namespace quillmar::code_page_tables {

inline constexpr char16_t kReplacement = 0xFFFD;

// A single-byte page: every byte decodes alone; U+FFFD marks an unassigned byte.
struct SingleByteTable {
  std::array<char16_t, 256> characters{};
};

// A double-byte page (Shift_JIS, GBK, Big5, EUC-KR/UHC): bytes below 0x80 are ASCII; a high
// byte is either a character alone (`single`, 0 when it is none) or the lead of a pair.
struct DoubleByteTable {
  std::array<char16_t, 256> single{};
  std::array<bool, 256> is_lead{};
  std::vector<char16_t> pairs;  // index lead << 8 | trail; 0 when the pair is not assigned

  char16_t pair(std::uint8_t lead, std::uint8_t trail) const { return pairs[(std::size_t{lead} << 8) | trail]; }
};

bool is_single_byte(TextEncoding encoding);
bool is_double_byte(TextEncoding encoding);

// The table of a single-byte (or double-byte) encoding, built on first use; safe to call
// from any thread. Asking for an encoding of another kind gives the windows-1252 table (or
// the EUC-KR table, whose pairs from A1 A1 up are KS X 1001).
const SingleByteTable& single_byte_table(TextEncoding encoding);
const DoubleByteTable& double_byte_table(TextEncoding encoding);

}  // namespace quillmar::code_page_tables
