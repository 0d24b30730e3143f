/*
 * Builds up a GeoJsonText one piece at a time. Each append stores either an owned copy of a short
 * text or a range of a taken-over TextBuffer, together with a UTF-8 summary, and adds the piece's
 * length to the running size. release frees one piece's storage but leaves the size as written.
 * str joins the pieces in the order they were appended.
 */
#include "geojson_text.hpp"

#include <algorithm>

namespace tolvane {

void GeoJsonText::append(std::string_view text) {
  Piece& piece = pieces_.emplace_back();
  piece.small = std::string(text);
  piece.length = text.size();
  piece.summary = summarize_utf8(text);
  size_ += text.size();
}

void GeoJsonText::append(TextBuffer buffer, std::size_t offset, std::size_t length,
                         std::optional<Utf8Summary> summary) {
  Piece& piece = pieces_.emplace_back();
  const bool ascii = buffer.is_ascii();
  piece.buffer = std::move(buffer);
  // Offset and length are clamped to the buffer, so a range past its end gives a shorter or empty
  // piece instead of reading beyond it.
  piece.offset = std::min(offset, piece.buffer.size());
  piece.length = std::min(length, piece.buffer.size() - piece.offset);
  if (summary) {
    piece.summary = *summary;
  } else if (ascii) {
    // A buffer already known to be ASCII needs no scan of its bytes.
    piece.summary = {true, piece.length, 0x7F};
  } else {
    piece.summary = summarize_utf8(piece.buffer.view().substr(piece.offset, piece.length));
  }
  size_ += piece.length;
}

bool GeoJsonText::is_ascii() const {
  return std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.summary.is_ascii(); });
}

void GeoJsonText::release(std::size_t i) {
  Piece& piece = pieces_[i];
  piece.buffer.release();
  // Swapping with an empty string frees the capacity, which clear would keep.
  std::string().swap(piece.small);
  piece.offset = piece.length = 0;
}

std::string GeoJsonText::str() const {
  std::string out;
  out.reserve(size_);
  for (const Piece& p : pieces_) out += p.text();
  return out;
}

}  // namespace tolvane
