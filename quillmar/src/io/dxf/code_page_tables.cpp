/*
 * Builds immutable lookup tables from ICU converters, once per encoding and on first use, so
 * decoding never touches ICU after that. A single-byte page fills a 256-entry table by converting
 * each high byte alone. For a double-byte page each high byte is first tried alone and, failing
 * that, with every trail from 0x40 up, recording the assigned pairs and marking the byte as a
 * lead. cached keeps one once_flag and one table slot per encoding for each table type, so many
 * threads may ask for a table while it is built exactly once. Requests for an encoding of the
 * wrong kind are redirected before the slot index is taken, so that index always lies within the
 * enum's range.
 */
#include "io/dxf/code_page_tables.hpp"

#include <unicode/ucnv.h>

#include <memory>
#include <mutex>

namespace quillmar::code_page_tables {
namespace {

// The ICU converter whose mapping matches each encoding (for the pages that need a table).
const char* icu_name(TextEncoding encoding) {
  // The default covers UTF-8, both UTF-16 orders and Johab, which have no table here; their
  // nullptr makes open_strict yield no converter.
  switch (encoding) {
    case TextEncoding::Windows1252: return "windows-1252";
    case TextEncoding::Windows874: return "windows-874";
    case TextEncoding::Windows1250: return "windows-1250";
    case TextEncoding::Windows1251: return "windows-1251";
    case TextEncoding::Windows1253: return "windows-1253";
    case TextEncoding::Windows1254: return "windows-1254";
    case TextEncoding::Windows1255: return "windows-1255";
    case TextEncoding::Windows1256: return "windows-1256";
    case TextEncoding::Windows1257: return "windows-1257";
    case TextEncoding::Windows1258: return "windows-1258";
    case TextEncoding::Ibm866: return "ibm-866";
    case TextEncoding::Iso8859_2: return "ISO-8859-2";
    case TextEncoding::Iso8859_3: return "ISO-8859-3";
    case TextEncoding::Iso8859_4: return "ISO-8859-4";
    case TextEncoding::Iso8859_5: return "ISO-8859-5";
    case TextEncoding::Iso8859_6: return "ISO-8859-6";
    case TextEncoding::Iso8859_7: return "ISO-8859-7";
    case TextEncoding::Iso8859_8: return "ISO-8859-8";
    case TextEncoding::Koi8R: return "KOI8-R";
    case TextEncoding::Koi8U: return "KOI8-U";
    case TextEncoding::Ibm437: return "ibm-437";
    case TextEncoding::Ibm850: return "ibm-850";
    case TextEncoding::Ibm852: return "ibm-852";
    case TextEncoding::Ibm855: return "ibm-855";
    case TextEncoding::Ibm857: return "ibm-857";
    case TextEncoding::Ibm860: return "ibm-860";
    case TextEncoding::Ibm861: return "ibm-861";
    case TextEncoding::Ibm863: return "ibm-863";
    case TextEncoding::Ibm864: return "ibm-864";
    case TextEncoding::Ibm865: return "ibm-865";
    case TextEncoding::Ibm869: return "ibm-869";
    case TextEncoding::Macintosh: return "macintosh";
    // The web's Shift_JIS, Big5 and EUC-KR are Microsoft's extended pages.
    case TextEncoding::ShiftJis: return "windows-31j";
    case TextEncoding::Gbk: return "GBK";
    case TextEncoding::Big5: return "windows-950";
    case TextEncoding::EucKr: return "windows-949";
    default: return nullptr;
  }
}

// Lets unique_ptr close the converter on every return path of open_strict and the two builders.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that reports unassigned and malformed input instead of substituting it.
Converter open_strict(const char* name) {
  // A null name or any open failure gives an empty pointer, which the builders read as "no
  // assignments".
  if (name == nullptr) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name, &status));
  if (U_FAILURE(status) || !converter) return nullptr;
  // The STOP callback makes unassigned or illegal bytes set a failure status, so convert_one can
  // tell them from real characters instead of receiving a substitute.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return U_FAILURE(status) ? nullptr : std::move(converter);
}

// The one BMP character that `count` bytes decode to, or 0.
char16_t convert_one(UConverter* converter, const std::uint8_t* bytes, int count) {
  // One converter is reused for every byte and pair of a page, so the reset drops any partial
  // state left by the previous call.
  ucnv_reset(converter);
  UErrorCode status = U_ZERO_ERROR;
  UChar out[4];
  const int produced =
      ucnv_toUChars(converter, out, 4, reinterpret_cast<const char*>(bytes), count, &status);
  // A failure, or zero or several output units, means the input is not one character; 0 is the
  // "none" marker in both table types.
  if (U_FAILURE(status) || produced != 1) return 0;
  // A surrogate means a character outside the BMP, which a char16_t slot cannot hold, so it counts
  // as unassigned.
  if (out[0] >= 0xD800 && out[0] <= 0xDFFF) return 0;
  return out[0];
}

std::unique_ptr<SingleByteTable> build_single(TextEncoding encoding) {
  auto table = std::make_unique<SingleByteTable>();
  // Every page here is ASCII below 0x80; ICU's IBM tables swap some control codes there.
  for (unsigned b = 0; b < 0x80; ++b) table->characters[b] = static_cast<char16_t>(b);
  // High bytes start as U+FFFD and keep it when ICU has no mapping or no converter opens.
  for (unsigned b = 0x80; b < 0x100; ++b) table->characters[b] = kReplacement;
  Converter converter = open_strict(icu_name(encoding));
  if (!converter) return table;
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const std::uint8_t byte = static_cast<std::uint8_t>(b);
    const char16_t c = convert_one(converter.get(), &byte, 1);
    if (c != 0) table->characters[b] = c;
  }
  return table;
}

std::unique_ptr<DoubleByteTable> build_double(TextEncoding encoding) {
  auto table = std::make_unique<DoubleByteTable>();
  // 65536 zeroed slots, one per lead << 8 | trail, so any pair of bytes indexes inside the vector.
  table->pairs.assign(std::size_t{1} << 16, 0);
  Converter converter = open_strict(icu_name(encoding));
  if (!converter) return table;
  // Only high bytes are examined; bytes below 0x80 keep single 0, and the decoder handles them as
  // ASCII before consulting the table.
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const std::uint8_t lead = static_cast<std::uint8_t>(b);
    table->single[b] = convert_one(converter.get(), &lead, 1);
    // A byte that decodes alone is never treated as a lead, so its pair slots stay 0.
    if (table->single[b] != 0) continue;
    // Trails below 0x40 are never tried, so any pair with such a trail reads as unassigned.
    for (unsigned t = 0x40; t < 0x100; ++t) {
      const std::uint8_t pair[2] = {lead, static_cast<std::uint8_t>(t)};
      const char16_t c = convert_one(converter.get(), pair, 2);
      if (c == 0) continue;
      table->pairs[(std::size_t{lead} << 8) | t] = c;
      // A byte becomes a lead only when at least one pair with it is assigned.
      table->is_lead[b] = true;
    }
  }
  return table;
}

template <class Table, class Build>
const Table& cached(TextEncoding encoding, Build build) {
  // Function-local statics exist per Table type, so the single-byte and double-byte tables live in
  // separate arrays, both indexed by encoding.
  static std::array<std::once_flag, kTextEncodingCount> once;
  static std::array<std::unique_ptr<Table>, kTextEncodingCount> tables;
  const auto index = static_cast<std::size_t>(encoding);
  // call_once blocks concurrent callers until the build finishes; the unique_ptr is never reset
  // afterwards, so the returned reference stays valid until static objects are destroyed at exit.
  std::call_once(once[index], [&] { tables[index] = build(encoding); });
  return *tables[index];
}

}  // namespace

bool is_double_byte(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::ShiftJis:
    case TextEncoding::Gbk:
    case TextEncoding::Big5:
    case TextEncoding::EucKr:
      return true;
    default:
      return false;
  }
}

bool is_single_byte(TextEncoding encoding) {
  // The range check comes first, so a value cast from an out-of-range number is rejected before it
  // can be used as a table index.
  return static_cast<std::size_t>(encoding) < kTextEncodingCount && !is_double_byte(encoding) &&
         encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf16Le &&
         encoding != TextEncoding::Utf16Be && encoding != TextEncoding::Johab;
}

const SingleByteTable& single_byte_table(TextEncoding encoding) {
  // Every other kind of encoding reads through the windows-1252 table.
  if (!is_single_byte(encoding)) encoding = kDefaultTextEncoding;
  return cached<SingleByteTable>(encoding, build_single);
}

const DoubleByteTable& double_byte_table(TextEncoding encoding) {
  // Non-double-byte encodings receive the EUC-KR table; johab.cpp asks for that same table by name
  // for its KS X 1001 lookups.
  if (!is_double_byte(encoding)) encoding = TextEncoding::EucKr;
  return cached<DoubleByteTable>(encoding, build_double);
}

}  // namespace quillmar::code_page_tables
