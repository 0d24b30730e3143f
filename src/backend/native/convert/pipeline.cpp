#include "pipeline.hpp"

#include <simdjson.h>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "conversion_support.hpp"
#include "conversion_plan.hpp"
#include "expansion_budget.hpp"
#include "features.hpp"
#include "geojson.hpp"
#include "parallel/worker_pool.hpp"
#include "util/format.hpp"
#include "util/perf_timer.hpp"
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

// A run of work items converted on one thread, with everything it produces.
struct Part {
  std::size_t first = 0, last = 0;
  std::optional<FeatureSink> sink;  // made by the part's worker, which touches its first pages
  ConversionTally tally;
  std::uint64_t features_read_back = 0;
  Utf8Summary text_summary;
};

// The number of elements of the array a finished sink holds, read back from its text.
std::uint64_t count_features(FeatureSink& sink) {
  sink.reserve_padding(simdjson::SIMDJSON_PADDING);
  const TextBuffer& text = sink.text();
  simdjson::ondemand::parser parser;
  auto document = parser.iterate(text.data(), text.size(), text.capacity());
  std::size_t count = 0;
  simdjson::simdjson_result<simdjson::ondemand::array> features = document.get_array();
  const bool read = !features.error() && features.count_elements().get(count) == simdjson::SUCCESS;
  // Only text the reader refuses (bytes that are not UTF-8 in a drawing's strings) gets here;
  // the count written is the same number.
  return read ? count : sink.feature_count();
}

void convert_part(const quillmar::Document& document, const ConversionPlan& plan, const ConvertOptions& options,
                  Part& part) {
  part.tally.expansion_limit = plan.expansion_limit();
  FeatureSink& sink = part.sink.emplace();
  for (std::size_t i = part.first; i < part.last; ++i) walk_item(document, plan.items()[i], options, part.tally, sink);
  sink.finish();
  part.features_read_back = count_features(sink);
  const std::string_view text = sink.features_text();
  part.text_summary = sink.text().is_ascii() ? Utf8Summary{true, text.size(), 0x7F} : summarize_utf8(text);
  sink.drop_unused_pages();
}

// One read through the reader; an exception escaping it becomes an error like any other.
DwgResult<DrawingRead> guarded_read(const DrawingReader& reader, std::span<const std::uint8_t> data, bool failsafe) {
  try {
    return reader(data, failsafe);
  } catch (const std::exception& e) {
    return quillmar::fail(DwgError::other(e.what()));
  } catch (...) {
    return quillmar::fail(DwgError::other("unknown failure inside the DWG reader"));
  }
}

// A large drawing's entities take one thread tens of milliseconds to free; the pool's threads
// free them side by side. What is left of the document goes when it leaves scope.
void release_entities(quillmar::Document& document) {
  auto release = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) document.entities[i].reset();
  };
  // A range the pool could not run keeps its entities for the document's own destructor.
  (void)quillmar::parallel::for_each_range(document.entities.size(), 4096, release);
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
                                        ConversionLayout layout) {
  const quillmar::BlockRecord* model_space = find_model_space(document);
  if (model_space == nullptr) {
    return quillmar::fail(DwgError::other("the drawing has no model-space block record; cannot convert"));
  }
  const bool perf = quillmar::perf_enabled();
  const quillmar::PerfInstant start = quillmar::perf_now();

  const std::uint64_t expansion_limit = layout.expansion_limit.value_or(block_expansion_budget(document));
  const ConversionPlan plan(document, *model_space, expansion_limit, layout.part_weight);
  std::vector<Part> parts(plan.parts().size());
  for (std::size_t i = 0; i < parts.size(); ++i) std::tie(parts[i].first, parts[i].last) = plan.parts()[i];
  const quillmar::PerfInstant planned = quillmar::perf_now();

  // The input's digest is one more piece of work beside the parts, the first one taken.
  EmbedResult result;
  auto convert_parts = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i == 0) {
        result.source_sha256 = sha256_hex(data);
      } else {
        convert_part(document, plan, options, parts[i - 1]);
      }
    }
  };
  if (auto failure = quillmar::parallel::for_each_range(parts.size() + 1, 1, convert_parts)) {
    // Only memory running out stops a part: the walk books every other problem.
    throw std::runtime_error(failure->message);
  }
  const quillmar::PerfInstant walked = quillmar::perf_now();

  // The text: the head, each part's features, the tail with the foreign member. A part's text is
  // its own JSON array; its brackets give way to the collection's bracket and separators.
  ConversionTally tally;
  tally.model_space_entities = plan.model_space_entities();
  RunningBBox bbox;
  result.geojson.append(R"({"type":"FeatureCollection","features":[)");
  bool first = true;
  for (Part& part : parts) {
    tally.merge(std::move(part.tally));
    FeatureSink& sink = *part.sink;
    extend_bbox_with_box(bbox, sink.bbox);
    result.feature_count += part.features_read_back;
    if (sink.feature_count() == 0) continue;
    const std::size_t length = sink.features_text().size();
    if (!first) result.geojson.append(",");
    result.geojson.append(sink.take_text(), 1, length, part.text_summary);
    first = false;
  }
  // The foreign member: what the coordinates are, and the digest of the input.
  JsonObject about;
  about.emplace("coordinate_status", "local-unreferenced");
  about.emplace("note", "coordinates are raw drawing units; no geographic CRS was established");
  about.emplace("source_sha256", result.source_sha256);
  TextBuffer tail(256);
  tail += "],";
  write_json_string("tolvane", tail);
  tail += ':';
  write_json_object(about, tail);
  tail += '}';
  result.geojson.append(tail.view());
  const std::size_t part_count = parts.size();
  parts.clear();

  if (tally.expansion_limit_exceeded) {
    warnings.push_back(quillmar::format(
        "block expansion limit of {} entities exceeded; further block references were not expanded",
        expansion_limit));
  }
  for (const auto& [type, count] : tally.converted) result.converted.push_back({type, count});
  result.skipped = tally.skipped.to_entries();
  result.failed = tally.failed.to_entries();
  if (bbox.set) result.bbox = std::array<double, 4>{bbox.min_x, bbox.min_y, bbox.max_x, bbox.max_y};
  result.warnings = std::move(warnings);
  result.model_space_entities = tally.model_space_entities;

  if (perf) {
    quillmar::write_perf_line(quillmar::format(
        "[perf] convert plan={:.1}ms walk={:.1}ms join={:.1}ms entities={} parts={} features={} bytes={}",
        quillmar::elapsed_ms(start, planned), quillmar::elapsed_ms(planned, walked), quillmar::elapsed_ms(walked),
        result.model_space_entities, part_count, result.feature_count,
        result.geojson.size()));
  }
  return result;
}

DwgResult<EmbedResult> convert_dwg_bytes_with(const DrawingReader& reader, std::span<const std::uint8_t> data,
                                              bool polygonize_closed, std::optional<double> curve_tolerance) {
  const quillmar::PerfInstant start = quillmar::perf_now();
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
  if (quillmar::perf_enabled()) {
    quillmar::write_perf_line(quillmar::format("[perf] convert read={:.1}ms", quillmar::elapsed_ms(start)));
  }

  ConvertOptions options;
  options.curve_tolerance = curve_tolerance.value_or(0.05);
  options.polygonize_closed = polygonize_closed;
  DwgResult<EmbedResult> converted = convert_document(read->document, data, options, std::move(warnings));
  release_entities(read->document);
  return converted;
}

DwgResult<EmbedResult> convert_dwg_bytes(std::span<const std::uint8_t> data, bool polygonize_closed,
                                         std::optional<double> curve_tolerance) {
  return convert_dwg_bytes_with(read_document, data, polygonize_closed, curve_tolerance);
}

}  // namespace tolvane
