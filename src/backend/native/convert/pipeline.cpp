#include "pipeline.hpp"

#include <simdjson.h>

#include <exception>

#include "conversion_support.hpp"
#include "util/format.hpp"
#include "walker.hpp"

namespace tolvane {
namespace {

using quillmar::DwgError;
using quillmar::DwgResult;
using quillmar::EntityKind;

// Exactly twelve bytes, "*Model_Space" in any ASCII case.
bool is_model_space_name(std::string_view name) { return equals_ascii_ci(name, "*Model_Space"); }

const quillmar::BlockRecord* find_model_space(const quillmar::Document& document) {
  for (const auto& [key, record] : document.block_records) {
    if (is_model_space_name(record.name)) return &record;
  }
  return nullptr;
}

// The number of elements of the "features" array, read back from the written text.
std::uint64_t count_features(std::string& text, std::uint64_t written) {
  text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  simdjson::ondemand::parser parser;
  auto document = parser.iterate(text.data(), text.size(), text.capacity());
  std::size_t count = 0;
  simdjson::simdjson_result<simdjson::ondemand::array> features = document["features"].get_array();
  if (features.error() || features.count_elements().get(count) != simdjson::SUCCESS) {
    // Only text the reader refuses (bytes that are not UTF-8 in a drawing's strings, or more than
    // it can index) gets here; the count written is the same number.
    return written;
  }
  return count;
}

// One read through the reader; an exception escaping it becomes an error like any other.
DwgResult<DrawingRead> guarded_read(const DrawingReader& reader, std::span<const std::uint8_t> data, bool failsafe) {
  try {
    return reader(std::vector<std::uint8_t>(data.begin(), data.end()), failsafe);
  } catch (const std::exception& e) {
    return quillmar::fail(DwgError::other(e.what()));
  } catch (...) {
    return quillmar::fail(DwgError::other("unknown failure inside the DWG reader"));
  }
}

}  // namespace

bool has_drawing_content(const quillmar::Document& document) {
  for (const auto& entity : document.entities) {
    if (entity && entity->kind() != EntityKind::Block && entity->kind() != EntityKind::EndBlk) return true;
  }
  return document.layers.size() >= 2;
}

DwgResult<EmbedResult> convert_document(const quillmar::Document& document, std::span<const std::uint8_t> data,
                                        const ConvertOptions& options, std::vector<std::string> warnings,
                                        std::uint64_t expansion_limit) {
  const quillmar::BlockRecord* model_space = find_model_space(document);
  if (model_space == nullptr) {
    return quillmar::fail(DwgError::other("the drawing has no model-space block record; cannot convert"));
  }

  ConversionTally tally;
  tally.expansion_limit = expansion_limit;
  FeatureSink sink;
  const InsertContext top = model_space_context();
  std::uint64_t position = 0;
  for (const quillmar::Handle handle : model_space->entities) {
    const quillmar::Entity* entity = document.find_entity(handle);
    if (entity == nullptr) {
      ++tally.model_space_entities;
      tally.failed.record("UNRESOLVED", "entity handle does not resolve to an entity", quillmar::format_hex(handle));
      continue;
    }
    if (entity->kind() == EntityKind::Block || entity->kind() == EntityKind::EndBlk) continue;
    ++tally.model_space_entities;
    walk_entity(document, *entity, position, options, tally, sink, top, 0);
    ++position;
  }
  if (tally.expansion_limit_exceeded) {
    warnings.push_back(quillmar::format(
        "block expansion limit of {} entities exceeded; further block references were not expanded",
        tally.expansion_limit));
  }

  EmbedResult result;
  result.source_sha256 = sha256_hex(data);

  GeoJsonFeatureCollection collection;
  collection.features = std::move(sink.features);
  JsonObject member;
  member.emplace("coordinate_status", JsonValue("local-unreferenced"));
  member.emplace("note", JsonValue("coordinates are raw drawing units; no geographic CRS was established"));
  member.emplace("source_sha256", JsonValue(result.source_sha256));
  collection.foreign_members = ForeignMembers{{"tolvane", JsonValue(std::move(member))}};
  result.geojson = write_feature_collection(collection);
  const std::uint64_t written = collection.features.size();
  collection = {};  // the text holds it all now
  result.feature_count = count_features(result.geojson, written);

  for (const auto& [type, count] : tally.converted) result.converted.push_back({type, count});
  result.skipped = tally.skipped.to_entries();
  result.failed = tally.failed.to_entries();
  if (sink.bbox.set) result.bbox = std::array<double, 4>{sink.bbox.min_x, sink.bbox.min_y, sink.bbox.max_x, sink.bbox.max_y};
  result.warnings = std::move(warnings);
  result.model_space_entities = tally.model_space_entities;
  return result;
}

DwgResult<EmbedResult> convert_dwg_bytes_with(const DrawingReader& reader, std::span<const std::uint8_t> data,
                                              bool polygonize_closed, std::optional<double> curve_tolerance) {
  std::vector<std::string> warnings;
  DwgResult<DrawingRead> read = guarded_read(reader, data, false);
  if (!read) {
    const std::string strict_error = read.error().chain();
    read = guarded_read(reader, data, true);
    if (!read) {
      return quillmar::fail(DwgError::other(
          quillmar::format("native backend cannot parse the drawing: strict error: {}; failsafe error: {}",
                           strict_error, read.error().chain())));
    }
    if (!has_drawing_content(read->document)) {
      return quillmar::fail(DwgError::other(quillmar::format(
          "native backend cannot parse the drawing: strict error: {}; a failsafe re-read recovered no drawing content",
          strict_error)));
    }
    warnings.push_back(quillmar::format(
        "strict parse failed ({}); results come from a failsafe re-read and may be incomplete", strict_error));
  }
  if (read->error_count > 0) {
    warnings.push_back(
        quillmar::format("drawing read with {} errors; results may be incomplete", read->error_count));
  }

  ConvertOptions options;
  options.curve_tolerance = curve_tolerance.value_or(0.05);
  options.polygonize_closed = polygonize_closed;
  return convert_document(read->document, data, options, std::move(warnings));
}

DwgResult<EmbedResult> convert_dwg_bytes(std::span<const std::uint8_t> data, bool polygonize_closed,
                                         std::optional<double> curve_tolerance) {
  return convert_dwg_bytes_with(read_document, data, polygonize_closed, curve_tolerance);
}

}  // namespace tolvane
