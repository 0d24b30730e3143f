/*
 * Maps between three ways the DXF/DWG readers name a text encoding: a DWG header code-page number,
 * a code-page name string, and the TextEncoding enum with its standard name. A number goes through
 * kDwgCodePages to a name, and that name, lower-cased, is looked up in kNamedEncodings, so both
 * routes share one name table and one fallback, windows-1252. The tables are constexpr and the
 * functions keep no state. canonical_class_dxf_name stands apart: it normalizes class DXF names by
 * case, a leading prefix and a short alias list.
 */
#include "io/dxf/code_page.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "util/ascii.hpp"

namespace quillmar {
namespace {

// Indexed by the TextEncoding value, so the order must follow the enum exactly; a list shorter
// than kTextEncodingCount would leave its trailing entries as empty views.
constexpr std::array<std::string_view, kTextEncodingCount> kEncodingNames = {
    "windows-1252", "windows-874", "windows-1250", "windows-1251", "windows-1253", "windows-1254",
    "windows-1255", "windows-1256", "windows-1257", "windows-1258", "IBM866",     "ISO-8859-2",
    "ISO-8859-3",   "ISO-8859-4",  "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",
    "KOI8-R",       "KOI8-U",      "Shift_JIS",    "GBK",          "Big5",         "EUC-KR",
    "UTF-8",        "UTF-16LE",    "UTF-16BE",     "IBM437",       "IBM850",       "IBM852",
    "IBM855",       "IBM857",      "IBM860",       "IBM861",       "IBM863",       "IBM864",
    "IBM865",       "IBM869",      "macintosh",    "Johab",
};

// The code-page names of DWG file headers, numbered from 1.
constexpr std::array<std::string_view, 44> kDwgCodePages = {
    "ASCII",     "ISO8859-1", "ISO8859-2", "ISO8859-3", "ISO8859-4", "ISO8859-5", "ISO8859-6",
    "ISO8859-7", "ISO8859-8", "ISO8859-9", "DOS437",    "DOS850",    "DOS852",    "DOS855",
    "DOS857",    "DOS860",    "DOS861",    "DOS863",    "DOS864",    "DOS865",    "DOS869",
    "ANSI_932",  "MAC-ROMAN", "BIG5",      "KOREAN",    "JOHAB",     "DOS866",    "ANSI_1250",
    "ANSI_1251", "ANSI_1252", "GB2312",    "ANSI_1253", "ANSI_1254", "ANSI_1255", "ANSI_1256",
    "ANSI_1257", "ANSI_874",  "ANSI_932",  "GB2312",    "KOREAN",    "BIG5",      "JOHAB",
    "UTF-8",     "ANSI_1258",
};

struct NamedEncoding {
  std::string_view name;  // lower case
  TextEncoding encoding;
};

// Names that are not listed here ("ascii", "iso8859-1", "unicode", ...) read as windows-1252.
constexpr NamedEncoding kNamedEncodings[] = {
    {"big5", TextEncoding::Big5},           {"ansi_950", TextEncoding::Big5},
    {"gb2312", TextEncoding::Gbk},          {"ansi_936", TextEncoding::Gbk},
    {"korean", TextEncoding::EucKr},        {"ansi_949", TextEncoding::EucKr},
    {"johab", TextEncoding::Johab},         {"ansi_932", TextEncoding::ShiftJis},
    {"ansi_874", TextEncoding::Windows874}, {"ansi_1250", TextEncoding::Windows1250},
    {"ansi_1251", TextEncoding::Windows1251}, {"ansi_1252", TextEncoding::Windows1252},
    {"ansi_1253", TextEncoding::Windows1253}, {"ansi_1254", TextEncoding::Windows1254},
    {"ansi_1255", TextEncoding::Windows1255}, {"ansi_1256", TextEncoding::Windows1256},
    {"ansi_1257", TextEncoding::Windows1257}, {"ansi_1258", TextEncoding::Windows1258},
    {"iso8859-2", TextEncoding::Iso8859_2}, {"iso8859-3", TextEncoding::Iso8859_3},
    {"iso8859-4", TextEncoding::Iso8859_4}, {"iso8859-5", TextEncoding::Iso8859_5},
    {"iso8859-6", TextEncoding::Iso8859_6}, {"iso8859-7", TextEncoding::Iso8859_7},
    {"iso8859-8", TextEncoding::Iso8859_8}, {"iso8859-9", TextEncoding::Windows1254},
    {"dos437", TextEncoding::Ibm437},       {"dos850", TextEncoding::Ibm850},
    {"dos852", TextEncoding::Ibm852},       {"dos855", TextEncoding::Ibm855},
    {"dos857", TextEncoding::Ibm857},       {"dos860", TextEncoding::Ibm860},
    {"dos861", TextEncoding::Ibm861},       {"dos863", TextEncoding::Ibm863},
    {"dos864", TextEncoding::Ibm864},       {"dos865", TextEncoding::Ibm865},
    {"dos866", TextEncoding::Ibm866},       {"dos869", TextEncoding::Ibm869},
    {"mac-roman", TextEncoding::Macintosh}, {"utf-8", TextEncoding::Utf8},
    {"utf8", TextEncoding::Utf8},           {"koi8-r", TextEncoding::Koi8R},
    {"koi8-u", TextEncoding::Koi8U},
};

struct ClassNameAlias {
  std::string_view name;  // after upper-casing and the prefix change
  std::string_view canonical;
};

// Only whole-name matches count, and the first equal key wins.
constexpr ClassNameAlias kClassNameAliases[] = {
    {"ACDBDIMASSOC", "DIMASSOC"},
    {"ACDBPERSSUBENTMANAGER", "PERSUBENTMGR"},
    {"ASSOCALIGNEDIMACTIONBODY", "ASSOCALIGNEDDIMACTIONBODY"},  // one D: a spelling found in files
};

}  // namespace

std::string_view encoding_name(TextEncoding encoding) {
  // An out-of-range value, possible only through a cast, falls back to the first entry,
  // windows-1252, instead of reading past the array.
  const auto index = static_cast<std::size_t>(encoding);
  return index < kEncodingNames.size() ? kEncodingNames[index] : kEncodingNames[0];
}

std::string_view dwg_code_page_name(std::int32_t number) {
  // Numbers are 1-based: 1 reads index 0 ("ASCII") and 44 reads index 43 ("ANSI_1258"); the size
  // is cast so the comparison stays signed and negative numbers fail it.
  if (number >= 1 && number <= static_cast<std::int32_t>(kDwgCodePages.size())) {
    return kDwgCodePages[static_cast<std::size_t>(number - 1)];
  }
  return "ANSI_1252";
}

TextEncoding encoding_for_dwg_code_page(std::int32_t number) {
  // Going through the name keeps the number and name routes in agreement: 10 gives "ISO8859-9",
  // which kNamedEncodings sends to windows-1254, and 1 gives "ASCII", which is not listed and so
  // falls back to windows-1252.
  return encoding_for_code_page_name(dwg_code_page_name(number));
}

TextEncoding encoding_for_code_page_name(std::string_view name) {
  // Only A to Z are lowered, byte by byte, so non-ASCII bytes pass unchanged and the locale plays
  // no part.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  // Linear search that needs a whole match, so "ANSI_12520" finds nothing; empty and unknown names
  // reach the default below.
  for (const auto& entry : kNamedEncodings) {
    if (entry.name == lower) return entry.encoding;
  }
  return kDefaultTextEncoding;
}

std::string canonical_class_dxf_name(std::string_view name) {
  std::string out(name);
  // Upper-casing first lets the prefix test and the alias keys see one spelling, e.g.
  // "AcDbAssocNetwork" becomes "ACDBASSOCNETWORK".
  std::transform(out.begin(), out.end(), out.begin(), ascii_upper);
  constexpr std::string_view kLongPrefix = "ACDBASSOC";
  // Replaced once and only at position 0: "ACDBASSOCNETWORK" becomes "ASSOCNETWORK", while
  // "XACDBASSOCACTION" and "ACDBASSO" stay as they are.
  if (out.starts_with(kLongPrefix)) out.replace(0, kLongPrefix.size(), "ASSOC");
  // Aliases are checked after the prefix change, so "ACDBASSOCALIGNEDIMACTIONBODY" first becomes
  // "ASSOCALIGNEDIMACTIONBODY" and then matches; "ACDBDIMASSOC" lacks the long prefix and matches
  // directly.
  for (const auto& alias : kClassNameAliases) {
    if (alias.name == out) return std::string(alias.canonical);
  }
  return out;
}

}  // namespace quillmar
