/*
 * Checks that a default-constructed Document already holds the standard contents: fixed control
 * handles, table entries with their allocated handles and default fields, header handle variables,
 * the next handle, the objects in insertion order with their owner links, and the class list.
 * Handle values are pinned exactly, so any change to the allocation order in add_default_contents
 * fails here. Lookups by name in mixed case ("continuous", "BYLAYER", "*ACTIVE") also require the
 * tables to match names without regard to case.
 */
#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "document/document.hpp"

namespace quillmar {
namespace {

// Finds the object under a handle and views its variant as T via get_if. Each failure message
// carries the handle.
template <class T>
const T& object_as(const Document& doc, Handle handle) {
  auto it = doc.objects.find(handle);
  EXPECT_NE(it, doc.objects.end()) << handle;
  const T* payload = std::get_if<T>(&it->second);
  EXPECT_NE(payload, nullptr) << handle;
  return *payload;
}

// Records name and handle in the table's iteration order. The expected line types Continuous,
// ByLayer, ByBlock are not alphabetical, so this requires tables to iterate in insertion order.
template <class E>
std::vector<std::pair<std::string, Handle>> entries_of(const Table<E>& table) {
  std::vector<std::pair<std::string, Handle>> out;
  for (const auto& [key, entry] : table) out.emplace_back(entry.name, entry.handle);
  return out;
}

using Entries = std::vector<std::pair<std::string, Handle>>;

TEST(DefaultContents, ControlHandlesAndTables) {
  const Document doc;
  const HeaderVariables& h = doc.header;
  struct ControlCase {
    Handle header_value;
    Handle table_value;
    Handle expected;
  };
  // Handle 4 is skipped between the style and line-type controls.
  const ControlCase controls[] = {
      {h.block_control_handle, doc.block_records.control_handle, 1},
      {h.layer_control_handle, doc.layers.control_handle, 2},
      {h.style_control_handle, doc.text_styles.control_handle, 3},
      {h.linetype_control_handle, doc.line_types.control_handle, 5},
      {h.view_control_handle, doc.views.control_handle, 6},
      {h.ucs_control_handle, doc.coordinate_systems.control_handle, 7},
      {h.vport_control_handle, doc.vports.control_handle, 8},
      {h.appid_control_handle, doc.app_ids.control_handle, 9},
      {h.dimstyle_control_handle, doc.dim_styles.control_handle, 0xA},
      {h.vp_entity_header_control_handle, doc.vp_entity_headers.control_handle, 0xB},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(c.header_value, c.expected);
    EXPECT_EQ(c.table_value, c.expected);
  }
  EXPECT_EQ(h.named_objects_dictionary_handle, 0xCu);
  // add_default_contents never sets this handle, so it stays 0.
  EXPECT_EQ(h.current_vp_entity_header_handle, 0u);

  // Allocation starts at 0x10, and each table below continues where the previous one stopped.
  EXPECT_EQ(entries_of(doc.layers), (Entries{{"0", 0x10}}));
  EXPECT_EQ(entries_of(doc.line_types), (Entries{{"Continuous", 0x11}, {"ByLayer", 0x12}, {"ByBlock", 0x13}}));
  EXPECT_EQ(entries_of(doc.text_styles), (Entries{{"Standard", 0x14}}));
  // The records are three apart because each one also reserves its BLOCK and ENDBLK handles.
  EXPECT_EQ(entries_of(doc.block_records), (Entries{{"*Model_Space", 0x15}, {"*Paper_Space", 0x18}}));
  EXPECT_EQ(entries_of(doc.dim_styles), (Entries{{"Standard", 0x1B}}));
  EXPECT_EQ(entries_of(doc.app_ids), (Entries{{"ACAD", 0x1C}, {"AcadAnnotative", 0x1D}, {"AcCmTransparency", 0x1E}}));
  EXPECT_EQ(entries_of(doc.vports), (Entries{{"*Active", 0x1F}}));
  // No views, coordinate systems or vp entity headers are created.
  EXPECT_TRUE(doc.views.empty());
  EXPECT_TRUE(doc.coordinate_systems.empty());
  EXPECT_TRUE(doc.vp_entity_headers.empty());

  const Layer& layer0 = *doc.layers.get("0");
  EXPECT_EQ(layer0.linetype, "Continuous");
  // None of these fields is set by add_default_contents; they come from Layer's defaults.
  EXPECT_EQ(layer0.color, Color::index(7));
  EXPECT_EQ(layer0.line_weight, LineWeight::default_weight());
  EXPECT_TRUE(layer0.plot);
  EXPECT_FALSE(layer0.frozen || layer0.off || layer0.locked || layer0.frozen_in_new_viewports);

  // The lowercase lookup finds "Continuous".
  const LineType& continuous = *doc.line_types.get("continuous");
  EXPECT_EQ(continuous.description, "Solid line");
  EXPECT_TRUE(continuous.elements.empty());
  EXPECT_EQ(continuous.pattern_length, 0.0);
  EXPECT_EQ(continuous.alignment, U'A');
  EXPECT_EQ(doc.line_types.get("BYLAYER")->description, "");

  const TextStyle& standard = *doc.text_styles.get("Standard");
  EXPECT_EQ(standard.font_file, "txt");
  EXPECT_EQ(standard.fixed_height, 0.0);
  EXPECT_EQ(standard.width_factor, 1.0);
  EXPECT_EQ(standard.oblique_angle, 0.0);
  EXPECT_EQ(standard.last_height, 2.5);

  // The layout handles 0x2D and 0x2E are offsets 13 and 14 from the 0x20 block.
  for (const auto& [name, first, layout] :
       {std::tuple{"*Model_Space", Handle{0x15}, Handle{0x2D}}, std::tuple{"*Paper_Space", Handle{0x18}, Handle{0x2E}}}) {
    const BlockRecord& r = *doc.block_records.get(name);
    EXPECT_EQ(r.block_entity_handle, first + 1);
    EXPECT_EQ(r.end_block_handle, first + 2);
    EXPECT_EQ(r.layout_handle, layout);
    EXPECT_TRUE(r.entities.empty());
    EXPECT_EQ(r.base_point, (Vector3D{0, 0, 0}));
    EXPECT_EQ(r.units, 0);
    EXPECT_TRUE(r.explodable);
    EXPECT_FALSE(r.anonymous || r.has_attributes || r.is_xref || r.is_xref_overlaid);
  }

  const DimStyle& dim = *doc.dim_styles.get("standard");
  EXPECT_EQ(dim.dimtxsty, "Standard");
  EXPECT_EQ(dim.dimtxsty_handle, 0x14u);
  EXPECT_EQ(dim.dimpost, "<>");
  // Each unset colour is checked both through operator== and through its raw kind byte.
  for (Color c : {dim.dimtfillclr, dim.dimclrd, dim.dimclre, dim.dimclrt}) {
    EXPECT_EQ(c, Color::unset());
    EXPECT_EQ(static_cast<int>(c.kind), 0xFF);
  }
  // A floating-point comparison is used because pi / 4 is computed.
  EXPECT_DOUBLE_EQ(dim.dimjogang, std::numbers::pi / 4);
  // Every 16-bit variable: fourteen set (-2, -2, 1, five 2s, 46, two 8s, three 3s), the rest 0.
  const std::pair<const char*, std::int16_t> shorts[] = {
      {"dimtfill", dim.dimtfill}, {"dimtad", dim.dimtad},     {"dimzin", dim.dimzin},     {"dimazin", dim.dimazin},
      {"dimarcsym", dim.dimarcsym}, {"dimaltd", dim.dimaltd}, {"dimadec", dim.dimadec},   {"dimdec", dim.dimdec},
      {"dimtdec", dim.dimtdec},   {"dimaltu", dim.dimaltu},   {"dimalttd", dim.dimalttd}, {"dimaunit", dim.dimaunit},
      {"dimfrac", dim.dimfrac},   {"dimlunit", dim.dimlunit}, {"dimdsep", dim.dimdsep},   {"dimtmove", dim.dimtmove},
      {"dimjust", dim.dimjust},   {"dimtolj", dim.dimtolj},   {"dimtzin", dim.dimtzin},   {"dimaltz", dim.dimaltz},
      {"dimalttz", dim.dimalttz}, {"dimatfit", dim.dimatfit}, {"dimlwd", dim.dimlwd},     {"dimlwe", dim.dimlwe},
  };
  const std::map<std::string, std::int16_t> set = {
      {"dimlwd", -2}, {"dimlwe", -2},  {"dimtolj", 1},  {"dimdec", 2},   {"dimtdec", 2},
      {"dimaltu", 2}, {"dimlunit", 2}, {"dimtmove", 2}, {"dimdsep", 46}, {"dimzin", 8},
      {"dimtzin", 8}, {"dimaltd", 3},  {"dimalttd", 3}, {"dimatfit", 3},
  };
  // A duplicated key would collapse the map below 14 entries and hide a value, so the size is
  // asserted first.
  ASSERT_EQ(set.size(), 14u);
  for (const auto& [name, value] : shorts) {
    const auto it = set.find(name);
    // Any name missing from the map must be 0; for example dimtad is 0 and dimdsep is 46.
    EXPECT_EQ(value, it == set.end() ? 0 : it->second) << name;
  }

  const VPort& active = *doc.vports.get("*ACTIVE");
  EXPECT_EQ(active.upper_right, (Vector2D{1, 1}));
  EXPECT_EQ(active.snap_spacing, (Vector2D{0.5, 0.5}));
  EXPECT_EQ(active.grid_spacing, (Vector2D{10, 10}));
  EXPECT_EQ(active.direction, (Vector3D{0, 0, 1}));
  EXPECT_EQ(active.height, 10.0);
  EXPECT_EQ(active.aspect_ratio, 1.0);
  EXPECT_EQ(active.lens_length, 50.0);
  EXPECT_EQ(active.ambient_color, Color::index(250));
  // All these vport values come from VPort's defaults, since add_default_contents sets only the
  // name.
  EXPECT_EQ(active.view_mode, (std::array<bool, 4>{false, true, false, false}));
}

TEST(DefaultContents, HeaderHandlesAndNextHandle) {
  // Not const, because allocate_handle below changes the document.
  Document doc;
  const HeaderVariables& h = doc.header;
  struct Case {
    Handle value;
    Handle expected;
  };
  const Case cases[] = {
      {h.clayer, 0x10},
      {h.continuous_linetype_handle, 0x11},
      {h.bylayer_linetype_handle, 0x12},
      {h.celtype, 0x12},
      {h.byblock_linetype_handle, 0x13},
      {h.textstyle, 0x14},
      {h.dimtxsty, 0x14},
      {h.model_space_block_handle, 0x15},
      {h.paper_space_block_handle, 0x18},
      {h.dimstyle, 0x1B},
      {h.dimltype, 0x13},
      {h.dimltex1, 0x13},
      {h.dimltex2, 0x13},
      {h.group_dictionary_handle, 0x20},
      {h.mlinestyle_dictionary_handle, 0x21},
      {h.layout_dictionary_handle, 0x22},
      {h.plot_settings_dictionary_handle, 0x23},
      {h.plot_style_dictionary_handle, 0x24},
      {h.material_dictionary_handle, 0x25},
      {h.color_dictionary_handle, 0x26},
      {h.visual_style_dictionary_handle, 0x27},
      {h.cmlstyle, 0x2A},
  };
  // The row index is printed because a failing handle value alone does not identify the row.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].value, cases[i].expected) << "row " << i;
  // 0x20 plus the 16 handles of the last block gives 0x30, and handle_seed must match it.
  EXPECT_EQ(doc.next_handle, 0x30u);
  EXPECT_EQ(h.handle_seed, 0x30u);
  // Allocation hands out the current next handle, so the first new handle is 0x30.
  EXPECT_EQ(doc.allocate_handle(), 0x30u);
}

TEST(DefaultContents, ObjectsInOrder) {
  const Document doc;
  std::vector<Handle> order;
  for (const auto& [handle, object] : doc.objects) {
    order.push_back(handle);
    // Each object must carry the same handle as its key.
    EXPECT_EQ(object_handle(object), handle);
  }
  // Insertion order is the root, then the group dictionary, then each style dictionary followed by
  // its style, then the layout dictionary and both layouts, then the empty dictionaries, the
  // plot-style dictionary and its placeholder.
  EXPECT_EQ(order, (std::vector<Handle>{0xC, 0x20, 0x21, 0x2A, 0x28, 0x2B, 0x29, 0x2C, 0x22, 0x2D, 0x2E, 0x23, 0x25,
                                        0x26, 0x27, 0x24, 0x2F}));

  const auto& root = object_as<Dictionary>(doc, 0xC);
  EXPECT_EQ(root.owner_handle, 0u);
  EXPECT_EQ(root.cloning_flag, 1);
  EXPECT_FALSE(root.hard_owner);
  EXPECT_EQ(root.entries, (std::vector<DictionaryEntry>{{"ACAD_GROUP", 0x20},
                                                        {"ACAD_MLINESTYLE", 0x21},
                                                        {"ACAD_LAYOUT", 0x22},
                                                        {"ACAD_PLOTSETTINGS", 0x23},
                                                        {"ACAD_PLOTSTYLENAME", 0x24},
                                                        {"ACAD_MATERIAL", 0x25},
                                                        {"ACAD_COLOR", 0x26},
                                                        {"ACAD_VISUALSTYLE", 0x27},
                                                        {"ACAD_MLEADERSTYLE", 0x28},
                                                        {"ACAD_TABLESTYLE", 0x29}}));
  struct DictCase {
    Handle handle;
    std::vector<DictionaryEntry> entries;
  };
  // 0x24 is left out because it holds a DictionaryWithDefault, not a Dictionary.
  const DictCase dicts[] = {
      {0x20, {}},
      {0x21, {{"Standard", 0x2A}}},
      {0x28, {{"Standard", 0x2B}}},
      {0x29, {{"Standard", 0x2C}}},
      {0x22, {{"Model", 0x2D}, {"Layout1", 0x2E}}},
      {0x23, {}},
      {0x25, {}},
      {0x26, {}},
      {0x27, {}},
  };
  for (const auto& c : dicts) {
    const auto& d = object_as<Dictionary>(doc, c.handle);
    EXPECT_EQ(d.owner_handle, 0xCu) << c.handle;
    EXPECT_EQ(d.cloning_flag, 1) << c.handle;
    EXPECT_EQ(d.entries, c.entries) << c.handle;
  }

  const auto& mline = object_as<MLineStyle>(doc, 0x2A);
  EXPECT_EQ(mline.name, "Standard");
  EXPECT_EQ(mline.owner_handle, 0x21u);
  // Asserted because MLineStyle::standard must supply exactly two elements.
  ASSERT_EQ(mline.elements.size(), 2u);

  const auto& mleader = object_as<MLeaderStyle>(doc, 0x2B);
  EXPECT_EQ(mleader.owner_handle, 0x28u);
  EXPECT_EQ(mleader.text_style_handle, Handle{0x14});
  EXPECT_EQ(mleader.dogleg_length, 0.36);
  EXPECT_EQ(mleader.landing_gap, 0.09);
  EXPECT_EQ(mleader.arrow_head_size, 0.18);
  EXPECT_EQ(mleader.text_height, 0.18);
  EXPECT_EQ(mleader.block_content_scale, (Vector3D{1, 1, 1}));
  EXPECT_EQ(mleader.scale_factor, 1.0);
  EXPECT_EQ(mleader.break_gap_size, 0.125);
  // Neither field is set by add_default_contents, so both keep their defaults.
  EXPECT_FALSE(mleader.enable_landing);
  EXPECT_EQ(mleader.content_type, 0);

  const auto& table = object_as<TableStyle>(doc, 0x2C);
  EXPECT_EQ(table.name, "Standard");
  EXPECT_EQ(table.owner_handle, 0x29u);
  for (const auto& row : table.row_styles) EXPECT_EQ(row.text_style_handle, Handle{0x14});

  struct LayoutCase {
    Handle handle;
    const char* name;
    Handle block;
    std::uint32_t tab;
    std::uint16_t flags;
  };
  for (const auto& c : {LayoutCase{0x2D, "Model", 0x15, 0, 1}, LayoutCase{0x2E, "Layout1", 0x18, 1, 0}}) {
    const auto& l = object_as<Layout>(doc, c.handle);
    EXPECT_EQ(l.name, c.name);
    EXPECT_EQ(l.owner_handle, 0x22u);
    EXPECT_EQ(l.block_record_handle, c.block);
    EXPECT_EQ(l.tab_order, c.tab);
    EXPECT_EQ(l.layout_flags, c.flags);
    EXPECT_EQ(l.limits_min, (Vector2D{0, 0}));
    // Limits, UCS axes, scale ratio, paper width and page setup name all come from Layout::make.
    EXPECT_EQ(l.limits_max, (Vector2D{12, 9}));
    EXPECT_EQ(l.ucs_x_axis, (Vector3D{1, 0, 0}));
    EXPECT_EQ(l.ucs_y_axis, (Vector3D{0, 1, 0}));
    EXPECT_EQ(l.plot_settings.numerator, 1.0);
    EXPECT_EQ(l.plot_settings.denominator, 1.0);
    EXPECT_EQ(l.plot_settings.standard_scale_type, 5);
    EXPECT_EQ(l.plot_settings.shade_plot_dpi, 300);
    EXPECT_EQ(l.plot_settings.paper_width, 0.0);
    EXPECT_EQ(l.plot_settings.page_setup_name, "");
  }

  const auto& plot_styles = object_as<DictionaryWithDefault>(doc, 0x24);
  EXPECT_EQ(plot_styles.owner_handle, 0xCu);
  EXPECT_EQ(plot_styles.entries, (std::vector<DictionaryEntry>{{"Normal", 0x2F}}));
  EXPECT_EQ(plot_styles.default_entry_handle, 0x2Fu);
  // The placeholder links back to the plot-style dictionary that names it.
  EXPECT_EQ(object_as<AcDbPlaceHolder>(doc, 0x2F).owner_handle, 0x24u);
}

TEST(DefaultContents, ClassesAndEmptyCollections) {
  const Document doc;
  // Class numbers 500 to 759 inclusive give 759 - 500 + 1 = 260 classes.
  ASSERT_EQ(doc.classes.size(), 260u);
  EXPECT_EQ(doc.classes.get("ACDBDICTIONARYWDFLT")->class_number, 500);
  EXPECT_EQ(doc.classes.get("SCALE")->class_number, 505);
  EXPECT_EQ(doc.classes.get("MESH")->class_number, 506);
  EXPECT_EQ(doc.classes.get("MLINESTYLE")->class_number, 759);
  // Nothing beyond the tables, objects and classes is created: no entities, notifications, block
  // entities or summary text.
  EXPECT_TRUE(doc.entities.empty());
  EXPECT_TRUE(doc.entity_index.empty());
  EXPECT_TRUE(doc.notifications.notifications().empty());
  EXPECT_TRUE(doc.block_entities.empty());
  EXPECT_TRUE(doc.acds_entries.empty());
  EXPECT_TRUE(doc.pending_acis_handles.empty());
  EXPECT_EQ(doc.summary_info.title, "");
  EXPECT_TRUE(doc.summary_info.custom_properties.empty());
}

}  // namespace
}  // namespace quillmar
