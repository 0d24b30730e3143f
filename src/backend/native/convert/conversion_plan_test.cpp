#include "conversion_plan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "drawing_source.hpp"
#include "entities/attributes.hpp"
#include "entities/dimension.hpp"
#include "entities/line.hpp"
#include "entities/point.hpp"
#include "entities/text.hpp"
#include "fixtures.hpp"
#include "forked_child.hpp"
#include "parallel/worker_pool.hpp"
#include "pipeline.hpp"
#include "test_drawing.hpp"

namespace tolvane {
namespace {

using testing::TestDrawing;
using quillmar::Handle;
using quillmar::Vector3D;

// Everything a result says, as one text: two results are the same when these are equal.
std::string fingerprint(const EmbedResult& r) {
  std::ostringstream out;
  out.precision(17);
  out << r.geojson.str() << "\n" << r.feature_count << " " << r.model_space_entities << "\n";
  for (const auto& c : r.converted) out << "converted " << c.entity_type << " " << c.count << "\n";
  for (const auto* table : {&r.skipped, &r.failed}) {
    for (const auto& e : *table) {
      out << e.entity_type << " | " << e.reason << " | " << e.count;
      for (const auto& s : e.sample_handles) out << " " << s;
      out << "\n";
    }
    out << "--\n";
  }
  for (const auto& w : r.warnings) out << "warning " << w << "\n";
  if (r.bbox) out << (*r.bbox)[0] << " " << (*r.bbox)[1] << " " << (*r.bbox)[2] << " " << (*r.bbox)[3];
  return out.str();
}

std::string convert_with(const quillmar::Document& doc, ConversionLayout layout, std::size_t threads = 0) {
  quillmar::parallel::set_thread_count_override(threads);
  auto r = convert_document(doc, std::vector<std::uint8_t>{1, 2, 3}, {}, {}, layout);
  quillmar::parallel::set_thread_count_override(0);
  if (!r) return "error: " + r.error().chain();
  return fingerprint(*r);
}

// The first line where two fingerprints differ, or nothing.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 200 ? 0 : at - 200;
  return "...\n" + a.substr(from, 400) + "\n  versus\n" + b.substr(from, 400);
}

// Converted whole by one thread, then cut into parts of every size from one entry up and
// walked by several threads, under budgets that run out anywhere in the walk: always the same.
void expect_same_however_cut(const quillmar::Document& doc, const std::vector<std::uint64_t>& limits,
                             const std::vector<std::uint64_t>& weights = {1, 2, 3, 5, 8, 13, 40}) {
  for (const std::uint64_t limit : limits) {
    const std::string whole = convert_with(doc, {.expansion_limit = limit, .part_weight = UINT64_MAX}, 1);
    for (const std::uint64_t weight : weights) {
      for (const std::size_t threads : {1, 3}) {
        ASSERT_EQ(first_difference(convert_with(doc, {.expansion_limit = limit, .part_weight = weight}, threads), whole),
                  "")
            << "limit " << limit << ", part weight " << weight << ", threads " << threads;
      }
    }
  }
}

quillmar::Line line(double x) {
  quillmar::Line l;
  l.start_point = {x, 0, 0};
  l.end_point = {x + 1, 1, 0};
  return l;
}

quillmar::Point point(double x) {
  quillmar::Point p;
  p.location = {x, 2, 0};
  return p;
}

// Blocks within blocks, grids, attributes, dimensions, recursion, missing and unresolved
// entries, entities with handle 0: every road the walk takes, several times over.
TestDrawing nested_drawing() {
  TestDrawing d;
  d.block("LEAF", {1, 0, 0});
  d.add(line(0), "LEAF");
  d.add(point(1), "LEAF");
  quillmar::AttDef tag("T", "", "v");
  d.add(tag, "LEAF");
  d.own("LEAF", 0xDEAD);  // names no entity
  d.block("MID");
  for (int i = 0; i < 4; ++i) {
    quillmar::Insert leaf("LEAF", {10.0 * i, 0, 0});
    leaf.rotation = 0.3 * i;
    leaf.attributes = {quillmar::Attrib("K", std::to_string(i))};
    d.add(leaf, "MID");
  }
  d.add(point(5), "MID", Handle{0});
  d.add(quillmar::Insert("mid", {}), "MID");  // itself, in another case
  d.add(quillmar::Insert("NOWHERE", {}), "MID");
  quillmar::Dimension dim(quillmar::DimensionLinear{});
  dim.block_name = "*D1";
  d.block("*D1");
  d.add(line(7), "*D1");
  d.add(tag, "*D1");  // converted in a dimension's picture
  d.add(dim, "MID");

  d.add(line(-5));
  quillmar::Insert grid("MID", {100, 100, 0});
  grid.row_count = 3;
  grid.column_count = 2;
  grid.row_spacing = 50;
  grid.column_spacing = 25;
  grid.attributes = {quillmar::Attrib("G", "grid")};
  d.add(grid);
  d.own("*Model_Space", 0xBEEF);
  d.add(point(3), "*Model_Space", Handle{0});
  d.add(quillmar::Insert("MID", {-100, 0, 0}));
  d.add(dim);
  quillmar::Insert leaves("LEAF", {0, -50, 0});
  leaves.row_count = leaves.column_count = 5;
  leaves.attributes = {quillmar::Attrib("L", "leaves")};
  d.add(leaves);
  d.add(line(9));
  return d;
}

TEST(ConversionPlan, PartsOfEverySizeGiveTheWholeResult) {
  TestDrawing d = nested_drawing();
  // The walk expands a few hundred entries: budgets that stop it early, in the middle, at the
  // end, and not at all.
  expect_same_however_cut(d.doc, {0, 1, 2, 7, 30, 57, 100, 151, 250, 333, 1000000});
}

TEST(ConversionPlan, LargeReferencesAreSharedOut) {
  TestDrawing d = nested_drawing();
  const quillmar::BlockRecord& model_space = *d.doc.block_records.get("*Model_Space");
  const ConversionPlan whole(d.doc, model_space, 1000000, UINT64_MAX);
  EXPECT_EQ(whole.parts().size(), 1u);
  const ConversionPlan cut(d.doc, model_space, 1000000, 10);
  EXPECT_GT(cut.parts().size(), 10u);
  bool cells = false, entries = false;
  for (const WorkItem& item : cut.items()) {
    cells = cells || item.kind == WorkItem::Kind::Cells;
    entries = entries || item.kind == WorkItem::Kind::Entries;
  }
  EXPECT_TRUE(cells && entries);
  EXPECT_EQ(cut.model_space_entities(), whole.model_space_entities());
}

TEST(ConversionPlan, HugeGridsAndFanOutStayCheapToPlan) {
  // 65535 x 65535 cells of a block that holds 50 references to the next, four levels deep: the
  // plan needs items only up to the budget, however it is cut.
  TestDrawing d;
  for (int level = 0; level < 4; ++level) {
    const std::string name = "L" + std::to_string(level);
    d.block(name);
    for (int i = 0; i < 50; ++i) d.add(quillmar::Insert("L" + std::to_string(level + 1), {}), name);
  }
  d.block("L4");
  d.add(line(0), "L4");
  quillmar::Insert grid("L0", {});
  grid.row_count = grid.column_count = 65535;
  d.add(grid);
  d.add(line(1));
  const quillmar::BlockRecord& model_space = *d.doc.block_records.get("*Model_Space");
  const ConversionPlan plan(d.doc, model_space, 20000, 16);
  EXPECT_LT(plan.items().size(), 20000u);
  expect_same_however_cut(d.doc, {5000, 20000}, {1, 3, 40});
}

TEST(ConversionPlan, FixtureDrawingsGiveTheSameResultHoweverCut) {
  const auto files = testing_support::dwg_fixtures("versions");
  if (files.empty()) {
    if (testing_support::running_in_ci()) FAIL() << "fixtures missing";
    GTEST_SKIP() << "fixtures missing";
  }
  for (const auto& path : files) {
    const auto bytes = testing_support::read_file(path);
    auto read = read_document(bytes, true);
    ASSERT_TRUE(read) << path;
    const std::string whole = convert_with(read->document, {.expansion_limit = std::nullopt, .part_weight = UINT64_MAX}, 1);
    for (const std::uint64_t weight : {1, 7, 64}) {
      EXPECT_EQ(first_difference(convert_with(read->document, {.expansion_limit = std::nullopt, .part_weight = weight}), whole), "")
          << path << " weight " << weight;
    }
    // A budget that runs out inside the drawing's dimension pictures.
    EXPECT_EQ(first_difference(convert_with(read->document, {.expansion_limit = 40, .part_weight = 3}),
                               convert_with(read->document, {.expansion_limit = 40, .part_weight = UINT64_MAX}, 1)),
              "")
        << path;
  }
}

TEST(ConversionPlan, ForkedChildConvertsAlike) {
  TestDrawing d = nested_drawing();
  const std::string parent = convert_with(d.doc, {.expansion_limit = std::nullopt, .part_weight = 3});
  EXPECT_EQ(testing_support::outcome_in_forked_child([&] {
              return convert_with(d.doc, {.expansion_limit = std::nullopt, .part_weight = 3}) == parent;
            }),
            "exit 0");
}

TEST(ConversionPlan, BudgetGrowsWithTheDrawing) {
  TestDrawing small;
  EXPECT_EQ(block_expansion_budget(small.doc), kBlockExpansionLimit);
  TestDrawing large;
  for (int i = 0; i < 70000; ++i) large.add(point(i));
  EXPECT_EQ(block_expansion_budget(large.doc), kBlockExpansionPerEntity * large.doc.entities.size());
  EXPECT_GT(block_expansion_budget(large.doc), kBlockExpansionLimit);
}

}  // namespace
}  // namespace tolvane
