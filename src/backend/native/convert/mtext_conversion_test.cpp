/*
 * Tests the MTEXT path: first the formatting stripper against a table of inputs, then whole
 * conversions through convert_entity_by_type. Conversions are checked through the described
 * property list, the point geometry, the warnings and the failure reasons. Each conversion starts
 * from the mtext helper, a text at (1, 2, 0) with height 2.5, and changes only the fields under
 * test.
 */
#include "mtext_conversion.hpp"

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

// Reads the third property, which is text_rotation_deg in every converted MTEXT; a failed
// conversion or a null value throws instead of returning.
double rotation_of(const EntityConversion& c) {
  return std::get<double>(std::get<Converted>(c).properties.at(2).value.value);
}

quillmar::MText mtext(const char* contents) {
  quillmar::MText m;
  m.contents = contents;
  m.insertion_point = {1, 2, 0};
  m.text_height = 2.5;
  return m;
}

// Semicolon codes vanish together with their argument, or with the rest of the text when no ';'
// follows. Toggles such as \L vanish alone, and escapes and unknown codes keep just the character
// after the backslash.
TEST(StripMTextFormatting, Codes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"{\\fArial|b1|i0;Hello}", "Hello"},
      {"Line1\\PLine2", "Line1\nLine2"},
      {"A\\~B", "A B"},
      {"50\\%", "50%"},
      {"\\S1#2;", "1/2"},
      {"\\S1^2; apples", "1/2 apples"},
      {"\\S3/4", "3/4"},
      {"\\H2.5x;Big", "Big"},
      {"\\H2.5x", ""},
      {"\\A1;\\C3;\\Q15;\\T1.2;\\W0.8;\\c255;\\pxqc;x", "x"},
      {"\\\\P", "\\P"},
      {"\\{x\\}", "{x}"},
      {"end\\", "end"},
      {"\\Lunder\\l \\Oover\\o \\Kstrike\\k \\X", "under over strike "},
      {"\\U+00B0 \\N", "U+00B0 N"},
      {"\\\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // a non-ASCII letter after the backslash stays whole
      {"%%c50 \\5", "%%c50 5"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_mtext_formatting(c.in), c.out) << c.in;
}

// With every layout field at its default only the four fixed properties appear, and empty text
// still gets its own text property.
TEST(MTextBranch, PlainTextAtItsInsertionPoint) {
  auto c = convert_entity_by_type(mtext("plain"), {}, {});
  EXPECT_EQ(point_of(c), (Vector2D{1, 2}));
  EXPECT_EQ(describe(c), (Strings{"text=\"plain\"", "text_height=2.5", "text_rotation_deg=0.0", "text_style=\"Standard\""}));
  EXPECT_TRUE(std::get<Converted>(c).warnings.empty());

  auto empty = convert_entity_by_type(mtext(""), {}, {});
  EXPECT_EQ(describe(empty)[0], "text=\"\"");
  EXPECT_EQ(describe(empty).size(), 4u);
}

TEST(MTextBranch, LayoutProperties) {
  auto m = mtext("{\\fArial;Hi}\\PThere");
  m.style_name = "Notes";
  m.attachment = 5;
  m.drawing_direction = 5;
  m.rect_width = 0;
  m.line_spacing_factor = kNaN;
  m.line_spacing_style = 2;
  EXPECT_EQ(describe(convert_entity_by_type(m, {}, {})),
            (Strings{"text=\"Hi\\nThere\"", "text_height=2.5", "text_rotation_deg=0.0", "text_style=\"Notes\"",
                     "text_raw=\"{\\\\fArial;Hi}\\\\PThere\"", "text_attachment=\"middle-center\"",
                     "text_direction=\"by-style\"", "text_width=0.0", "text_line_spacing_factor=null",
                     "text_line_spacing_style=\"exactly\""}));

  // This second pass restores some defaults. Attachment 1 is omitted even though it has a name,
  // and a direction other than 1 or 5 reads top-to-bottom. A NaN width still differs from 10, so
  // it is written as null.
  m.attachment = 1;
  m.drawing_direction = 3;
  m.rect_width = kNaN;
  m.line_spacing_factor = 1.0;
  m.line_spacing_style = 1;
  EXPECT_EQ(describe(convert_entity_by_type(m, {}, {})),
            (Strings{"text=\"Hi\\nThere\"", "text_height=2.5", "text_rotation_deg=0.0", "text_style=\"Notes\"",
                     "text_raw=\"{\\\\fArial;Hi}\\\\PThere\"", "text_direction=\"top-to-bottom\"", "text_width=null"}));
}

// Column keys come out in byte order. A NaN gutter or height becomes null, a negative count passes
// through, an unknown type is written as its number, and type 0 drops the object.
TEST(MTextBranch, Columns) {
  auto m = mtext("c");
  m.column_type = 1;
  m.column_count = 3;
  m.column_width = 20;
  m.column_gutter = 2;
  EXPECT_EQ(describe(convert_entity_by_type(m, {}, {})).back(),
            "text_columns={\"count\":3,\"gutter\":2.0,\"type\":\"static\",\"width\":20.0}");

  m.column_type = 2;
  m.column_count = -1;
  m.column_gutter = kNaN;
  m.column_flow_reversed = true;
  m.column_auto_height = true;
  m.column_heights = {5, kNaN};
  EXPECT_EQ(describe(convert_entity_by_type(m, {}, {})).back(),
            "text_columns={\"auto_height\":true,\"count\":-1,\"flow_reversed\":true,\"gutter\":null,"
            "\"heights\":[5.0,null],\"type\":\"dynamic\",\"width\":20.0}");

  m.column_type = 7;
  EXPECT_NE(describe(convert_entity_by_type(m, {}, {})).back().find("\"type\":7"), std::string::npos);
  m.column_type = 0;
  EXPECT_EQ(describe(convert_entity_by_type(m, {}, {})).size(), 4u);
}

TEST(MTextBranch, RotationAtTopLevelAndInsideABlock) {
  auto m = mtext("r");
  m.rotation = 4;
  InsertContext inside;
  inside.block_path = {"B"};
  EXPECT_NEAR(rotation_of(convert_entity_by_type(m, {}, {})), 229.1831180523293, 1e-9);
  EXPECT_NEAR(rotation_of(convert_entity_by_type(m, {}, inside)), 229.1831180523293, 1e-9);
  m.rotation = -1;
  EXPECT_NEAR(rotation_of(convert_entity_by_type(m, {}, {})), -57.29577951308232, 1e-12);
  // Only inside a block does -1 radian wrap to 302.70 degrees, which is 360 minus 57.30. At top
  // level, and for 4 radians in either place, the plain conversion stands.
  EXPECT_NEAR(rotation_of(convert_entity_by_type(m, {}, inside)), 302.7042204869177, 1e-9);

  // A block turned a quarter counter-clockwise turns the text with it.
  inside.transform.linear = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  m.rotation = 0;
  EXPECT_NEAR(rotation_of(convert_entity_by_type(m, {}, inside)), 90.0, 1e-9);
}

// A z of 5 survives the translation and earns the z-dropped warning, while 1e-12 does not. A NaN
// input and an x scaled past the largest double both fail with the same reason.
TEST(MTextBranch, PlacementFailuresAndZNote) {
  auto m = mtext("p");
  m.normal = {0, 0, 0};  // not read: MTEXT has no object coordinate system
  m.insertion_point = {1, 2, 5};
  InsertContext moved;
  moved.transform.translation = {10, 20, 0};
  auto c = std::get<Converted>(convert_entity_by_type(m, {}, moved));
  EXPECT_EQ(std::get<PointGeometry>(c.geometry).position, (Vector2D{11, 22}));
  EXPECT_EQ(c.warnings, Strings{kZDroppedWarning});

  m.insertion_point.z = 1e-12;
  EXPECT_TRUE(std::get<Converted>(convert_entity_by_type(m, {}, {})).warnings.empty());

  m.insertion_point.y = kNaN;
  EXPECT_EQ(std::get<Failed>(convert_entity_by_type(m, {}, {})).reason, "non-finite coordinates");
  m.insertion_point = {1e308, 0, 0};
  moved.transform.linear[0] = 10;  // maps x past the largest float
  EXPECT_EQ(std::get<Failed>(convert_entity_by_type(m, {}, moved)).reason, "non-finite coordinates");
}

}  // namespace
}  // namespace tolvane
