// The whole conversion as the Python `convert` runs it, with the reader watched: an exception
// escaping it, or a failsafe read that fails, is a broken promise rather than an error value. A
// converted drawing must come out as JSON text that parses, and converting the same drawing cut
// into the smallest parts (block expansions shared out entry by entry) must give the same result.

#include <cstring>
#include <exception>
#include <optional>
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

bool same_outcomes(const std::vector<OutcomeEntry>& a, const std::vector<OutcomeEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].entity_type != b[i].entity_type || a[i].reason != b[i].reason || a[i].count != b[i].count ||
        a[i].sample_handles != b[i].sample_handles) {
      return false;
    }
  }
  return true;
}

bool same_result(const EmbedResult& a, const EmbedResult& b) {
  if (a.geojson.str() != b.geojson.str() || a.feature_count != b.feature_count ||
      a.model_space_entities != b.model_space_entities || a.converted.size() != b.converted.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.converted.size(); ++i) {
    if (a.converted[i].entity_type != b.converted[i].entity_type || a.converted[i].count != b.converted[i].count) {
      return false;
    }
  }
  const bool same_box = a.bbox.has_value() == b.bbox.has_value() &&
                        (!a.bbox || std::memcmp(a.bbox->data(), b.bbox->data(), sizeof(double) * 4) == 0);
  return same_box && same_outcomes(a.skipped, b.skipped) && same_outcomes(a.failed, b.failed);
}

}  // namespace

void fuzz_convert(const std::uint8_t* data, std::size_t size) {
  // The length's parity picks the polygonize flag: both conversions of closed outlines get
  // inputs without a second read of every input.
  const bool polygonize_closed = size % 2 == 1;
  std::optional<DrawingRead> used;  // the read the conversion went on with
  auto reader = [&](std::span<const std::uint8_t> bytes, bool failsafe) {
    auto read = watched_read(bytes, failsafe);
    if (read) used = *read;
    return read;
  };
  auto result = convert_dwg_bytes_with(reader, std::span(data, size), polygonize_closed, std::nullopt);
  if (!result) return;
  require(result->source_sha256.size() == 64, "a result without its input digest");
  // Texts of a drawing that are not UTF-8 pass through as they are; anything else the parser
  // refuses is broken output (a number written as nan, an unescaped quote).
  simdjson::dom::parser parser;
  const auto parsed = parser.parse(result->geojson.str());
  require(parsed.error() == simdjson::SUCCESS || parsed.error() == simdjson::UTF8_ERROR,
          std::string("GeoJSON text that does not parse: ") + simdjson::error_message(parsed.error()));

  ConvertOptions options;
  options.polygonize_closed = polygonize_closed;
  auto cut = convert_document(used->document, std::span(data, size), options, {},
                              {.expansion_limit = std::nullopt, .part_weight = 1});
  require(cut && same_result(*result, *cut), "a conversion cut into parts that differs from the whole");
}

}  // namespace tolvane::fuzz
