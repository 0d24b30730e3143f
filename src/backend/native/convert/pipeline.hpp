#pragma once
// From the bytes of a DWG file to the result record: read (strict, then failsafe), walk model
// space, digest the input, write the FeatureCollection and count its features back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion_tally.hpp"
#include "converter_records.hpp"
#include "document/document.hpp"
#include "drawing_source.hpp"
#include "embed_result.hpp"

namespace tolvane {

// Model space is converted in parts of about this many entities and expanded block entries,
// each on a worker thread with its own text, tally and bounding box; the parts are joined in
// model-space order, so the result does not depend on how many threads took part.
inline constexpr std::uint64_t kConversionPartWeight = 2048;

struct ConversionLayout {
  std::optional<std::uint64_t> expansion_limit;  // none: block_expansion_budget of the drawing
  std::uint64_t part_weight = kConversionPartWeight;
};

// The conversion of a drawing already read. `warnings` are the read's warnings, which come
// first in the result. Fails only when the drawing has no model-space block record.
quillmar::DwgResult<EmbedResult> convert_document(const quillmar::Document& document,
                                                  std::span<const std::uint8_t> data, const ConvertOptions& options,
                                                  std::vector<std::string> warnings, ConversionLayout layout = {});

// `convert_dwg_bytes` with the reader given: the read steps and then `convert_document`.
quillmar::DwgResult<EmbedResult> convert_dwg_bytes_with(const DrawingReader& reader,
                                                        std::span<const std::uint8_t> data, bool polygonize_closed,
                                                        std::optional<double> curve_tolerance);

// True when a document holds an entity other than BLOCK and ENDBLK, or at least two layers.
bool has_drawing_content(const quillmar::Document& document);

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::span<const std::uint8_t> data);

}  // namespace tolvane
