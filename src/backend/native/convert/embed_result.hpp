#pragma once
// The converter's result for one drawing, as the Python layer turns it into a dict.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/dwg_error.hpp"
#include "geojson_text.hpp"

namespace tolvane {

struct ConvertedEntry {
  std::string entity_type;
  std::uint64_t count = 0;
};

struct OutcomeEntry {
  std::string entity_type;
  std::string reason;
  std::vector<std::string> sample_handles;  // at most 10, in booking order
  std::uint64_t count = 0;
};

struct EmbedResult {
  std::optional<std::array<double, 4>> bbox;  // min_x, min_y, max_x, max_y
  GeoJsonText geojson;
  std::vector<ConvertedEntry> converted;
  std::vector<OutcomeEntry> skipped;
  std::vector<OutcomeEntry> failed;
  std::vector<std::string> warnings;
  std::string source_sha256;
  std::uint64_t feature_count = 0;
  std::uint64_t model_space_entities = 0;
};

// Converts the bytes of a DWG file to GeoJSON. `data` is only read during the call.
// A failure carries a chain of messages (DwgError::chain()).
quillmar::DwgResult<EmbedResult> convert_dwg_bytes(std::span<const std::uint8_t> data, bool polygonize_closed,
                                                   std::optional<double> curve_tolerance);

}  // namespace tolvane
