/*
 * Checks ATTRIB and ATTDEF through their shared attribute base: the defaults, the two invisibility
 * sources, the size estimate taken from the value, OCS translation of both alignment points,
 * transforms that keep the oblique angle's sign where Text flips it, the owned MText that geometry
 * leaves alone, and the line count of values. Each test builds an entity directly. The generic
 * operations such as mirror_x, scale_xyz, rotate and scale are checked only by what they leave in
 * the fields.
 */
#include "entities/attributes.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "entities/text.hpp"
#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

TEST(Attributes, Defaults) {
  const Attrib a("TAG", "value");
  EXPECT_EQ(a.tag, "TAG");
  EXPECT_EQ(a.value, "value");
  EXPECT_EQ(a.style_name, "Standard");
  EXPECT_EQ(a.insertion_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(a.alignment_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(a.height, 2.5);
  EXPECT_EQ(a.rotation, 0.0);
  EXPECT_EQ(a.width_factor, 1.0);
  EXPECT_EQ(a.oblique_angle, 0.0);
  EXPECT_EQ(a.normal, (Vector3D{0, 0, 1}));
  EXPECT_FALSE(a.mtext.has_value());
  // The six flag booleans are tested in one expression, so a failure here does not say which flag
  // was set.
  EXPECT_FALSE(a.invisible || a.constant || a.verify || a.preset || a.flag_bit_4 || a.flag_bit_7);
  EXPECT_EQ(a.generation_flags + a.field_length, 0);
  EXPECT_EQ(a.line_count, 1);
  EXPECT_FALSE(a.is_multiline || a.lock_position);
  EXPECT_EQ(a.vertical_alignment + a.attribute_type + a.horizontal_alignment, 0);
  EXPECT_EQ(a.get_type_name(), "ATTRIB");

  const AttDef d("TAG", "Enter a value", "default");
  EXPECT_EQ(d.tag, "TAG");
  EXPECT_EQ(d.prompt, "Enter a value");
  EXPECT_EQ(d.value, "default");
  EXPECT_EQ(d.height, 2.5);
  EXPECT_EQ(d.get_type_name(), "ATTDEF");
  EXPECT_EQ(d.kind(), EntityKind::AttDef);
}

TEST(Attributes, InvisibleWhenEitherFlagIsSet) {
  Attrib a("T", "v");
  EXPECT_FALSE(a.is_invisible());
  a.invisible = true;
  EXPECT_TRUE(a.is_invisible());
  // The attribute's own flag is still true, so clearing the common flag leaves the attribute
  // hidden: is_invisible ORs the two.
  a.set_invisible(false);  // writes the common flag only
  EXPECT_TRUE(a.is_invisible());
  a.invisible = false;
  a.set_invisible(true);
  EXPECT_TRUE(a.is_invisible());
  // Only the lowest bit of the common flag byte counts.
  a.get_common_mut().invisible = 2;
  // A common byte of 2 has bit 0 clear, and the own flag is false, so neither source hides the
  // attribute.
  EXPECT_FALSE(a.is_invisible());

  AttDef d("T", "p", "v");
  d.invisible = true;
  // Going through as_interface checks that virtual dispatch reaches the attribute override for a
  // definition too.
  EXPECT_TRUE(d.as_interface().is_invisible());
}

TEST(Attributes, BoundingBoxMeasuresTheValue) {
  Attrib a("LONG TAG", "ab");
  // The value "ab" is 2 bytes, so the width is 0.6 × 2.5 × 2 = 3 and the height is 2.5, measured
  // from the insertion point; the longer tag plays no part.
  EXPECT_EQ(a.get_bounding_box(), (BoundingBox{{0, 0, 0}, {3, 2.5, 0}}));
  const AttDef d("A VERY LONG TAG", "AN EVEN LONGER PROMPT", "ab");
  // Neither the tag nor the prompt of a definition is measured: only the value sets the width.
  EXPECT_EQ(d.get_bounding_box(), (BoundingBox{{0, 0, 0}, {3, 2.5, 0}}));
  a.normal = {0, 0, -1};
  a.insertion_point = {1, 0, 0};
  // For normal (0,0,-1) the OCS X axis is world -X, so OCS point (1,0,0) sits at world x = -1 and
  // the 3-wide box runs back to x = -4.
  expect_near(a.get_bounding_box(), {{-4, 0, 0}, {-1, 2.5, 0}});
}

TEST(Attributes, TranslateMovesBothPointsAlways) {
  Attrib a("T", "v");
  // Under the default normal the OCS is world, so both points move by exactly the offset.
  a.translate({1, 2, 3});
  EXPECT_EQ(a.insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(a.alignment_point, (Vector3D{1, 2, 3}));
  a.normal = {0, 0, -1};
  // Under normal (0,0,-1) the OCS axes are world -X, Y and -Z. The world offset (1,0,1) therefore
  // reads (-1,0,-1), and (1,2,3) becomes (0,2,2).
  a.translate_in_ocs({1, 0, 1});
  EXPECT_EQ(a.insertion_point, (Vector3D{0, 2, 2}));
  EXPECT_EQ(a.alignment_point, (Vector3D{0, 2, 2}));
}

TEST(Attributes, TransformLikeTextWithoutTheMirrorFixup) {
  Attrib a("T", "v");
  a.oblique_angle = 0.2;
  a.alignment_point = {1, 0, 0};
  // The alignment point's x is negated and rotation 0 turns into π, yet the oblique angle keeps
  // its sign.
  a.mirror_x();
  EXPECT_EQ(a.oblique_angle, 0.2);
  EXPECT_EQ(a.alignment_point, (Vector3D{-1, 0, 0}));
  EXPECT_NEAR(a.rotation, std::numbers::pi, 1e-12);
  Text t;
  t.oblique_angle = 0.2;
  // A Text given the same mirror negates its oblique angle; that fix-up is the one the attribute
  // skips.
  t.mirror_x();
  EXPECT_EQ(t.oblique_angle, -0.2);

  AttDef d("T", "p", "v");
  d.insertion_point = {1, 2, 3};
  // Only x is scaled, by 3, so the height 2.5 follows the x factor to 7.5.
  d.scale_xyz({3, 1, 1});
  EXPECT_EQ(d.height, 7.5);
  EXPECT_EQ(d.insertion_point, (Vector3D{3, 2, 3}));
  // In the OCS of the new normal (1,0,0) the axes are world Y, world Z and world X. The rotated
  // point therefore reads (2, -3, 3).
  d.rotate({0, 1, 0}, std::numbers::pi / 2);
  expect_near(d.normal, {1, 0, 0});
  expect_near(d.insertion_point, {2, -3, 3});  // world (3, 2, -3)
}

TEST(Attributes, TheOwnedMTextStaysWhereItIs) {
  Attrib a("T", "line\\Pline");
  MText m;
  m.insertion_point = {1, 1, 0};
  m.text_height = 2;
  a.mtext = m;
  // The attribute's height goes from 2.5 to 5, while the MText keeps its own insertion point and
  // text height through both calls.
  a.scale(2);
  a.translate({5, 5, 5});
  EXPECT_EQ(a.height, 5.0);
  EXPECT_EQ(a.mtext->insertion_point, (Vector3D{1, 1, 0}));
  EXPECT_EQ(a.mtext->text_height, 2.0);

  // A copy of the entity owns its own MText.
  SharedEntity copy = a.clone();
  // Writing the clone's contents leaves the original's contents as they were, because the optional
  // MText is held by value.
  copy->as<Attrib>().mtext->contents = "changed";
  EXPECT_EQ(a.mtext->contents, "");
}

TEST(Attributes, LineCount) {
  struct Case {
    const char* value;
    std::uint16_t lines;
  };
  // The literal "\\\\P" holds two backslashes and P and still contains one "\P", so it gives 2
  // lines. Lower-case "\p" does not count, and the empty value has 1 line.
  const Case cases[] = {{"", 1}, {"one", 1}, {"\\P", 2}, {"a\\Pb\\Pc", 3}, {"\\\\P", 2}, {"\\P\\P", 3}, {"\\p", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(attribute_line_count(c.value), c.lines);
  }
}

}  // namespace
}  // namespace quillmar
