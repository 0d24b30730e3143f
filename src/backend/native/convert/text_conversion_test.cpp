/*
 * Checks the TEXT and ATTDEF conversions through `convert_entity_by_type` with default options and
 * a top-level context, except where a block path is set. `describe` lists the properties as
 * key=value strings in the order they were pushed. The tests therefore pin that order as well as
 * the values, and several pick a property by index.
 */
#include "text_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "geojson.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;

// A minimal TEXT at (1, 2, 0) with height 2.5. Every other field keeps its default, which the
// expectations show as rotation 0 and style Standard.
quillmar::Text text(const char* value) {
  quillmar::Text t;
  t.value = value;
  t.insertion_point = {1, 2, 0};
  t.height = 2.5;
  return t;
}

TEST(TextBranch, PlainTextAtItsInsertionPoint) {
  auto c = convert_entity_by_type(text("Hi"), {}, {});
  EXPECT_EQ(point_of(c), (Vector2D{1, 2}));
  EXPECT_EQ(describe(c), (Strings{"text=\"Hi\"", "text_height=2.5", "text_rotation_deg=0.0", "text_style=\"Standard\""}));
}

// Index 4 is the first optional property after the four fixed ones, and index 5 follows it.
TEST(TextBranch, AnchorRules) {
  auto centred = text("C");
  centred.horizontal_alignment = 1;
  centred.alignment_point = Vector3D{5, 6, 0};
  auto c = convert_entity_by_type(centred, {}, {});
  EXPECT_EQ(point_of(c), (Vector2D{5, 6}));
  EXPECT_EQ(describe(c)[4], "text_h_align=\"center\"");
  EXPECT_EQ(describe(c)[5], "text_anchor=\"alignment\"");

  // Without the alignment point the insertion point is the anchor, even though the text is
  // centred.
  centred.alignment_point.reset();
  auto no_point = convert_entity_by_type(centred, {}, {});
  EXPECT_EQ(point_of(no_point), (Vector2D{1, 2}));
  EXPECT_EQ(describe(no_point)[5], "text_anchor=\"insertion\"");

  // An alignment point alone does not make the text aligned, so the anchor stays at the insertion
  // point but is still named.
  auto unaligned = text("U");
  unaligned.alignment_point = Vector3D{5, 6, 0};
  auto u = convert_entity_by_type(unaligned, {}, {});
  EXPECT_EQ(point_of(u), (Vector2D{1, 2}));
  EXPECT_EQ(describe(u).back(), "text_anchor=\"insertion\"");

  auto top = text("T");
  top.vertical_alignment = 3;
  top.alignment_point = Vector3D{0, 0, 0};
  EXPECT_EQ(describe(convert_entity_by_type(top, {}, {}))[4], "text_v_align=\"top\"");
}

TEST(TextBranch, OptionalLayoutProperties) {
  auto t = text("x");
  t.width_factor = kNaN;
  t.oblique_angle = 0.5;
  // 6 sets bits 2 and 4, giving both mirror properties; the NaN width factor comes out as null.
  t.generation_flags = 6;
  EXPECT_EQ(describe(convert_entity_by_type(t, {}, {})),
            (Strings{"text=\"x\"", "text_height=2.5", "text_rotation_deg=0.0", "text_style=\"Standard\"",
                     "text_width_factor=null", "text_oblique_deg=28.64788975654116", "text_mirrored_x=true",
                     "text_mirrored_y=true"}));
  t.width_factor = 1.0;
  t.oblique_angle = 0;
  // Flag 1 alone, width factor 1 and angle 0 add nothing, leaving only the four fixed properties.
  t.generation_flags = 1;
  EXPECT_EQ(describe(convert_entity_by_type(t, {}, {})).size(), 4u);
}

TEST(TextBranch, RotationAtTopLevelAndInsideABlock) {
  auto t = text("r");
  t.rotation = -1;
  const auto top = describe(convert_entity_by_type(t, {}, {}));
  EXPECT_EQ(top[2], "text_rotation_deg=-57.29577951308232");
  // A non-empty block path switches to the turned direction: with the context's default transform,
  // -1 radian comes out wrapped into [0, 360).
  InsertContext inside;
  inside.block_path = {"B"};
  auto in_block = std::get<Converted>(convert_entity_by_type(t, {}, inside));
  EXPECT_NEAR(std::get<double>(in_block.properties[2].value.value), 360 - 57.29577951308232, 1e-9);

  // Back at the top level a large angle stays unwrapped.
  t.rotation = 7;
  EXPECT_NEAR(std::get<double>(std::get<Converted>(convert_entity_by_type(t, {}, {})).properties[2].value.value),
              401.07045659157626, 1e-9);
  t.rotation = kNaN;
  EXPECT_EQ(describe(convert_entity_by_type(t, {}, {}))[2], "text_rotation_deg=null");
}

TEST(TextBranch, FailuresAndZNote) {
  auto t = text("f");
  t.normal = {0, 0, 0};
  // The zero normal is still set when x turns NaN, so the second case shows that the coordinates
  // are checked first.
  EXPECT_EQ(reason_of(convert_entity_by_type(t, {}, {})), "failed: zero or non-finite extrusion normal");
  t.insertion_point.x = kNaN;
  EXPECT_EQ(reason_of(convert_entity_by_type(t, {}, {})), "failed: non-finite coordinates");

  auto raised = text("z");
  // The z is dropped either way; only the larger value is reported.
  raised.insertion_point.z = 1e-6;
  EXPECT_EQ(std::get<Converted>(convert_entity_by_type(raised, {}, {})).warnings, Strings{kZDroppedWarning});
  raised.insertion_point.z = 1e-10;
  EXPECT_TRUE(std::get<Converted>(convert_entity_by_type(raised, {}, {})).warnings.empty());
}

TEST(AttDefBranch, PropertiesAndAnchor) {
  quillmar::AttDef a("ROOM", "", "101");
  a.insertion_point = {3, 4, 0};
  // This origin alignment point is not used while both alignment codes are 0.
  a.alignment_point = {0, 0, 0};
  auto plain = convert_entity_by_type(a, {}, {});
  EXPECT_EQ(point_of(plain), (Vector2D{3, 4}));
  EXPECT_EQ(describe(plain), (Strings{"text=\"ROOM\"", "attribute_tag=\"ROOM\"", "attribute_default=\"101\"",
                                      "text_height=2.5", "text_rotation_deg=0.0", "text_style=\"Standard\""}));

  a.prompt = "Room number?";
  a.horizontal_alignment = 4;
  a.invisible = true;
  a.constant = true;
  auto aligned = convert_entity_by_type(a, {}, {});
  EXPECT_EQ(point_of(aligned), (Vector2D{0, 0}));  // the alignment point, even at the origin
  EXPECT_EQ(describe(aligned),
            (Strings{"text=\"ROOM\"", "attribute_tag=\"ROOM\"", "attribute_default=\"101\"", "text_height=2.5",
                     "text_rotation_deg=0.0", "text_style=\"Standard\"", "attribute_prompt=\"Room number?\"",
                     "text_h_align=\"middle\"", "text_anchor=\"alignment\"", "attribute_invisible=true",
                     "attribute_constant=true"}));
}

}  // namespace
}  // namespace tolvane
