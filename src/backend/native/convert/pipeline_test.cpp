/*
 * Tests the conversion pipeline in two ways: convert_document on documents built with TestDrawing,
 * and convert_dwg_bytes_with driven by reader lambdas that decide how the strict and failsafe
 * reads turn out. The helper `convert` turns an error result into an exception, so success tests
 * read the EmbedResult directly. `failing_strictly` builds readers whose strict read always fails.
 * The checks cover the exact GeoJSON of an empty drawing, tallies and bounding box, model-space
 * name matching, warning order, error chains, the expansion budget, non-UTF-8 text and the input
 * digest.
 */
#include "pipeline.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "entities/block_insert.hpp"
#include "entities/circle.hpp"
#include "entities/line.hpp"
#include "entities/text.hpp"
#include "test_drawing.hpp"

namespace tolvane {
namespace {

using testing::TestDrawing;
using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Most tests pass these three bytes as the file data, so every successful result must carry
// kAbcDigest as source_sha256; the Sha256 test pins the same pairing through sha256_hex.
const Bytes kAbc{'a', 'b', 'c'};
const std::string kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Runs convert_document with no read warnings and the default layout. An error is rethrown with
// its chain as the message, so a test that expects success stops with the real reason.
EmbedResult convert(const quillmar::Document& doc, const Bytes& data = kAbc, ConvertOptions options = {}) {
  auto result = convert_document(doc, data, options, {});
  if (!result) throw std::runtime_error(result.error().chain());
  return std::move(*result);
}

// Goes from (x,0) to (x+1,2); line(0) and line(10) together span x 0..11 and y 0..2, which is
// where the bounding box {0, 0, 11, 2} below comes from.
quillmar::Line line(double x) {
  quillmar::Line l;
  l.start_point = {x, 0, 0};
  l.end_point = {x + 1, 2, 0};
  return l;
}

// Even with no features, the collection still carries the tolvane metadata block with the digest
// of the input, while bbox, tallies and warnings all stay empty.
TEST(Pipeline, EmptyModelSpace) {
  TestDrawing d;
  EmbedResult r = convert(d.doc);
  EXPECT_EQ(r.geojson.str(),
            "{\"type\":\"FeatureCollection\",\"features\":[],\"tolvane\":{\"coordinate_status\":\"local-unreferenced\","
            "\"note\":\"coordinates are raw drawing units; no geographic CRS was established\",\"source_sha256\":\"" +
                kAbcDigest + "\"}}");
  EXPECT_EQ(r.feature_count, 0u);
  EXPECT_EQ(r.model_space_entities, 0u);
  EXPECT_FALSE(r.bbox.has_value());
  EXPECT_TRUE(r.converted.empty() && r.skipped.empty() && r.failed.empty() && r.warnings.empty());
  EXPECT_EQ(r.source_sha256, kAbcDigest);
}

// Mixes three outcomes. The two lines convert, the handle 0xBAD owned by model space resolves to
// nothing and fails as UNRESOLVED with its handle as a sample, and the radius -1 circle is
// skipped. The BLOCK and ENDBLK added here are not among the four entities counted.
TEST(Pipeline, CountsTalliesAndBoundingBox) {
  TestDrawing d;
  d.add(line(0));
  d.add(line(10));
  d.add(quillmar::Block("*Model_Space"));
  d.add(quillmar::EndBlk());
  d.own("*Model_Space", 0xBAD);
  d.own("*Paper_Space", 0xBAD2);  // unresolved outside model space leaves no trace
  quillmar::Circle c;
  c.radius = -1;
  d.add(c);
  EmbedResult r = convert(d.doc);
  EXPECT_EQ(r.feature_count, 2u);
  EXPECT_EQ(r.model_space_entities, 4u);  // two lines, the unresolved handle, the circle
  ASSERT_EQ(r.converted.size(), 1u);
  EXPECT_EQ(r.converted[0].entity_type, "LINE");
  EXPECT_EQ(r.converted[0].count, 2u);
  ASSERT_EQ(r.failed.size(), 1u);
  EXPECT_EQ(r.failed[0].entity_type, "UNRESOLVED");
  EXPECT_EQ(r.failed[0].reason, "entity handle does not resolve to an entity");
  EXPECT_EQ(r.failed[0].sample_handles, Strings{"0xBAD"});
  ASSERT_EQ(r.skipped.size(), 1u);
  EXPECT_EQ(r.skipped[0].entity_type, "CIRCLE");
  // Only the two converted lines contribute to the box; the skipped circle and the unresolved
  // handle add nothing.
  EXPECT_EQ(r.bbox, (std::array<double, 4>{0, 0, 11, 2}));
}

// The model-space record is found by name without regard to letter case, so "*MODEL_space"
// converts. A trailing suffix such as "*Model_Space1" no longer matches, and convert_document then
// fails.
TEST(Pipeline, ModelSpaceNameRules) {
  TestDrawing d;
  d.add(line(0));
  d.doc.block_records.get_mut("*Model_Space")->name = "*MODEL_space";
  EXPECT_EQ(convert(d.doc).feature_count, 1u);

  d.doc.block_records.get_mut("*Model_Space")->name = "*Model_Space1";
  auto result = convert_document(d.doc, kAbc, {}, {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().chain(), "the drawing has no model-space block record; cannot convert");
}

// The reader returns the same document for either read, so the only difference between the two
// calls is the tolerance. Identical output for the radius-3 circle shows that passing no tolerance
// means 0.05.
TEST(Pipeline, DefaultToleranceIsFiveHundredths) {
  TestDrawing d;
  quillmar::Circle c;
  c.radius = 3;
  d.add(c);
  ConvertOptions explicit_default;
  explicit_default.curve_tolerance = 0.05;
  auto reader = [&](std::span<const std::uint8_t>, bool) -> quillmar::DwgResult<DrawingRead> { return DrawingRead{d.doc, 0}; };
  auto none = convert_dwg_bytes_with(reader, kAbc, false, std::nullopt);
  auto given = convert_dwg_bytes_with(reader, kAbc, false, 0.05);
  ASSERT_TRUE(none && given);
  EXPECT_EQ(none->geojson.str(), given->geojson.str());
}

// A reader whose strict read fails and whose failsafe read gives `failsafe`.
DrawingReader failing_strictly(std::function<quillmar::DwgResult<DrawingRead>()> failsafe) {
  // Ignores the bytes and branches on the failsafe flag: a strict call always fails with an
  // invalid-file-header error, and a failsafe call defers to the given function.
  return [failsafe](std::span<const std::uint8_t>, bool is_failsafe) -> quillmar::DwgResult<DrawingRead> {
    if (!is_failsafe) return quillmar::fail(quillmar::DwgError::invalid_file_header("bad sentinel"));
    return failsafe();
  };
}

// When the strict read fails but content is recovered, the strict failure is warned about first
// and the read's error count (3) second; the digest and features still come from the caller's
// bytes.
TEST(Pipeline, FailsafeReadWithContentWarnsFirst) {
  TestDrawing d;
  d.add(line(0));
  auto r = convert_dwg_bytes_with(failing_strictly([&] { return DrawingRead{d.doc, 3}; }), kAbc, false, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->warnings,
            (Strings{"strict parse failed (Invalid file header: bad sentinel); results come from a failsafe re-read "
                     "and may be incomplete",
                     "drawing read with 3 errors; results may be incomplete"}));
  EXPECT_EQ(r->source_sha256, kAbcDigest);
  EXPECT_EQ(r->feature_count, 1u);
}

// An empty document from the failsafe read is treated as a failure, and the chain names both the
// strict error and the lack of recovered content.
TEST(Pipeline, FailsafeReadWithoutContent) {
  quillmar::Document empty;
  auto r = convert_dwg_bytes_with(failing_strictly([&] { return DrawingRead{empty, 1}; }), {}, false, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chain(),
            "native backend cannot parse the drawing: strict error: Invalid file header: bad sentinel; a failsafe "
            "re-read recovered no drawing content");

  // A second layer counts as content even without entities.
  TestDrawing layered;
  layered.layer("WALLS");
  auto ok = convert_dwg_bytes_with(failing_strictly([&] { return DrawingRead{layered.doc, 0}; }), {}, false, {});
  ASSERT_TRUE(ok);
  // Only the strict-failure warning appears, because a read with zero errors adds no error-count
  // warning.
  EXPECT_EQ(ok->warnings.size(), 1u);
}

// If the failsafe read also fails, its error follows the strict one in the chain. If the failsafe
// reader throws, the exception's message takes the failsafe error's place, so the exception does
// not reach the caller.
TEST(Pipeline, FailsafeReadThatFailsOrThrows) {
  auto errs = convert_dwg_bytes_with(
      failing_strictly([]() -> quillmar::DwgResult<DrawingRead> {
        return quillmar::fail(quillmar::DwgError::decompression("page 3"));
      }),
      kAbc, false, {});
  ASSERT_FALSE(errs);
  EXPECT_EQ(errs.error().chain(),
            "native backend cannot parse the drawing: strict error: Invalid file header: bad sentinel; failsafe "
            "error: Decompression error: page 3");

  auto throws = convert_dwg_bytes_with(
      failing_strictly([]() -> quillmar::DwgResult<DrawingRead> { throw std::runtime_error("vector too long"); }),
      kAbc, false, {});
  ASSERT_FALSE(throws);
  EXPECT_EQ(throws.error().chain(),
            "native backend cannot parse the drawing: strict error: Invalid file header: bad sentinel; failsafe "
            "error: vector too long");
}

// A strict read that succeeds with 2 errors produces only the error-count warning, with no
// failsafe note.
TEST(Pipeline, StrictReadWithErrorsWarns) {
  TestDrawing d;
  auto reader = [&](std::span<const std::uint8_t>, bool) -> quillmar::DwgResult<DrawingRead> { return DrawingRead{d.doc, 2}; };
  auto r = convert_dwg_bytes_with(reader, kAbc, false, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->warnings, Strings{"drawing read with 2 errors; results may be incomplete"});
}

// The reader records the data pointer of each call. Both reads see kAbc.data(), and the line is
// added only on the failsafe call, so the feature proves the failsafe document was the one
// converted.
TEST(Pipeline, ReaderReadsTheCallersBytesInPlace) {
  TestDrawing d;
  std::vector<const std::uint8_t*> seen;
  auto reader = [&](std::span<const std::uint8_t> bytes, bool failsafe) -> quillmar::DwgResult<DrawingRead> {
    seen.push_back(bytes.data());
    if (!failsafe) return quillmar::fail(quillmar::DwgError::invalid_file_header("bad sentinel"));
    d.add(line(0));
    return DrawingRead{d.doc, 0};
  };
  auto r = convert_dwg_bytes_with(reader, kAbc, false, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(seen, (std::vector<const std::uint8_t*>{kAbc.data(), kAbc.data()}));  // no copy, either read
  EXPECT_EQ(r->source_sha256, kAbcDigest);
}

// Block B holds one line and the insert repeats it in three columns. With expansion_limit 2, two
// lines become features and one failure records the limit. The caller's "earlier" warning stays
// ahead of the limit warning.
TEST(Pipeline, ExpansionBudgetWarning) {
  TestDrawing d;
  d.block("B");
  d.add(line(0), "B");
  auto grid = quillmar::Insert("B", {});
  grid.column_count = 3;
  d.add(grid);
  auto r = convert_document(d.doc, kAbc, {}, {"earlier"}, {.expansion_limit = 2});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->warnings, (Strings{"earlier",
                                  "block expansion limit of 2 entities exceeded; further block references were not "
                                  "expanded"}));
  EXPECT_EQ(r->feature_count, 2u);
  ASSERT_EQ(r->failed.size(), 1u);
  EXPECT_EQ(r->failed[0].reason, "block expansion limit of 2 entities exceeded");
}

// Without an injected reader, even an empty input fails, and the chain must begin with the
// strict-error prefix; rfind at position 0 tests only that prefix.
TEST(Pipeline, WithoutTheReaderEveryCallFails) {
  auto r = convert_dwg_bytes({}, false, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chain().rfind("native backend cannot parse the drawing: strict error: ", 0), 0u);
}

// The raw Latin-1 byte passes into the output unchanged, yet feature_count is still 2, so the
// features are counted even when the text is not valid UTF-8.
TEST(Pipeline, TextThatIsNotUtf8StillCountsItsFeatures) {
  TestDrawing d;
  quillmar::Text t;
  t.value = "caf\xE9";  // a Latin-1 byte the JSON reader refuses
  d.add(t);
  d.add(line(0));
  EmbedResult r = convert(d.doc);
  EXPECT_EQ(r.feature_count, 2u);
  EXPECT_NE(r.geojson.str().find("caf\xE9"), std::string::npos);
  EXPECT_FALSE(r.geojson.is_ascii());
}

// Checks the hex digest of an empty span and of kAbc.
TEST(Pipeline, Sha256) {
  EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex(kAbc), kAbcDigest);
}

}  // namespace
}  // namespace tolvane
