/*
 * Formats values as text: format_hex writes upper-case hex with a 0x prefix, format_float writes
 * the shortest round-trip fixed notation of a double or NaN and inf, and format_impl fills a
 * template's placeholders from FormatArg values in order. A bare {} goes to append_arg; a {:...}
 * placeholder goes through parse_placeholder and then append_with_options. A placeholder that does
 * not parse, and any brace after the arguments run out, is copied as text.
 */
#include "util/format.hpp"

#include <cmath>

namespace quillmar {

// 24 bytes hold the prefix plus at most 16 hex digits of a 64-bit value; 255 becomes "0xFF".
std::string format_hex(std::uint64_t value) {
  char buf[24] = {'0', 'x'};
  auto result = std::to_chars(buf + 2, buf + sizeof buf, value, 16);
  for (char* p = buf + 2; p != result.ptr; ++p) {
    if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return std::string(buf, result.ptr);
}

std::string format_float(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Fixed notation of a finite double can need over 300 digits before the point, hence the large
  // buffer.
  char buf[400];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, result.ptr);
}

namespace detail {

static void append_arg(std::string& out, const FormatArg& arg, bool hex) {
  switch (arg.kind) {
    case FormatArg::Kind::Text:
      out += arg.text;
      return;
    case FormatArg::Kind::Signed:
      // A negative value prints as its 64-bit two's complement: -1 gives 0xFFFFFFFFFFFFFFFF.
      if (hex) {
        out += format_hex(static_cast<std::uint64_t>(arg.i));
      } else {
        out += std::to_string(arg.i);
      }
      return;
    case FormatArg::Kind::Unsigned:
      out += hex ? format_hex(arg.u) : std::to_string(arg.u);
      return;
    case FormatArg::Kind::Float:
      out += format_float(arg.f);
      return;
  }
}

// A placeholder's options after "{:": "#X" (hex), "#0<width>X" (hex zero-padded to the width,
// "0x" included) or ".<precision>" (fixed decimals). Returns false for anything else.
struct Placeholder {
  bool hex = false;
  std::size_t width = 0;
  int precision = -1;
};

static bool parse_placeholder(std::string_view s, Placeholder& opt) {
  auto digits = [&](std::size_t& at, std::size_t& value) {
    std::size_t start = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') value = value * 10 + (s[at++] - '0');
    return at > start;
  };
  std::size_t at = 0;
  if (at < s.size() && s[at] == '#') {
    ++at;
    if (at < s.size() && s[at] == '0') {
      ++at;
      // "#0" must be followed by at least one width digit.
      if (!digits(at, opt.width)) return false;
    }
    // After the optional width exactly one 'X' must end the options: "#08X" gives width 8, while
    // "#x" or "#08Xy" fail.
    opt.hex = at + 1 == s.size() && s[at] == 'X';
    return opt.hex;
  }
  if (at < s.size() && s[at] == '.') {
    ++at;
    std::size_t p = 0;
    // Precision takes 0 to 17 digits with nothing after them.
    if (!digits(at, p) || at != s.size() || p > 17) return false;
    opt.precision = static_cast<int>(p);
    return true;
  }
  return false;
}

static void append_with_options(std::string& out, const FormatArg& arg, const Placeholder& opt) {
  // Precision applies only to finite floats, so "{:.2}" with 3.14159 gives "3.14"; other kinds,
  // NaN and inf fall through to append_arg, which ignores it.
  if (opt.precision >= 0 && arg.kind == FormatArg::Kind::Float && std::isfinite(arg.f)) {
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, arg.f, std::chars_format::fixed, opt.precision);
    out.append(buf, result.ptr);
    return;
  }
  // Width counts the "0x" prefix: "{:#06X}" with 10 gives hex "0xA" of size 3, three zeros are
  // added, and the output is "0x000A".
  if (opt.hex && opt.width > 2 && arg.kind != FormatArg::Kind::Text && arg.kind != FormatArg::Kind::Float) {
    std::string hex = format_hex(arg.kind == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(arg.i) : arg.u);
    out += "0x";
    if (hex.size() < opt.width) out.append(opt.width - hex.size(), '0');
    // Skips the prefix of hex, already written before the padding.
    out.append(hex, 2);
    return;
  }
  append_arg(out, arg, opt.hex);
}

std::string format_impl(std::string_view tmpl, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(tmpl.size() + 16 * count);
  std::size_t next = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    // A '{' starts a placeholder only while an argument is left; once they run out it is copied
    // literally.
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && next < count) {
      if (tmpl[i + 1] == '}') {
        append_arg(out, args[next++], false);
        i += 1;
        continue;
      }
      std::size_t close = tmpl.find('}', i);
      Placeholder opt;
      // When parsing fails the '{' is copied and scanning resumes at the next character, so "{:q}"
      // stays as written and no argument is consumed.
      if (tmpl[i + 1] == ':' && close != std::string_view::npos && parse_placeholder(tmpl.substr(i + 2, close - i - 2), opt)) {
        append_with_options(out, args[next++], opt);
        i = close;
        continue;
      }
    }
    out += tmpl[i];
  }
  return out;
}

}  // namespace detail
}  // namespace quillmar
