/*
 * Checks the style resolution functions and their property output against hand-built drawings.
 * Layers are set up through TestDrawing, and InsertContext values play the part of top level or
 * inside a block reference. Each property list is rendered by describe as ordered key=value text,
 * so one comparison checks values, key names and order together. Table-driven cases cover the
 * colour kinds and line weights. Further tests cover the converted record's layer and block path,
 * the z-drop threshold and a few palette values.
 */
#include "geojson.hpp"
#include "style.hpp"

#include <gtest/gtest.h>

#include "entities/line.hpp"
#include "test_drawing.hpp"

namespace tolvane {
namespace {

using quillmar::Color;
using quillmar::LineWeight;
using testing::TestDrawing;

// The properties as "key=value" texts in order, for compact comparisons.
std::vector<std::string> describe(const std::vector<PropertyEntry>& props) {
  std::vector<std::string> out;
  for (const auto& p : props) {
    // json_text renders strings with their quotes and numbers bare, which is why expectations read
    // color="ByLayer" but color_index=7.
    out.push_back(std::string(p.key) + "=" + json_text(p.value));
  }
  return out;
}

std::vector<PropertyEntry> style_of(const quillmar::Document& doc, const quillmar::EntityCommon& common,
                                    std::string_view layer, const InsertContext& context) {
  std::vector<PropertyEntry> out;
  // Starting from an empty vector means expectations see only the style entries.
  build_style_properties(out, doc, common, layer, context);
  return out;
}

using Strings = std::vector<std::string>;

TEST(Style, EffectiveLayerTakesTheInheritedLayerOnlyForLayerZero) {
  InsertContext top;
  InsertContext inside;
  inside.layer = "WALLS";
  // "00" and "" show that only the exact name "0" is replaced. `top` has no layer, so every name
  // stays unchanged there.
  for (const std::string name : {"0", "00", "", "Doors"}) {
    EXPECT_EQ(resolve_effective_layer(name, top), name);
    EXPECT_EQ(resolve_effective_layer(name, inside), name == "0" ? "WALLS" : name);
  }
}

TEST(Style, ColourResolution) {
  TestDrawing d;
  d.layer("RED").color = Color::index(7);
  d.layer("TRUE").color = Color::rgb(0x12, 0xAB, 0x05);
  d.layer("NONE").color = Color::none();
  InsertContext top;
  InsertContext inherited;
  // An inherited index colour 1 with a zeroed rgb triple, as build_style_properties receives it
  // from an enclosing reference.
  inherited.color = InheritedColor{false, 1, {0, 0, 0}};

  struct Case {
    const char* name;
    Color color;
    const char* layer;
    const InsertContext* context;
    Strings expected_color;
  };
  // Each expected list holds only the colour entries; the loop appends the linetype entry that
  // always follows.
  const Case cases[] = {
      {"bylayer index 7", Color::by_layer(), "RED", &top, {"color_index=7", "color_rgb=\"#FFFFFF\""}},
      {"bylayer missing layer", Color::by_layer(), "MISSING", &top, {"color=\"ByLayer\""}},
      {"bylayer layer without colour", Color::by_layer(), "NONE", &top, {"color=\"ByLayer\""}},
      {"bylayer true colour layer", Color::by_layer(), "TRUE", &top, {"color_rgb=\"#12AB05\""}},
      {"true colour", Color::rgb(0x12, 0xAB, 0x05), "0", &top, {"color_rgb=\"#12AB05\""}},
      {"none", Color::none(), "0", &top, {"color=\"None\""}},
      {"byblock at top", Color::by_block(), "0", &top, {"color=\"ByBlock\""}},
      {"byblock inherited", Color::by_block(), "0", &inherited, {"color_index=1", "color_rgb=\"#FF0000\""}},
      {"index 0 has no rgb", Color::index(0), "0", &top, {"color_index=0"}},
      {"index 250", Color::index(250), "0", &top, {"color_index=250", "color_rgb=\"#333333\""}},
  };
  for (const auto& c : cases) {
    quillmar::EntityCommon common;
    common.color = c.color;
    common.linetype = "Continuous";
    // The default weight resolves to nothing, so no lineweight_mm entry follows the linetype.
    common.line_weight = LineWeight::default_weight();
    Strings expected = c.expected_color;
    expected.push_back("linetype=\"Continuous\"");
    EXPECT_EQ(describe(style_of(d.doc, common, c.layer, *c.context)), expected) << c.name;
  }
}

TEST(Style, LinetypeResolution) {
  TestDrawing d;
  d.layer("DASHES").linetype = "DASHED";
  InsertContext top;
  InsertContext inside;
  inside.linetype = "HIDDEN";
  // The lower-case "bylayer" here and the upper-case "BYBLOCK" below exercise the case-insensitive
  // matching.
  EXPECT_EQ(resolve_effective_linetype(d.doc, "bylayer", "DASHES", top), "DASHED");
  EXPECT_EQ(resolve_effective_linetype(d.doc, "", "DASHES", top), "DASHED");
  EXPECT_EQ(resolve_effective_linetype(d.doc, "ByLayer", "MISSING", top), std::nullopt);
  EXPECT_EQ(resolve_effective_linetype(d.doc, "Center", "DASHES", top), "Center");
  EXPECT_EQ(resolve_effective_linetype(d.doc, "BYBLOCK", "DASHES", top), std::nullopt);
  EXPECT_EQ(resolve_effective_linetype(d.doc, "ByBlock", "DASHES", inside), "HIDDEN");

  quillmar::EntityCommon common;
  common.color = Color::index(3);
  common.line_weight = LineWeight::default_weight();
  common.linetype = "ByBlock";
  // back() is the linetype entry, since the default weight adds nothing after it. An unresolved
  // ByBlock is printed as "ByBlock".
  EXPECT_EQ(describe(style_of(d.doc, common, "DASHES", top)).back(), "linetype=\"ByBlock\"");
  common.linetype = "ByLayer";
  // A ByLayer linetype on a missing layer is also printed as "ByBlock".
  EXPECT_EQ(describe(style_of(d.doc, common, "MISSING", top)).back(), "linetype=\"ByBlock\"");
}

TEST(Style, LineWeight) {
  TestDrawing d;
  // A stored 50 is expected to resolve to 0.5 mm for ByLayer entities on this layer.
  d.layer("THICK").line_weight = LineWeight::of(50);
  d.layer("DEFAULT").line_weight = LineWeight::default_weight();
  InsertContext top;
  InsertContext inside;
  inside.lineweight_mm = 0.35;
  struct Case {
    LineWeight weight;
    const char* layer;
    const InsertContext* context;
    std::optional<double> mm;
  };
  const Case cases[] = {
      {LineWeight::of(0), "0", &top, 0.0},
      {LineWeight::of(211), "0", &top, 2.11},
      {LineWeight::of(-3), "0", &top, std::nullopt},
      {LineWeight::default_weight(), "0", &top, std::nullopt},
      {LineWeight::by_layer(), "THICK", &top, 0.5},
      {LineWeight::by_layer(), "DEFAULT", &top, std::nullopt},
      {LineWeight::by_layer(), "MISSING", &top, std::nullopt},
      {LineWeight::by_block(), "0", &top, std::nullopt},
      {LineWeight::by_block(), "0", &inside, 0.35},
  };
  for (const auto& c : cases) {
    quillmar::EntityCommon common;
    // The None colour and the linetype "X" give exactly two entries, so a resolved weight appears
    // as a third entry at index 2.
    common.color = Color::none();
    common.linetype = "X";
    common.line_weight = c.weight;
    Strings props = describe(style_of(d.doc, common, c.layer, *c.context));
    if (c.mm) {
      ASSERT_EQ(props.size(), 3u);
      // json_float_text formats the expected value the same way the converter's float output does.
      EXPECT_EQ(props[2], "lineweight_mm=" + json_float_text(*c.mm));
    } else {
      // On failure, this prints the unexpected last entry.
      EXPECT_EQ(props.size(), 2u) << props.back();
    }
  }
}

TEST(Style, ConvertedEntityRecord) {
  quillmar::Line line;
  // The line's layer is left at its default, which the first record is expected to report as
  // source_layer "0".
  line.get_common_mut().handle = 255;
  InsertContext inside;
  inside.layer = "WALLS";
  inside.block_path = {"DOOR"};
  // The record copies block_path_text, not the block_path list.
  inside.block_path_text = "DOOR";
  ConvertedEntity e = build_converted_entity(line, "0x1/0xFF", "LINE", PointGeometry{}, {}, {}, inside);
  EXPECT_EQ(e.handle, 0xFFu);
  EXPECT_EQ(e.layer, "WALLS");
  EXPECT_EQ(e.source_layer, "0");
  EXPECT_EQ(e.block_path, "DOOR");

  // An empty context leaves layer "0" in place, sets no source_layer and gives an empty block
  // path.
  ConvertedEntity top = build_converted_entity(line, "0xFF", "LINE", PointGeometry{}, {}, {}, InsertContext{});
  EXPECT_EQ(top.layer, "0");
  EXPECT_FALSE(top.source_layer.has_value());
  EXPECT_EQ(top.block_path, "");
}

TEST(Style, ZDroppedWarningIsStrictlyAboveTheThreshold) {
  Strings w;
  // Exactly 1e-9 is not strictly above the threshold, so no warning is added.
  warn_z_dropped(w, 1e-9);
  EXPECT_TRUE(w.empty());
  // NaN fails the comparison, so it adds nothing either.
  warn_z_dropped(w, std::nan(""));
  EXPECT_TRUE(w.empty());
  warn_z_dropped(w, 2e-9);
  EXPECT_EQ(w, Strings{kZDroppedWarning});
}

TEST(Style, PaletteSpotChecks) {
  // Fixed palette values at a few points across the index range, up to the top index 255.
  EXPECT_EQ(palette_rgb(1), 0xFF0000u);
  EXPECT_EQ(palette_rgb(8), 0x808080u);
  EXPECT_EQ(palette_rgb(137), 0x264C4Cu);
  EXPECT_EQ(palette_rgb(255), 0xFFFFFFu);
}

}  // namespace
}  // namespace tolvane
