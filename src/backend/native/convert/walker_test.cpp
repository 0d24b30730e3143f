/*
 * Tests walk_entity through the Walk fixture, which feeds each model-space entity of a TestDrawing
 * to walk_entity in list order with the model-space context at depth 0, sharing one tally and one
 * sink, and then reads the features back from the sink. The tests check feature ids (handle paths,
 * MINSERT [row,col] cells, "model-N" ids for handle 0), placed coordinates, inherited style and
 * block paths, and how each outcome is booked as converted, skipped or failed with its reason and
 * sample handles. The budget tests pass a limit to walk, which stores it in the tally before any
 * entity, and check that a spent budget fails a reference and withholds its attribute point.
 */
#include "walker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "entities/attributes.hpp"
#include "entities/dimension.hpp"
#include "entities/line.hpp"
#include "entities/point.hpp"
#include "entities/ray_xline.hpp"
#include "expansion_budget.hpp"
#include "style.hpp"
#include "test_drawing.hpp"

namespace tolvane {
namespace {

using namespace testing;
using quillmar::Color;
using quillmar::Handle;
using Strings = std::vector<std::string>;
constexpr double kPi = std::numbers::pi;

// One walk's state: the tally and the sink are shared by every model-space entity, so counts and
// budget use add up across the whole walk; features stays empty until walk reads the sink back.
struct Walk {
  ConversionTally tally;
  FeatureSink sink;
  std::vector<GeoJsonFeature> features;  // read back from the sink after the walk

  Strings ids() const {
    Strings out;
    for (const auto& f : features) out.push_back(feature_id_of(f));
    return out;
  }
  // Returns the first feature with that id; throwing makes a missing id fail the test rather than
  // read an invalid reference.
  const GeoJsonFeature& feature(const std::string& id) const {
    for (const auto& f : features) {
      if (feature_id_of(f) == id) return f;
    }
    throw std::logic_error("no feature " + id);
  }
  // Gives 0 for a type that was never booked, so a test can assert zero conversions without the
  // map holding an entry.
  std::uint64_t converted(const std::string& type) const {
    auto it = tally.converted.find(type);
    return it == tally.converted.end() ? 0 : it->second;
  }
};

// Walks model space the way the pipeline does.
Walk walk(const TestDrawing& d, std::uint64_t limit = kBlockExpansionLimit, ConvertOptions options = {}) {
  Walk w;
  // The limit is set before the first entity, so all references in this walk draw on one budget.
  w.tally.expansion_limit = limit;
  // The position advances only for resolved handles, so the "model-N" id of a handle-0 entity
  // counts resolved model-space entries; in HandleZeroIds the point after the line gets "model-1".
  std::uint64_t position = 0;
  for (Handle h : d.doc.block_records.get("*Model_Space")->entities) {
    const quillmar::Entity* e = d.doc.find_entity(h);
    if (e == nullptr) continue;
    walk_entity(d.doc, *e, position++, options, w.tally, w.sink, model_space_context(), 0);
  }
  w.features = read_features(w.sink);
  return w;
}

quillmar::Line line(Vector3D a, Vector3D b) {
  quillmar::Line l;
  l.start_point = a;
  l.end_point = b;
  return l;
}

quillmar::Point point(Vector3D at) {
  quillmar::Point p;
  p.location = at;
  return p;
}

quillmar::Insert insert(const std::string& block, Vector3D at = {}) { return quillmar::Insert(block, at); }

// The child ids are "reference/child", and the content is moved by the insertion point: the line
// (0,0)-(1,0) lands at (100,0)-(101,0); with no attributes the INSERT itself is not counted as
// converted.
TEST(Walker, InsertWithoutAttributesGivesOnlyItsContent) {
  TestDrawing d;
  d.block("DOOR");
  const Handle l1 = d.add(line({0, 0, 0}, {1, 0, 0}), "DOOR", 0x2A);
  d.add(line({0, 0, 0}, {0, 1, 0}), "DOOR", 0x2B);
  d.add(insert("DOOR", {100, 0, 0}), "*Model_Space", 0x1F);
  Walk w = walk(d);
  EXPECT_EQ(w.ids(), (Strings{"0x1F/0x2A", "0x1F/0x2B"}));
  EXPECT_EQ(positions(w.features[0]), (std::vector<std::pair<double, double>>{{100, 0}, {101, 0}}));
  EXPECT_EQ(string_property(w.features[0], "block_path"), "DOOR");
  EXPECT_EQ(string_property(w.features[0], "handle"), quillmar::format_hex(l1));
  EXPECT_EQ(w.converted("INSERT"), 0u);
  EXPECT_EQ(w.converted("LINE"), 2u);
  EXPECT_TRUE(w.tally.skipped.empty());
  EXPECT_TRUE(w.tally.failed.empty());
}

// Attribute values are keyed by tag in byte order, and of the two TAG1 values the later "A"
// replaces "first"; the point sits at the insertion point (10,20), and a rotation of pi/2 reads as
// 90 degrees.
TEST(Walker, InsertWithAttributesAlsoGivesItsPoint) {
  TestDrawing d;
  d.block("TAG");
  d.add(line({0, 0, 0}, {1, 0, 0}), "TAG");
  auto ins = insert("TAG", {10, 20, 0});
  ins.rotation = kPi / 2;
  ins.attributes = {quillmar::Attrib("TAG2", "B"), quillmar::Attrib("TAG1", "first"), quillmar::Attrib("TAG1", "A")};
  d.add(ins, "*Model_Space", 0x1F);
  Walk w = walk(d);
  ASSERT_EQ(w.features.size(), 2u);
  const GeoJsonFeature& p = w.feature("0x1F");
  EXPECT_EQ(positions(p), (std::vector<std::pair<double, double>>{{10, 20}}));
  EXPECT_EQ(string_property(p, "block_name"), "TAG");
  EXPECT_EQ(string_property(p, "entity_type"), "INSERT");
  EXPECT_DOUBLE_EQ(number_property(p, "rotation_deg"), 90);
  EXPECT_EQ(json_text(*property(p, "attributes")), R"({"TAG1":"A","TAG2":"B"})");  // byte order; the later TAG1 wins
  EXPECT_EQ(w.converted("INSERT"), 1u);
  EXPECT_EQ(property(p, "warnings"), nullptr);
}

TEST(Walker, InsertPointFeatureCases) {
  TestDrawing d;
  d.block("TAG");
  d.add(point({0, 0, 0}), "TAG");
  auto raised = insert("TAG", {10, 20, 5});
  raised.attributes = {quillmar::Attrib("A", "1")};
  // A NaN rotation still yields the attribute point with a null rotation_deg and a warning for the
  // dropped z of 5, while the block's point fails as non-finite.
  raised.rotation = std::nan("");
  d.add(raised, "*Model_Space", 0x10);
  // The same reference inside a block placed at (100, 0) with scale 2 and rotation 0.3.
  d.block("OUTER");
  auto inner = insert("TAG", {10, 20, 0});
  inner.rotation = kPi / 2;
  inner.attributes = {quillmar::Attrib("A", "1")};
  d.add(inner, "OUTER", 0x11);
  auto outer = insert("OUTER", {100, 0, 0});
  outer.scale = {2, 2, 2};
  outer.rotation = 0.3;
  d.add(outer, "*Model_Space", 0x12);
  // A MINSERT of 3 x 3 cells gives one point.
  auto grid = insert("TAG", {0, 0, 0});
  grid.column_count = grid.row_count = 3;
  grid.column_spacing = grid.row_spacing = 5;
  grid.attributes = {quillmar::Attrib("A", "1")};
  d.add(grid, "*Model_Space", 0x13);

  Walk w = walk(d);
  const GeoJsonFeature& r = w.feature("0x10");
  EXPECT_EQ(positions(r), (std::vector<std::pair<double, double>>{{10, 20}}));
  EXPECT_EQ(property(r, "rotation_deg")->is_null(), true);
  EXPECT_EQ(json_text(*property(r, "warnings")), R"x(["non-zero z coordinates dropped (output is 2D)"])x");

  const GeoJsonFeature& nested = w.feature("0x12/0x11");
  const auto pos = positions(nested).at(0);
  // The nested point is (10,20) turned by 0.3 rad, scaled by 2, then moved by (100,0); its
  // rotation_deg stays the inner reference's own 90 and does not include the outer 0.3.
  EXPECT_NEAR(pos.first, 100 + 2 * (10 * std::cos(0.3) - 20 * std::sin(0.3)), 1e-9);
  EXPECT_NEAR(pos.second, 2 * (10 * std::sin(0.3) + 20 * std::cos(0.3)), 1e-9);
  EXPECT_DOUBLE_EQ(number_property(nested, "rotation_deg"), 90);

  int grid_points = 0;
  for (const auto& f : w.features) grid_points += feature_id_of(f) == "0x13";
  EXPECT_EQ(grid_points, 1);
  // Three references carry attributes (0x10, 0x11, 0x13); OUTER has none. POINT counts the nested
  // content plus the 9 grid cells, while 0x10's content failed.
  EXPECT_EQ(w.converted("INSERT"), 3u);
  // The NaN rotation leaves the content of 0x10 nowhere (failed), but not its point.
  EXPECT_EQ(w.converted("POINT"), 1u + 9u);
  EXPECT_EQ(outcome_count(w.tally.failed, "POINT", "non-finite coordinates"), 1u);
}

TEST(Walker, MinsertCellsAndIds) {
  TestDrawing d;
  d.block("B");
  d.add(point({0, 0, 0}), "B", 0x2A);
  auto grid = insert("B");
  grid.row_count = 2;
  grid.column_count = 3;
  d.add(grid, "*Model_Space", 0x1F);
  // A 1x1 reference and a 0x0 one both give a single cell with no [row,col] suffix; only a grid of
  // more than one cell adds it, in row-major order as the 2x3 ids below show.
  struct Case {
    std::uint16_t rows, columns;
    Strings ids;
  };
  const Case shapes[] = {
      {1, 1, {"0x20/0x2A"}},
      {0, 0, {"0x20/0x2A"}},
      {1, 2, {"0x20[0,0]/0x2A", "0x20[0,1]/0x2A"}},
  };
  Walk w = walk(d);
  EXPECT_EQ(w.ids(), (Strings{"0x1F[0,0]/0x2A", "0x1F[0,1]/0x2A", "0x1F[0,2]/0x2A", "0x1F[1,0]/0x2A",
                              "0x1F[1,1]/0x2A", "0x1F[1,2]/0x2A"}));
  for (const auto& c : shapes) {
    TestDrawing e;
    e.block("B");
    e.add(point({0, 0, 0}), "B", 0x2A);
    auto ins = insert("B");
    ins.row_count = c.rows;
    ins.column_count = c.columns;
    e.add(ins, "*Model_Space", 0x20);
    EXPECT_EQ(walk(e).ids(), c.ids) << c.rows << "x" << c.columns;
  }
}

// The point on the base point (1,1) maps to the insertion point (5,5); the second column's offset
// of 10 is turned by 90 degrees to (0,10), giving (5,15), and is not multiplied by the scale of 3.
TEST(Walker, CellOffsetsTurnWithTheReferenceButDoNotScale) {
  TestDrawing d;
  d.block("B", {1, 1, 0});
  d.add(point({1, 1, 0}), "B", 0x2A);  // on the base point
  auto grid = insert("B", {5, 5, 0});
  grid.column_count = 2;
  grid.column_spacing = 10;
  grid.rotation = kPi / 2;
  grid.scale = {3, 3, 3};
  d.add(grid, "*Model_Space", 0x1F);
  Walk w = walk(d);
  const auto a = positions(w.feature("0x1F[0,0]/0x2A")).at(0);
  const auto b = positions(w.feature("0x1F[0,1]/0x2A")).at(0);
  EXPECT_NEAR(a.first, 5, 1e-12);
  EXPECT_NEAR(a.second, 5, 1e-12);
  EXPECT_NEAR(b.first, 5, 1e-12);
  EXPECT_NEAR(b.second, 15, 1e-12);
}

// Block names match regardless of case, so "LOOP" inside Loop is a recursion: the point before it
// is still emitted, and the failure is booked under the path 0x1F/0x2B with the name as the
// reference spells it.
TEST(Walker, RecursiveReferenceFailsAfterTheContentBeforeIt) {
  TestDrawing d;
  d.block("Loop");
  d.add(point({0, 0, 0}), "Loop", 0x2A);
  d.add(insert("LOOP"), "Loop", 0x2B);  // the same block, named in another case
  d.add(insert("Loop"), "*Model_Space", 0x1F);
  Walk w = walk(d);
  EXPECT_EQ(w.ids(), Strings{"0x1F/0x2A"});
  auto failed = w.tally.failed.to_entries();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].entity_type, "INSERT");
  EXPECT_EQ(failed[0].reason, "recursive reference to block LOOP");
  EXPECT_EQ(failed[0].sample_handles, Strings{"0x1F/0x2B"});
}

TEST(Walker, SeventeenNestedBlocks) {
  TestDrawing d;
  for (int level = 0; level <= 16; ++level) {
    const std::string name = "B" + std::to_string(level);
    d.block(name);
    d.add(point({static_cast<double>(level), 0, 0}), name);
    d.add(insert("B" + std::to_string(level + 1)), name);
  }
  d.block("B17");
  d.add(insert("B0"), "*Model_Space");
  Walk w = walk(d);
  EXPECT_EQ(w.converted("POINT"), 16u);  // B0 .. B15 are expanded
  EXPECT_EQ(outcome_count(w.tally.failed, "INSERT", "block nesting deeper than 16 levels"), 1u);
  EXPECT_EQ(w.tally.failed.to_entries().size(), 1u);
}

// A block handle that named no block record gives the "*U" name of the handle; a block that the
// drawing happens to call so is not the dimension's picture.
TEST(Walker, DimensionWhoseBlockRecordIsMissingIsSkipped) {
  // The block_record_missing flag marks the dimension as skipped even though a block named *U42
  // exists, and the expansion counter gives 0 for it.
  TestDrawing d;
  d.block("*U42");
  d.add(point({1, 1, 0}), "*U42", 0x2A);
  quillmar::Dimension dim(quillmar::DimensionLinear{});
  dim.block_name = "*U42";
  dim.block_record_missing = true;
  d.add(dim, "*Model_Space", 0x20);
  Walk w = walk(d);
  EXPECT_TRUE(w.features.empty());
  EXPECT_EQ(outcome_count(w.tally.skipped, "DIMENSION_LINEAR",
                          "dimension block *U42 is not in the drawing; the dimension picture lives only there"),
            1u);
  EXPECT_TRUE(w.tally.failed.to_entries().empty());
  EXPECT_EQ(BlockExpansionCounter(d.doc, kBlockExpansionLimit).count(dim), 0u);
}

// A reference to a missing block gives no attribute point even though it has an attribute; a
// dimension whose block is absent is skipped rather than failed.
TEST(Walker, MissingBlocksAndUnresolvedHandles) {
  TestDrawing d;
  auto missing = insert("NOPE");
  missing.attributes = {quillmar::Attrib("A", "1")};
  d.add(missing, "*Model_Space", 0x1F);
  quillmar::Dimension dim(quillmar::DimensionLinear{});
  dim.block_name = "*D7";
  d.add(dim, "*Model_Space", 0x20);
  d.block("HOLE");
  // HOLE owns handle 0x999, which names no entity, so the walk books it as UNRESOLVED under the
  // path 0x21/0x999.
  d.own("HOLE", 0x999);
  d.add(insert("HOLE"), "*Model_Space", 0x21);
  Walk w = walk(d);
  EXPECT_TRUE(w.features.empty());
  EXPECT_EQ(outcome_count(w.tally.failed, "INSERT", "references missing block definition NOPE"), 1u);
  EXPECT_EQ(outcome_count(w.tally.skipped, "DIMENSION_LINEAR",
                          "dimension block *D7 is not in the drawing; the dimension picture lives only there"),
            1u);
  auto failed = w.tally.failed.to_entries();
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[1].entity_type, "UNRESOLVED");
  EXPECT_EQ(failed[1].sample_handles, Strings{"0x21/0x999"});
}

// The same attribute definition is skipped as a template inside an INSERT's block, but converted
// inside a dimension block and at the top of model space.
TEST(Walker, AttributeDefinitions) {
  TestDrawing d;
  quillmar::AttDef def("ROOM", "", "101");
  d.block("WITH_DEF");
  d.add(def, "WITH_DEF", 0x2A);
  d.add(insert("WITH_DEF"), "*Model_Space", 0x1F);
  d.block("*D1");
  d.add(def, "*D1", 0x2B);
  quillmar::Dimension dim(quillmar::DimensionAligned{});
  dim.block_name = "*D1";
  d.add(dim, "*Model_Space", 0x20);
  d.add(def, "*Model_Space", 0x2C);
  Walk w = walk(d);
  EXPECT_EQ(w.ids(), (Strings{"0x20/0x2B", "0x2C"}));
  auto skipped = w.tally.skipped.to_entries();
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].entity_type, "ATTDEF");
  EXPECT_EQ(skipped[0].reason, "attribute definition template; values are read from the INSERT");
  EXPECT_EQ(skipped[0].sample_handles, Strings{"0x1F/0x2A"});
}

// The dimension names "*d2" and still finds block *D2; block_path keeps the dimension's spelling.
// The point on the base point (1,1) lands at the insertion point (10,0); the zero normal fails
// under the dimension's own type name.
TEST(Walker, DimensionBlockIsPlacedAtItsInsertionPoint) {
  TestDrawing d;
  d.block("*D2", {1, 1, 0});
  d.add(point({1, 1, 0}), "*D2", 0x2A);
  quillmar::Dimension dim(quillmar::DimensionRadius{});
  dim.block_name = "*d2";
  dim.insertion_point = {10, 0, 0};
  d.add(dim, "*Model_Space", 0x20);
  quillmar::Dimension bad(quillmar::DimensionRadius{});
  bad.block_name = "*D2";
  bad.normal = {0, 0, 0};
  d.add(bad, "*Model_Space", 0x21);
  Walk w = walk(d);
  EXPECT_EQ(positions(w.feature("0x20/0x2A")), (std::vector<std::pair<double, double>>{{10, 0}}));
  EXPECT_EQ(string_property(w.feature("0x20/0x2A"), "block_path"), "*d2");
  EXPECT_EQ(outcome_count(w.tally.failed, "DIMENSION_RADIUS", "zero or non-finite extrusion normal"), 1u);
}

// At the top, the handle-0 point is "model-1"; inside B the three unresolved handles take entry
// positions 0 to 2, so the handle-0 point there gets "model-3".
TEST(Walker, HandleZeroIds) {
  TestDrawing d;
  d.add(line({0, 0, 0}, {1, 0, 0}), "*Model_Space", 0x30);
  d.add(point({0, 0, 0}), "*Model_Space", Handle{0});
  d.block("B");
  d.own("B", 0x777);  // unresolved entries count for positions inside a block
  d.own("B", 0x778);
  d.own("B", 0x779);
  // The point is placed with handle 0 straight into the document and its handle index, and then
  // owned by B.
  quillmar::Point in_block = point({1, 1, 0});
  in_block.get_common_mut().handle = 0;
  d.doc.add_entity(quillmar::make_shared_entity(in_block));
  d.doc.entity_index[0] = d.doc.entities.size() - 1;
  d.own("B", 0);
  d.add(insert("B"), "*Model_Space", 0x1F);
  Walk w = walk(d);
  EXPECT_EQ(w.ids(), (Strings{"0x30", "model-1", "0x1F/model-3"}));
}

// A ByBlock colour takes the colour of the reference that places it, and ByBlock references pass
// on their own parent's colour: 0x2A under 0x2B under 0x1F gets 5. Layer-0 content takes the
// reference's layer WALLS and keeps "0" as source_layer; at model-space level ByBlock stays as
// written and no source_layer or block_path appears.
TEST(Walker, StyleIsHandedDownThroughBlockReferences) {
  TestDrawing d;
  d.layer("WALLS").color = Color::index(3);
  d.block("INNER");
  quillmar::Line byblock = line({0, 0, 0}, {1, 0, 0});
  byblock.get_common_mut().color = Color::by_block();
  d.add(byblock, "INNER", 0x2A);
  d.block("MIDDLE");
  auto middle = insert("INNER");
  middle.get_common_mut().color = Color::by_block();
  d.add(middle, "MIDDLE", 0x2B);
  auto top = insert("MIDDLE");
  top.get_common_mut().layer = "WALLS";
  top.get_common_mut().color = Color::index(5);
  d.add(top, "*Model_Space", 0x1F);
  auto red = insert("INNER");
  red.get_common_mut().layer = "WALLS";
  red.get_common_mut().color = Color::index(1);
  d.add(red, "*Model_Space", 0x1E);
  d.add(byblock, "*Model_Space", 0x1D);

  Walk w = walk(d);
  const GeoJsonFeature& deep = w.feature("0x1F/0x2B/0x2A");
  EXPECT_EQ(number_property(deep, "color_index"), 5);
  EXPECT_EQ(string_property(deep, "layer"), "WALLS");
  EXPECT_EQ(string_property(deep, "source_layer"), "0");
  EXPECT_EQ(string_property(deep, "block_path"), "MIDDLE/INNER");

  const GeoJsonFeature& one = w.feature("0x1E/0x2A");
  EXPECT_EQ(number_property(one, "color_index"), 1);
  EXPECT_EQ(string_property(one, "color_rgb"), "#FF0000");

  const GeoJsonFeature& at_top = w.feature("0x1D");
  EXPECT_EQ(string_property(at_top, "color"), "ByBlock");
  EXPECT_EQ(string_property(at_top, "layer"), "0");
  EXPECT_EQ(property(at_top, "source_layer"), nullptr);
  EXPECT_EQ(property(at_top, "block_path"), nullptr);
}

// Every cell of the 65535 x 65535 grid holds one skipped ray, so exactly kBlockExpansionLimit
// entities are expanded before the grid stops; the later reference 0x21 fails at once, while the
// model-space point 0x20 still converts.
TEST(Walker, ExpansionBudgetStopsAHugeMinsertQuickly) {
  TestDrawing d;
  d.block("B");
  d.add(quillmar::Ray({0, 0, 0}, {1, 0, 0}), "B");  // skipped: cheap to book
  auto grid = insert("B");
  grid.column_count = grid.row_count = 65535;
  grid.attributes = {quillmar::Attrib("A", "1")};
  d.add(grid, "*Model_Space", 0x1F);
  d.add(point({0, 0, 0}), "*Model_Space", 0x20);
  d.add(insert("B"), "*Model_Space", 0x21);  // past the budget: booked as failed
  Walk w = walk(d);
  EXPECT_TRUE(w.tally.expansion_limit_exceeded);
  EXPECT_EQ(w.tally.expanded_entities, kBlockExpansionLimit);
  EXPECT_EQ(outcome_count(w.tally.skipped, "RAY", "construction line has no finite extent; a RAY or XLINE is unbounded"),
            kBlockExpansionLimit);
  auto failed = w.tally.failed.to_entries();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].reason, "block expansion limit of 1000000 entities exceeded");
  EXPECT_EQ(failed[0].sample_handles, (Strings{"0x1F", "0x21"}));
  EXPECT_EQ(w.ids(), Strings{"0x20"});  // no attribute point for the stopped MINSERT
}

// With a limit of 5000, the bound on expanded_entities lets the count pass the limit by up to 50
// entries at each of 16 levels.
TEST(Walker, ExpansionBudgetBoundsExponentialFanOut) {
  // Each level inserts the next one 50 times: 50^16 entities if nothing stopped it.
  TestDrawing d;
  for (int level = 0; level < 16; ++level) {
    const std::string name = "L" + std::to_string(level);
    d.block(name);
    for (int i = 0; i < 50; ++i) d.add(insert("L" + std::to_string(level + 1)), name);
  }
  d.block("L16");
  d.add(line({0, 0, 0}, {1, 0, 0}), "L16");
  d.add(insert("L0"), "*Model_Space");
  Walk w = walk(d, 5000);
  EXPECT_TRUE(w.tally.expansion_limit_exceeded);
  EXPECT_LE(w.tally.expanded_entities, 5000u + 16u * 50u);
  EXPECT_GT(outcome_count(w.tally.failed, "INSERT", "block expansion limit of 5000 entities exceeded"), 0u);
}

// Ten one-point cells fit a budget of exactly 10; a budget of 9 gives 9 features and sets the
// exceeded flag.
TEST(Walker, UnderTheBudgetNothingChanges) {
  TestDrawing d;
  d.block("B");
  d.add(point({0, 0, 0}), "B");
  auto grid = insert("B");
  grid.column_count = 10;
  d.add(grid, "*Model_Space");
  Walk exact = walk(d, 10);
  EXPECT_FALSE(exact.tally.expansion_limit_exceeded);
  EXPECT_EQ(exact.features.size(), 10u);
  Walk short_by_one = walk(d, 9);
  EXPECT_TRUE(short_by_one.tally.expansion_limit_exceeded);
  EXPECT_EQ(short_by_one.features.size(), 9u);
}

}  // namespace
}  // namespace tolvane
