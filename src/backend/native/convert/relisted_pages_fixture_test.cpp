// Real R2004-family drawings whose section map lists each section's pages in another order (every
// page left where it is in the file) convert exactly as the originals do: the order of the list
// says nothing about where a page's bytes go.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "embed_result.hpp"
#include "fixtures.hpp"
#include "pipeline.hpp"
#include "relisted_pages.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using testing_support::PageOrder;

// The result a line a field, all but the GeoJSON text and the digest of the input (a failure
// shows as a diff of lines).
std::string describe(const EmbedResult& r) {
  std::string out = quillmar::format("features {} of {} model-space entities\n", r.feature_count,
                                     r.model_space_entities);
  if (r.bbox) out += quillmar::format("bbox {} {} {} {}\n", (*r.bbox)[0], (*r.bbox)[1], (*r.bbox)[2], (*r.bbox)[3]);
  for (const ConvertedEntry& e : r.converted) out += quillmar::format("converted {} {}\n", e.entity_type, e.count);
  for (const auto* outcomes : {&r.skipped, &r.failed}) {
    for (const OutcomeEntry& e : *outcomes) {
      out += quillmar::format("{} {} {}: {}", outcomes == &r.skipped ? "skipped" : "failed", e.entity_type, e.count,
                              e.reason);
      for (const std::string& h : e.sample_handles) out += " " + h;
      out += "\n";
    }
  }
  for (const std::string& w : r.warnings) out += "warning " + w + "\n";
  return out;
}

EmbedResult convert(const std::vector<std::uint8_t>& bytes) {
  auto result = convert_dwg_bytes(bytes, false, std::nullopt);
  EXPECT_TRUE(result.has_value()) << result.error().chain();
  return result ? std::move(*result) : EmbedResult{};
}

TEST(RelistedPagesConversion, RealDrawingsConvertLikeTheOriginals) {
  REQUIRE_FIXTURES(root);
  for (const char* name : testing_support::kRelistableFixtures) {
    SCOPED_TRACE(name);
    const auto file = testing_support::read_file(root / "dwg" / "versions" / name);
    ASSERT_FALSE(file.empty());
    const EmbedResult original = convert(file);
    ASSERT_GT(original.feature_count, 0u);
    for (PageOrder order : {PageOrder::Reversed, PageOrder::LastFirst}) {
      SCOPED_TRACE(testing_support::page_order_name(order));
      auto relisted = testing_support::relist_ac18_pages(file, order);
      ASSERT_TRUE(relisted.has_value()) << relisted.error().chain();
      const EmbedResult got = convert(*relisted);
      EXPECT_EQ(describe(got), describe(original));
      // The text names the input's digest; everything else in it is the same.
      EXPECT_EQ(got.source_sha256, sha256_hex(*relisted));
      std::string text = got.geojson.str();
      const std::size_t at = text.find(got.source_sha256);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, got.source_sha256.size(), original.source_sha256);
      const std::string want = original.geojson.str();
      EXPECT_EQ(text.size(), want.size());
      const std::size_t n = std::min(text.size(), want.size());
      const auto differs = std::mismatch(text.begin(), text.begin() + n, want.begin()).first;
      EXPECT_EQ(static_cast<std::size_t>(differs - text.begin()), n)
          << "the GeoJSON differs from here";
    }
  }
}

}  // namespace
}  // namespace tolvane
