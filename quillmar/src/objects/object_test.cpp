/*
 * Unit tests pinning the default values of the standard object constructors, the unit-scale
 * tolerance of Scale::make, and the variant-wide accessors of object.hpp.
 */
#include "objects/object.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace quillmar {
namespace {

TEST(Scale, UnitScaleFlagWithinTolerance) {
  struct Case {
    double paper;
    double drawing;
    bool unit;
  };
  // The cases bracket the tolerance: a drawing value 1e-12 above the paper value still counts as
  // unit scale, 2e-10 above does not, and equal zeros count as unit.
  const Case cases[] = {{1.0, 2.0, false}, {1.0, 1.0 + 1e-12, true}, {1.0, 1.0 + 2e-10, false}, {0.0, 0.0, true}};
  for (const auto& c : cases) {
    // Every case reuses the name "1:2", so the flag follows the two numbers, not the name.
    const Scale s = Scale::make("1:2", c.paper, c.drawing);
    EXPECT_EQ(s.is_unit_scale, c.unit) << c.paper << " " << c.drawing;
    EXPECT_FALSE(s.second_flag);
    EXPECT_EQ(s.handle, 0u);
    EXPECT_EQ(s.owner_handle, 0u);
  }
}

TEST(StandardObjects, Constructors) {
  const MLineStyle standard = MLineStyle::standard();
  EXPECT_EQ(standard.name, "Standard");
  EXPECT_EQ(standard.description, "");
  EXPECT_EQ(standard.start_angle, std::numbers::pi / 2);
  EXPECT_EQ(standard.end_angle, std::numbers::pi / 2);
  EXPECT_EQ(standard.fill_color, Color::by_layer());
  ASSERT_EQ(standard.elements.size(), 2u);
  EXPECT_EQ(standard.elements[0].offset, 0.5);
  EXPECT_EQ(standard.elements[1].offset, -0.5);
  for (const auto& e : standard.elements) {
    EXPECT_EQ(e.linetype, "BYLAYER");
    EXPECT_EQ(e.color, Color::by_layer());
  }

  const TableStyle table = TableStyle::make("T");
  EXPECT_EQ(table.horizontal_margin, 0.06);
  EXPECT_EQ(table.vertical_margin, 0.06);
  // A table style starts with an unset handle, unlike Scale, whose handle the first test expects
  // to be 0.
  EXPECT_EQ(table.handle, kUnsetHandle);
  // Row 0 differs from rows 1 and 2 in text height and alignment; the loop below checks what all
  // three rows share.
  EXPECT_EQ(table.row_styles[0].text_height, 0.18);
  EXPECT_EQ(table.row_styles[0].alignment, 5);
  for (int i : {1, 2}) {
    EXPECT_EQ(table.row_styles[i].text_height, 0.25);
    EXPECT_EQ(table.row_styles[i].alignment, 2);
  }
  for (const auto& row : table.row_styles) {
    EXPECT_EQ(row.text_style_name, "Standard");
    EXPECT_FALSE(row.text_style_handle.has_value());
    EXPECT_EQ(row.fill_color, Color::index(7));
    EXPECT_EQ(row.data_type, 512);
    for (const auto& border : row.borders) {
      EXPECT_EQ(border.line_weight, LineWeight::by_block());
      EXPECT_EQ(border.color, Color::by_block());
      EXPECT_EQ(border.line_kind, 1);
      EXPECT_EQ(border.invisible, 0);
    }
  }

  const DictionaryVar var = DictionaryVar::make("1:50");
  EXPECT_EQ(var.value, "1:50");
  EXPECT_EQ(var.name, "");
  EXPECT_EQ(var.schema_number, 0);

  const Layout layout = Layout::make("Layout2");
  EXPECT_EQ(layout.block_record_handle, kUnsetHandle);
  EXPECT_EQ(layout.limits_max, (Vector2D{12, 9}));
  // Scale factor and shade-plot dpi keep the PlotSettings defaults, while the plot type is the
  // layout's own 0 rather than the 4 that PlotSettings::make gives.
  EXPECT_EQ(layout.plot_settings.scale_factor, 1.0);
  EXPECT_EQ(layout.plot_settings.shade_plot_dpi, 300);
  EXPECT_EQ(layout.plot_settings.plot_type, 0);
  EXPECT_EQ(PlotSettings::make("Setup").plot_type, 4);
}

TEST(Object, CommonAccessorsOverEveryKind) {
  // The fourth and fifth initializers are the handle and owner, as the expectations below read
  // 0x20 and 0xC back.
  Object dict = Dictionary{{}, 0, false, 0x20, 0xC};
  UnknownObject unknown_payload;
  unknown_payload.class_name = "ACDBSOMETHING";
  unknown_payload.handle = 0x99;
  unknown_payload.owner_handle = 0x20;
  Object unknown = unknown_payload;
  EXPECT_EQ(object_handle(dict), 0x20u);
  EXPECT_EQ(object_owner_handle(dict), 0xCu);
  EXPECT_EQ(object_type_name(dict), "DICTIONARY");
  EXPECT_EQ(object_type_name(Object{Layout::make("x")}), "LAYOUT");
  EXPECT_EQ(object_type_name(unknown), "ACDBSOMETHING");
  EXPECT_EQ(object_handle(unknown), 0x99u);
}

}  // namespace
}  // namespace quillmar
