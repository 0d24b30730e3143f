#include "util/format.hpp"

#include <cmath>

namespace quillmar {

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

std::string format_impl(std::string_view tmpl, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(tmpl.size() + 16 * count);
  std::size_t next = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '{' && i + 1 < tmpl.size()) {
      if (tmpl.substr(i, 2) == "{}" && next < count) {
        append_arg(out, args[next++], false);
        i += 1;
        continue;
      }
      if (tmpl.substr(i, 5) == "{:#X}" && next < count) {
        append_arg(out, args[next++], true);
        i += 4;
        continue;
      }
    }
    out += tmpl[i];
  }
  return out;
}

}  // namespace detail
}  // namespace quillmar
