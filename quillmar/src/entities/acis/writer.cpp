/*
 * Turns a parsed ACIS document into SAT text by appending everything to one growing string.
 * write_sat writes the header, then each record through write_record, then the terminator line.
 * Doubles, strings and positions in a record take a form chosen by version. Every other kind goes
 * through write_acis_value, which hands raw SAB values to write_raw. The major version is read
 * once from the header and decides, for every record, whether history numbers and '@' prefixes
 * appear and whether the reader-inserted pointer is dropped. sat_text_before_end_marker separately
 * cuts a SAT text at its terminator line.
 */
#include "entities/acis/writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "entities/acis/parser.hpp"
#include "entities/acis/sab.hpp"
#include "util/format.hpp"
#include "util/utf8.hpp"

namespace quillmar {

namespace {

// Text for float payloads of SAB values. to_chars on a float with no precision gives the shortest
// fixed text that reads back to the same float, so 0.1f prints as "0.1" rather than its double
// expansion. NaN and infinities get fixed words first.
std::string format_float32(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, result.ptr);
}

// Builds a little-endian signed integer from one to eight bytes. The bytes are placed from the low
// end, then shifted to the top and arithmetically back down so the sign bit is copied. Example:
// {0x00, 0x80} gives 0x8000, shift 48, result -32768.
std::int64_t signed_le(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) value |= std::uint64_t{bytes[k]} << (8 * k);
  const unsigned shift = static_cast<unsigned>(64 - 8 * bytes.size());
  // Eight bytes need no sign extension, and shifting a 64-bit value by 64 is undefined, so that
  // case is cast directly.
  return shift == 0 ? static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value << shift) >> shift;
}

// Reads the k-th 8-byte double in native byte order; memcpy avoids any alignment need. The caller
// must make sure 8 * (k + 1) bytes exist.
double double_at(std::span<const std::uint8_t> bytes, std::size_t k) {
  double d = 0.0;
  std::memcpy(&d, bytes.data() + 8 * k, 8);
  return d;
}

// Blank-separated doubles in format_float's form, which writes 2.0 as "2", without the ".0" that
// write_acis_value adds.
void append_doubles(std::span<const std::uint8_t> bytes, std::size_t count, std::string& out) {
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) out.push_back(' ');
    out += format_float(double_at(bytes, k));
  }
}

// The three coordinates separated by blanks, each in the given number form.
void append_position(const Vector3D& p, std::string (*number)(double), std::string& out) {
  out += number(p.x);
  out.push_back(' ');
  out += number(p.y);
  out.push_back(' ');
  out += number(p.z);
}

// Length-prefixed string. The count is of bytes, not characters, and the '@' is optional, so "abc"
// becomes "@3 abc" or "3 abc".
void append_counted(std::string_view text, bool at_sign, std::string& out) {
  if (at_sign) out.push_back('@');
  out += std::to_string(text.size());
  out.push_back(' ');
  out += text;
}

// Writes a SAB value kept as its tag and bytes. A value is decoded only when its byte count
// matches what its tag needs. A mismatch or an unknown tag ends in the placeholder "<sab:TT:N>",
// holding the tag in two hex digits and the byte count; tag 4 with 2 bytes gives "<sab:04:2>".
void write_raw(const AcisValue& value, std::string& out) {
  const std::span<const std::uint8_t> bytes = value.bytes;
  const std::uint8_t tag = value.tag;
  const std::size_t size = bytes.size();
  if ((tag == 2 && size == 1) || (tag == 3 && size == 2) || ((tag == 4 || tag == 21) && size == 4) ||
      (tag == 23 && size == 8)) {
    out += std::to_string(signed_le(bytes));
    return;
  }
  if (tag == 5 && size == 4) {
    float f = 0.0f;
    std::memcpy(&f, bytes.data(), 4);
    out += format_float32(f);
    return;
  }
  if (tag == 6 && size == 8) return append_doubles(bytes, 1, out);
  if ((tag == 19 || tag == 20) && size == 24) return append_doubles(bytes, 3, out);
  if (tag == 22 && size == 16) return append_doubles(bytes, 2, out);
  // When a payload is found and is valid UTF-8, tags 13 and 14 are written bare and all others are
  // counted with '@'. Invalid UTF-8 falls through to the placeholder, so tag 7 with bytes {1,
  // 0xFF} writes "<sab:07:2>".
  if (const auto payload = sab_string_payload_offset(tag, bytes)) {
    const std::string_view text(reinterpret_cast<const char*>(payload->data()), payload->size());
    if (is_valid_utf8(text)) {
      if (tag == 13 || tag == 14) {
        out += text;
      } else {
        append_counted(text, true, out);
      }
      return;
    }
  }
  if (tag == 15) {
    out.push_back('{');
    return;
  }
  if (tag == 16) {
    out.push_back('}');
    return;
  }
  // Two uppercase hex digits from the one-byte tag, high nibble first, so tag 200 becomes "C8".
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "<sab:";
  out.push_back(kHex[tag >> 4]);
  out.push_back(kHex[tag & 0xF]);
  out.push_back(':');
  out += std::to_string(size);
  out.push_back('>');
}

// Writes three header lines. From major 7 on, the record count is written as 0 and header texts
// carry '@'. Before that, each text is count, blank, text, so three empty texts give "0  0  0 ".
void write_header(const AcisHeader& header, std::string& out) {
  const bool newer = header.version.major >= 7;
  out += std::to_string(header.version.number());
  out.push_back(' ');
  out += std::to_string(newer ? 0 : header.record_count);
  out.push_back(' ');
  out += std::to_string(header.body_count);
  out += header.has_history ? " 1\n" : " 0\n";
  for (std::size_t k = 0; k < header.header_texts.size(); ++k) {
    if (k > 0) out.push_back(' ');
    append_counted(header.header_texts[k], newer, out);
  }
  out.push_back('\n');
  // The tolerance line; the unit scale follows only when the header has one.
  out += format_sat_number(header.resabs);
  out.push_back(' ');
  out += format_sat_number(header.resnor);
  if (header.unit_scale) {
    out.push_back(' ');
    out += format_sat_number(*header.unit_scale);
  }
  out.push_back('\n');
}

// One record line, with no record number: type, attribute pointer, history (major 7 and up), the
// values, then " #". Value kinds whose form depends on version are handled here; the rest go to
// write_acis_value.
void write_record(const AcisRecord& record, std::uint32_t major, std::string& out) {
  out += record.type_name;
  out += " $";
  out += std::to_string(record.attribute);
  if (major >= 7) {
    out.push_back(' ');
    out += std::to_string(record.history);
  }
  // Older versions leave out the pointer that the readers insert.
  std::optional<std::size_t> left_out;
  // The skipped index comes from the record's base type. When null_pointer_position gives none,
  // every value is written.
  if (major < 7) left_out = null_pointer_position(acis_base_type(record.type_name));
  for (std::size_t k = 0; k < record.values.size(); ++k) {
    if (left_out && *left_out == k) continue;
    const AcisValue& value = record.values[k];
    out.push_back(' ');
    switch (value.kind) {
      // Record doubles use the SAT number form ("1e-006"), unlike the plain decimal with ".0" that
      // write_acis_value writes.
      case AcisValue::Kind::Double: out += format_sat_number(value.number); break;
      case AcisValue::Kind::String: append_counted(value.text, major >= 7, out); break;
      case AcisValue::Kind::Position: append_position(value.position, format_sat_number, out); break;
      default: write_acis_value(value, out); break;
    }
  }
  out += " #\n";
}

}  // namespace

// The checks run in order: zero (both signs, since -0.0 == 0.0), whole numbers below 1e15, the
// scientific range, then format_float. NaN fails every comparison and reaches format_float.
// Example: 5e-4 is not whole and is below 0.001; to_chars gives "5e-04", the mantissa is "5", the
// exponent is -4, padded to "5e-004".
std::string format_sat_number(double x) {
  if (x == 0.0) return "0";
  const double magnitude = std::fabs(x);
  // Below 1e15 the cast to int64 cannot overflow.
  if (magnitude < 1e15 && x == std::trunc(x)) return std::to_string(static_cast<std::int64_t>(x));
  if (magnitude < 0.001 || magnitude >= 1e15) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos) return std::string(text);  // an infinity
    std::string_view mantissa = text.substr(0, e);
    // Trailing zeros are trimmed only after a decimal point, and a lone point left behind is
    // removed as well.
    if (mantissa.find('.') != std::string_view::npos) {
      while (mantissa.ends_with('0')) mantissa.remove_suffix(1);
      if (mantissa.ends_with('.')) mantissa.remove_suffix(1);
    }
    // The exponent text after 'e' keeps its sign, as in "+20"; an unreadable one counts as 0. The
    // digits are padded to three, so 20 gives "020".
    const auto exponent = parse_sat_integer(text.substr(e + 1)).value_or(0);
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::string(mantissa) + (exponent < 0 ? "e-" : "e+") + digits;
  }
  return format_float(x);
}

// Generic value text. Finite whole doubles get ".0", so 3.0 writes "3.0" and 1e20 writes
// "100000000000000000000.0". Strings always carry '@', and positions use format_float rather than
// the SAT number form.
void write_acis_value(const AcisValue& value, std::string& out) {
  switch (value.kind) {
    case AcisValue::Kind::Text:
    case AcisValue::Kind::Keyword: out += value.text; return;
    case AcisValue::Kind::Pointer:
      out.push_back('$');
      out += std::to_string(value.integer);
      return;
    case AcisValue::Kind::Integer: out += std::to_string(value.integer); return;
    case AcisValue::Kind::Double:
      out += format_float(value.number);
      if (std::isfinite(value.number) && value.number == std::trunc(value.number)) out += ".0";
      return;
    case AcisValue::Kind::String: append_counted(value.text, true, out); return;
    case AcisValue::Kind::Position: append_position(value.position, format_float, out); return;
    case AcisValue::Kind::True: out += "TRUE"; return;
    case AcisValue::Kind::False: out += "FALSE"; return;
    case AcisValue::Kind::End: out.push_back('#'); return;
    case AcisValue::Kind::Raw: write_raw(value, out); return;
  }
}

// Every record takes its major version from the header, so header and records always agree on
// form.
std::string write_sat(const AcisDocument& document) {
  std::string out;
  write_header(document.header, out);
  for (const AcisRecord& record : document.records) write_record(record, document.header.version.major, out);
  out += "End-of-ACIS-data\n";
  return out;
}

// Splits on line feeds. A carriage return is dropped only before a line feed, and a last line
// without one still gets one. The marker must start the line, so " End-of-ACIS-data" is kept;
// empty input gives an empty result.
std::string sat_text_before_end_marker(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    start = feed == std::string_view::npos ? text.size() : feed + 1;
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("End-of-ACIS-data") || line.starts_with("End-of-ASM-data")) break;
    out += line;
    out.push_back('\n');
  }
  return out;
}

}  // namespace quillmar
