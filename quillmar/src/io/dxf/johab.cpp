/*
 * Decodes Johab to UTF-8 without ICU. A Hangul lead (0x84 to 0xD3) and its trail form a 16-bit
 * code whose three 5-bit fields index kInitial, kMedial and kFinal; full syllables are composed
 * arithmetically, and lone jamo map to compatibility jamo. Symbol and Hanja leads are remapped to
 * an EUC-KR row and column and read from the shared EUC-KR table of code_page_tables. Input that
 * fits neither path, and a lead at the end of input, yields U+FFFD and advances one byte.
 */
#include "io/dxf/johab.hpp"

#include <array>

#include "io/dxf/code_page_tables.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Sentinels in the field tables: kFill marks an empty field and kInvalid a field value no jamo
// uses; both are negative, so the usable indices are exactly the non-negative entries.
constexpr int kFill = -1;
constexpr int kInvalid = -2;

// Johab's 5-bit initial, medial and final fields to jamo indices (kFill: the field is empty).
constexpr std::array<int, 32> kInitial = {
    kInvalid, kFill, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
    14,       15,    16, 17, 18, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid,
    kInvalid, kInvalid, kInvalid, kInvalid, kInvalid};
constexpr std::array<int, 32> kMedial = {
    kInvalid, kInvalid, kFill, 0,  1,  2,  3,  4,  kInvalid, kInvalid, 5,  6,  7,  8,  9,  10,
    kInvalid, kInvalid, 11,    12, 13, 14, 15, 16, kInvalid, kInvalid, 17, 18, 19, 20, kInvalid, kInvalid};
constexpr std::array<int, 32> kFinal = {
    kInvalid, kFill, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
    15,       16,    kInvalid, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, kInvalid, kInvalid};

// Hangul compatibility jamo of the 19 initial and the 27 final consonants.
constexpr std::array<char16_t, 19> kInitialJamo = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                                   0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                                   0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr std::array<char16_t, 28> kFinalJamo = {0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136,
                                                 0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
                                                 0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146,
                                                 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

char32_t hangul(std::uint16_t code) {
  // Bits 14..10, 9..5 and 4..0 select the fields; e.g. bytes 88 61 give code 0x8861 and field
  // values 2, 3 and 1, i.e. initial 0, medial 0 and an empty final, so the result is 0xAC00 +
  // (0*21 + 0)*28 + 0 = U+AC00.
  const int initial = kInitial[(code >> 10) & 0x1F];
  const int medial = kMedial[(code >> 5) & 0x1F];
  const int final = kFinal[code & 0x1F];
  if (initial == kInvalid || medial == kInvalid || final == kInvalid) return kReplacement;
  // With initial and medial both present the syllable is 0xAC00 + (initial*21 + medial)*28 +
  // final, where an empty final counts as 0 and kFinal's values 1..27 fill the other slots of the
  // 28.
  if (initial >= 0 && medial >= 0) {
    return 0xAC00 + (static_cast<char32_t>(initial) * 21 + static_cast<char32_t>(medial)) * 28 +
           static_cast<char32_t>(final == kFill ? 0 : final);
  }
  // Partial codes: with an empty final, only the filler, a lone initial, or a lone medial (vowel
  // jamo counted from U+314F) is accepted; a lone final is accepted when both others are empty;
  // other mixes, such as initial plus final, become U+FFFD.
  if (final == kFill) {
    if (initial == kFill && medial == kFill) return 0x3164;  // Hangul filler
    if (medial == kFill) return kInitialJamo[static_cast<std::size_t>(initial)];
    if (initial == kFill) return 0x314F + static_cast<char32_t>(medial);
  } else if (initial == kFill && medial == kFill) {
    return kFinalJamo[static_cast<std::size_t>(final)];
  }
  return kReplacement;
}

// Trail ranges accepted for each lead kind; a trail outside them is left to start the next
// character.
bool is_hangul_trail(std::uint8_t t) { return (t >= 0x41 && t <= 0x7E) || (t >= 0x81 && t <= 0xFE); }
bool is_symbol_trail(std::uint8_t t) { return (t >= 0x31 && t <= 0x7E) || (t >= 0x91 && t <= 0xFE); }

// Symbols (leads D9..DE) and Hanja (E0..F9): two KS X 1001 rows per lead byte; the trail
// 31..7E, 91..A0 covers the first row, A1..FE the second.
char32_t ks_x_1001(std::uint8_t lead, std::uint8_t trail) {
  // Each lead covers two consecutive rows, stepping by two: leads D9..DE start at row A1 and
  // E0..F9 at row CA, so D9 gives rows A1 and A2, and E0 gives CA and CB.
  const unsigned first_row = lead <= 0xDE ? 0xA1u + (lead - 0xD9u) * 2 : 0xCAu + (lead - 0xE0u) * 2;
  unsigned row = first_row;
  unsigned column = trail;
  // Trails 31..7E map to columns A1..EE and trails 91..A0 to EF..FE of the first row; trails
  // A1..FE keep their value as a column of the second row, so D9 31 reads EUC-KR pair A1 A1.
  if (trail <= 0x7E) {
    column = trail - 0x31u + 0xA1u;
  } else if (trail <= 0xA0) {
    column = trail - 0x91u + 0xEFu;
  } else {
    row = first_row + 1;
  }
  // An unassigned pair and a table whose converter failed both leave the slot 0, so either gives
  // U+FFFD.
  const auto& table = code_page_tables::double_byte_table(TextEncoding::EucKr);
  const char16_t c = table.pair(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
  return c != 0 ? c : kReplacement;
}

}  // namespace

void decode_johab(std::span<const std::uint8_t> bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // 80..83, D4..D7, DF and FA..FF belong to neither range and give U+FFFD.
    const bool hangul_lead = lead >= 0x84 && lead <= 0xD3;
    const bool symbol_lead = (lead >= 0xD8 && lead <= 0xDE) || (lead >= 0xE0 && lead <= 0xF9);
    // A valid lead in the last byte has no trail, so it is replaced and consumed alone.
    if ((!hangul_lead && !symbol_lead) || i + 1 >= bytes.size()) {
      append_utf8(out, kReplacement);
      ++i;
      continue;
    }
    const std::uint8_t trail = bytes[i + 1];
    if (hangul_lead ? !is_hangul_trail(trail) : !is_symbol_trail(trail)) {
      // The trail byte cannot belong to this lead: it starts the next character.
      append_utf8(out, kReplacement);
      ++i;
      continue;
    }
    const char32_t c = hangul_lead ? hangul(static_cast<std::uint16_t>((lead << 8) | trail))
                       : lead == 0xD8 ? kReplacement  // user-defined area
                                      : ks_x_1001(lead, trail);
    append_utf8(out, c);
    i += 2;
  }
}

}  // namespace quillmar
