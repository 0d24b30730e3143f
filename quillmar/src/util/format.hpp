#pragma once
// A small run-time formatter for the library's message templates.
//
// Messages are written with the same placeholders everywhere: "{}" inserts a value as text
// (integers in decimal, floats as their shortest round-trip decimal without an exponent,
// strings as they are) and "{:#X}" inserts an integer as "0x" followed by upper-case hex
// digits; "{:#018X}" pads those digits with zeros to 18 characters in all, and "{:.1}" prints a
// float with one decimal. GCC 12 has no <format>, so this keeps the templates readable in the code.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillmar {

// "0x" followed by upper-case hexadecimal digits: the form of handles in every message.
std::string format_hex(std::uint64_t value);

// Shortest decimal text that reads back as the same double, never in exponent form
// (1.0 gives "1", 0.5 gives "0.5", NaN gives "NaN", infinities give "inf" and "-inf").
std::string format_float(double value);

namespace detail {

struct FormatArg {
  enum class Kind { Text, Signed, Unsigned, Float } kind;
  std::string_view text;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double f = 0.0;
};

template <class T>
FormatArg make_arg(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return {FormatArg::Kind::Text, value ? "true" : "false"};
  } else if constexpr (std::is_same_v<U, char>) {
    static_assert(!std::is_same_v<U, char>, "format a char as a string_view");
  } else if constexpr (std::is_enum_v<U>) {
    return make_arg(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::signed_integral<U>) {
    return {FormatArg::Kind::Signed, {}, static_cast<std::int64_t>(value)};
  } else if constexpr (std::unsigned_integral<U>) {
    return {FormatArg::Kind::Unsigned, {}, 0, static_cast<std::uint64_t>(value)};
  } else if constexpr (std::floating_point<U>) {
    return {FormatArg::Kind::Float, {}, 0, 0, static_cast<double>(value)};
  } else {
    return {FormatArg::Kind::Text, std::string_view(value)};
  }
}

std::string format_impl(std::string_view tmpl, const FormatArg* args, std::size_t count);

}  // namespace detail

template <class... Args>
std::string format(std::string_view tmpl, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return detail::format_impl(tmpl, nullptr, 0);
  } else {
    const detail::FormatArg list[] = {detail::make_arg(args)...};
    return detail::format_impl(tmpl, list, sizeof...(Args));
  }
}

}  // namespace quillmar
