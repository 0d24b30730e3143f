#pragma once
// Code pages of DWG files: the number a file header stores, the name behind it, and the text
// encoding that decodes 8-bit texts written in that page.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// The encodings 8-bit texts of a drawing may be written in. Besides the pages a modern decoder
// knows (windows-*, ISO-8859-*, KOI8, the East Asian pages, UTF-8/16), the DOS pages and Mac
// Roman are kept as themselves: decoding them with a look-alike page turns accented Latin text
// into Cyrillic or Greek.
enum class TextEncoding : std::uint8_t {
  Windows1252 = 0,
  Windows874,
  Windows1250,
  Windows1251,
  Windows1253,
  Windows1254,
  Windows1255,
  Windows1256,
  Windows1257,
  Windows1258,
  Ibm866,
  Iso8859_2,
  Iso8859_3,
  Iso8859_4,
  Iso8859_5,
  Iso8859_6,
  Iso8859_7,
  Iso8859_8,
  Koi8R,
  Koi8U,
  ShiftJis,
  Gbk,
  Big5,
  EucKr,
  Utf8,
  Utf16Le,
  Utf16Be,
  Ibm437,
  Ibm850,
  Ibm852,
  Ibm855,
  Ibm857,
  Ibm860,
  Ibm861,
  Ibm863,
  Ibm864,
  Ibm865,
  Ibm869,
  Macintosh,
  Johab,
};

inline constexpr std::size_t kTextEncodingCount = static_cast<std::size_t>(TextEncoding::Johab) + 1;

// The library's default encoding, that of "ANSI_1252".
inline constexpr TextEncoding kDefaultTextEncoding = TextEncoding::Windows1252;

// The standard name of an encoding ("windows-1252", "IBM437", "Shift_JIS", ...).
std::string_view encoding_name(TextEncoding encoding);

// The name of a DWG code-page number: 1 "ASCII" to 44 "ANSI_1258"; any other number
// (0, negative, 45 or more) gives "ANSI_1252".
std::string_view dwg_code_page_name(std::int32_t number);

// The encoding of a DWG code-page number (through its name).
TextEncoding encoding_for_dwg_code_page(std::int32_t number);

// The encoding of a code-page name, compared without regard to ASCII case; an unknown name
// gives windows-1252.
TextEncoding encoding_for_code_page_name(std::string_view name);

// The one spelling of a class's DXF name that the associative-framework and dimension-
// association classifiers compare with: ASCII letters upper-cased (other bytes kept), a leading
// "ACDBASSOC" shortened to "ASSOC", then the few names files spell two ways mapped to one
// ("ACDBDIMASSOC" to "DIMASSOC", ...).
std::string canonical_class_dxf_name(std::string_view name);

}  // namespace quillmar
