#pragma once
// UTF-8 checks and Unicode white space over byte strings that may hold anything: readers of
// text stored in drawings must not trust it to be well formed.

#include <cstddef>
#include <string_view>

namespace quillmar {

// Whether the bytes are well-formed UTF-8: no overlong forms, surrogates or values above
// U+10FFFF, no cut sequence.
bool is_valid_utf8(std::string_view text);

// The length of the white-space character at `pos` (1 to 3 bytes), or 0 when the bytes there
// are no Unicode white space (White_Space property) or are not well formed.
std::size_t unicode_space_at(std::string_view text, std::size_t pos);

// The length of the white-space character that ends just before `end`, or 0.
std::size_t unicode_space_before(std::string_view text, std::size_t end);

// The text without Unicode white space at either end, or at its start.
std::string_view trim_unicode_space(std::string_view text);
std::string_view trim_unicode_space_start(std::string_view text);

// Splits a text at runs of Unicode white space; empty pieces are never produced.
class UnicodeSpaceTokens {
 public:
  explicit UnicodeSpaceTokens(std::string_view text) : text_(text) {}
  // The next token, or an empty view at the end.
  std::string_view next();
  // What follows the last token taken (white space included).
  std::string_view rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace quillmar
