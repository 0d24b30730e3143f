// The whole conversion as the Python `convert` runs it, with the reader watched: an exception
// escaping it, or a failsafe read that fails, is a broken promise rather than an error value. A
// converted drawing must come out as JSON text that parses.

#include <exception>
#include <string>

#include <simdjson.h>

#include "drawing_source.hpp"
#include "fuzz_targets.hpp"
#include "pipeline.hpp"

namespace tolvane::fuzz {

namespace {

quillmar::DwgResult<DrawingRead> watched_read(std::span<const std::uint8_t> bytes, bool failsafe) {
  try {
    auto read = read_document(bytes, failsafe);
    if (failsafe && !read) require(false, "a failsafe read failed: " + read.error().chain());
    return read;
  } catch (const std::exception& e) {
    require(false, std::string("an exception escaped the reader: ") + e.what());
  } catch (...) {
    require(false, "an exception escaped the reader");
  }
  return quillmar::fail(quillmar::DwgError::other("unreachable"));
}

}  // namespace

void fuzz_convert(const std::uint8_t* data, std::size_t size) {
  // The length's parity picks the polygonize flag: both conversions of closed outlines get
  // inputs without a second read of every input.
  const bool polygonize_closed = size % 2 == 1;
  auto result = convert_dwg_bytes_with(watched_read, std::span(data, size), polygonize_closed, std::nullopt);
  if (!result) return;
  require(result->source_sha256.size() == 64, "a result without its input digest");
  // Texts of a drawing that are not UTF-8 pass through as they are; anything else the parser
  // refuses is broken output (a number written as nan, an unescaped quote).
  simdjson::dom::parser parser;
  const auto parsed = parser.parse(result->geojson.str());
  require(parsed.error() == simdjson::SUCCESS || parsed.error() == simdjson::UTF8_ERROR,
          std::string("GeoJSON text that does not parse: ") + simdjson::error_message(parsed.error()));
}

}  // namespace tolvane::fuzz
