#pragma once
// The FeatureCollection text of a result, kept as the pieces it was written in (the head, the
// features of each part of model space, the tail). The Python layer copies the pieces into one
// str and releases each as soon as it is copied, so the whole text is never held twice.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_buffer.hpp"
#include "utf8_text.hpp"

namespace tolvane {

class GeoJsonText {
 public:
  // A short text of its own (the head and tail of the document).
  void append(std::string_view text);
  // `length` bytes of `buffer` from `offset`, which the piece takes over, with the summary of
  // those bytes when the caller has it already.
  void append(TextBuffer buffer, std::size_t offset, std::size_t length,
              std::optional<Utf8Summary> summary = std::nullopt);

  std::size_t size() const { return size_; }
  // True when no piece holds a byte above 0x7F.
  bool is_ascii() const;

  std::size_t piece_count() const { return pieces_.size(); }
  std::string_view piece(std::size_t i) const { return pieces_[i].text(); }
  bool piece_is_ascii(std::size_t i) const { return pieces_[i].summary.is_ascii(); }
  const Utf8Summary& piece_summary(std::size_t i) const { return pieces_[i].summary; }
  // Frees a piece's memory; its text is empty afterwards (the size stays as written).
  void release(std::size_t i);

  // The whole text in one string (tests, and callers that want a copy).
  std::string str() const;
  friend bool operator==(const GeoJsonText& a, const GeoJsonText& b) { return a.str() == b.str(); }

 private:
  struct Piece {
    TextBuffer buffer;  // a handed-over buffer, or
    std::string small;  // a short text of its own
    std::size_t offset = 0, length = 0;
    Utf8Summary summary;
    std::string_view text() const {
      return (buffer.data() != nullptr ? buffer.view() : std::string_view(small)).substr(offset, length);
    }
  };
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
};

}  // namespace tolvane
