/*
 * Looks up a Windows code-page number in a constant table to get the library's TextEncoding, then
 * decodes byte spans into UTF-8 strings with that encoding, as the tests' expected bytes show. The
 * two code-page decoders share the lookup and the byte-order-mark step, and they differ only in
 * how they treat the UTF-16 pages. A third function reads UTF-16LE up to a zero unit and uses no
 * code page. The only shared state is the read-only table.
 */
#include "compound_file/windows_code_page.hpp"

#include "io/dxf/text_decoding.hpp"

namespace quillmar {

namespace {

// One row of the lookup table. No code page appears twice, though 949 and 51949 map to the same
// encoding.
struct PageEncoding {
  std::uint16_t code_page;
  TextEncoding encoding;
};

// Besides the Windows and East Asian pages, the DOS, Mac, KOI8 and ISO pages are decoded as
// themselves, as the drawing's own code pages are.
constexpr PageEncoding kPages[] = {
    {437, TextEncoding::Ibm437},        {850, TextEncoding::Ibm850},       {852, TextEncoding::Ibm852},
    {855, TextEncoding::Ibm855},        {857, TextEncoding::Ibm857},       {860, TextEncoding::Ibm860},
    {861, TextEncoding::Ibm861},        {863, TextEncoding::Ibm863},       {864, TextEncoding::Ibm864},
    {865, TextEncoding::Ibm865},        {866, TextEncoding::Ibm866},       {869, TextEncoding::Ibm869},
    {874, TextEncoding::Windows874},    {932, TextEncoding::ShiftJis},     {936, TextEncoding::Gbk},
    {949, TextEncoding::EucKr},         {950, TextEncoding::Big5},         {1200, TextEncoding::Utf16Le},
    {1201, TextEncoding::Utf16Be},      {1250, TextEncoding::Windows1250}, {1251, TextEncoding::Windows1251},
    {1252, TextEncoding::Windows1252},  {1253, TextEncoding::Windows1253}, {1254, TextEncoding::Windows1254},
    {1255, TextEncoding::Windows1255},  {1256, TextEncoding::Windows1256}, {1257, TextEncoding::Windows1257},
    {1258, TextEncoding::Windows1258},  {1361, TextEncoding::Johab},       {10000, TextEncoding::Macintosh},
    {20866, TextEncoding::Koi8R},       {21866, TextEncoding::Koi8U},      {28592, TextEncoding::Iso8859_2},
    {28593, TextEncoding::Iso8859_3},   {28594, TextEncoding::Iso8859_4},  {28595, TextEncoding::Iso8859_5},
    {28596, TextEncoding::Iso8859_6},   {28597, TextEncoding::Iso8859_7},  {28598, TextEncoding::Iso8859_8},
    {28599, TextEncoding::Windows1254}, {51949, TextEncoding::EucKr},      {65001, TextEncoding::Utf8},
};

}  // namespace

// Scans kPages in order and returns the one match. A page that is absent, such as 12345, falls
// through to windows-1252, so the lookup never fails.
TextEncoding encoding_for_windows_code_page(std::uint16_t code_page) {
  for (const PageEncoding& page : kPages) {
    if (page.code_page == code_page) return page.encoding;
  }
  return TextEncoding::Windows1252;
}

std::string decode_with_windows_code_page(std::span<const std::uint8_t> bytes, std::uint16_t code_page) {
  return decode_with_byte_order_mark(encoding_for_windows_code_page(code_page), bytes);
}

std::string decode_vba_text(std::span<const std::uint8_t> bytes, std::uint16_t code_page) {
  TextEncoding encoding = encoding_for_windows_code_page(code_page);
  // UTF-16 pages are swapped out before decoding. Page 1200 with bytes 41 00 gives "A" plus a NUL
  // byte here, but a plain "A" from the property-set decoder.
  if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) encoding = TextEncoding::Windows1252;
  return decode_with_byte_order_mark(encoding, bytes);
}

std::string decode_utf16le_to_nul(std::span<const std::uint8_t> bytes) {
  std::size_t units = 0;
  while (units < bytes.size() / 2 && (bytes[2 * units] | bytes[2 * units + 1]) != 0) ++units;
  return decode_utf16le(bytes.first(2 * units));
}

}  // namespace quillmar
