// Committing table records: lookups, name clashes in every table, block renames, model and
// paper space, owned entities, and the values each kind of entry derives.

#include "io/dwg/dwg_document_builder/table_commit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/dwg/dwg_document_builder/table_entries.hpp"

namespace quillmar {
namespace {

// Builds a BLOCK_HEADER record from only a name, a handle and the handles it lists as owned; every
// other field keeps its default, so the tests see only what naming and ownership do.
BlockHeaderRecord block(std::string name, Handle handle, std::vector<Handle> owned = {}) {
  BlockHeaderRecord r;
  r.name = std::move(name);
  r.handle = handle;
  r.owned_entity_handles = std::move(owned);
  return r;
}

// Works for any record type with `name` and `handle` fields, such as layers, linetypes, app ids,
// views, UCSs, viewports, text styles and VP entity headers.
template <class R>
R named(std::string name, Handle handle) {
  R r;
  r.name = std::move(name);
  r.handle = handle;
  return r;
}

// Lists the table's keys in iteration order, so a test can check both the order of entries and the
// NUL-suffixed keys that unique_table_key builds.
template <class E>
std::vector<std::string> keys(const Table<E>& table) {
  std::vector<std::string> out;
  for (const auto& [key, entry] : table) out.push_back(key);
  return out;
}

// Lists entry names in the same order; a name keeps the spelling of its record, which can differ
// from the upper-cased key.
template <class E>
std::vector<std::string> names(const Table<E>& table) {
  std::vector<std::string> out;
  for (const auto& [key, entry] : table) out.push_back(entry.name);
  return out;
}

// In reading order, "A" at 0x30 and 0x40 becomes A0 and A1, and "DOOR" at 0x35 clashes with "Door"
// only by letter case and becomes DOOR0; the first record of each group keeps its name.
TEST(TableCommit, DuplicateBlockNamesAreRenamedAndCaseClashesKeepBothBlocks) {
  Document d;
  TableCommit commit(d);
  commit.record_table_names(block("A", 0x20));
  commit.record_table_names(block("Door", 0x25));
  commit.record_table_names(block("A", 0x30));
  commit.record_table_names(block("DOOR", 0x35));
  commit.record_table_names(block("A", 0x40));
  commit.commit_table_records();
  // The table keeps reading order, with the renamed records in their own places rather than moved
  // to the end.
  EXPECT_EQ(names(d.block_records), (std::vector<std::string>{"A", "Door", "A0", "DOOR0", "A1"}));
  // The handle-to-name lookup follows the rename, so later phases resolve 0x30 to the block's new
  // name.
  EXPECT_EQ(commit.names().block_names.at(0x30), "A0");
  EXPECT_EQ(commit.names().block_names.at(0x40), "A1");
  EXPECT_EQ(commit.names().block_names.at(0x35), "DOOR0");
  EXPECT_EQ(commit.names().block_names.at(0x20), "A");
}

TEST(TableCommit, ModelSpaceKeepsItsNameWhereTheHeaderSaysSo) {
  // `header` is the model space handle set in the header before the commit; `keeper` is the record
  // expected to keep "*Model_Space".
  struct Case {
    Handle header;
    Handle keeper;
  };
  // Header 0x70 names the second record, which keeps the name; header 0 or 0x99 matches no record,
  // so the first one read (0x1F) keeps it and the header is set to 0x1F.
  for (const Case c : {Case{0x70, 0x70}, Case{0, 0x1F}, Case{0x99, 0x1F}}) {
    Document d;
    d.header.model_space_block_handle = c.header;
    TableCommit commit(d);
    commit.record_table_names(block("*Model_Space", 0x1F));
    commit.record_table_names(block("*MODEL_SPACE", 0x70));
    commit.commit_table_records();
    EXPECT_EQ(d.header.model_space_block_handle, c.keeper);
    // Both records are spelled differently, but either spelling finds the entry because the table
    // looks it up through its upper-cased key.
    const BlockRecord* space = d.block_records.get("*Model_Space");
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->handle, c.keeper);
    EXPECT_EQ(d.block_records.size(), 2u);  // the other one under its new name
  }
}

// BLOCK_CONTROL is applied as soon as it is recorded, so the model space handle is in the header
// before any commit, while the paper space handle changes only when the paper-space record is
// committed.
TEST(TableCommit, BlockControlAndSpaces) {
  Document d;
  const Handle default_paper = d.header.paper_space_block_handle;
  TableCommit commit(d);
  BlockControlRecord control;
  control.model_space_handle = 0x1F;
  commit.record_table_names(control);
  // Checked before commit_table_records runs, which shows the control record never waits.
  EXPECT_EQ(d.header.model_space_block_handle, 0x1Fu);
  EXPECT_EQ(d.header.paper_space_block_handle, default_paper);
  commit.record_table_names(block("*paper_space", 0x1E));
  commit.record_table_names(block("Part", 0x50, {0x60, 0x61}));
  commit.record_table_names(block("Other", 0x51, {0x61}));
  commit.commit_table_records();
  EXPECT_EQ(d.header.paper_space_block_handle, 0x1Eu);
  // The defaults are gone; a file's lower-case paper space is stored under the table's key.
  EXPECT_EQ(keys(d.block_records), (std::vector<std::string>{"*PAPER_SPACE", "PART", "OTHER"}));
  EXPECT_EQ(d.block_records.get("*Paper_Space")->name, "*paper_space");
  // A block record that owns nothing still gets an entry, an empty list.
  EXPECT_EQ(d.block_entities.at(0x1E), std::vector<Handle>{});
  EXPECT_EQ(d.block_entities.at(0x50), (std::vector<Handle>{0x60, 0x61}));
  // Entity 0x61 is listed by both 0x50 and 0x51; the record read later (0x51) ends up as its
  // owner.
  EXPECT_EQ(commit.owner_links(), (OwnerLinks{{0x60, 0x50}, {0x61, 0x51}}));
  // Only the three block headers wait; the control record was applied at once and is not counted.
  EXPECT_EQ(commit.pending_count(), 3u);
  EXPECT_TRUE(d.objects.empty());
}

// Even with no records at all, the commit removes the default block records, while the default
// viewport entry stays.
TEST(TableCommit, AFileWithoutBlockRecordsEndsWithNone) {
  Document d;
  TableCommit commit(d);
  commit.commit_table_records();
  EXPECT_TRUE(d.block_records.empty());
  EXPECT_EQ(d.vports.size(), 1u);  // "*Active" stays without VPORT records
}

// For these tables the record read later takes over its name: it replaces the earlier entry and is
// placed after the entries already there.
TEST(TableCommit, LaterRecordsOfANameReplaceEarlierOnesAtTheEnd) {
  Document d;
  TableCommit commit(d);
  commit.record_table_names(named<LayerRecord>("Walls", 0x60));
  commit.record_table_names(named<LayerRecord>("0", 0x61));
  commit.record_table_names(named<LinetypeRecord>("Dashed", 0x70));
  commit.record_table_names(named<LinetypeRecord>("DASHED", 0x71));
  commit.record_table_names(named<LinetypeRecord>("BYLAYER", 0x72));
  commit.record_table_names(named<AppIdRecord>("ACAD", 0x80));
  commit.record_table_names(named<AppIdRecord>("acad", 0x81));
  DimStyleRecord dim;
  dim.values.name = "Standard";
  dim.values.handle = 0x90;
  commit.record_table_names(dim);
  commit.record_table_names(named<ViewRecord>("Top", 0xA0));
  commit.record_table_names(named<UcsRecord>("U", 0xA1));
  commit.record_table_names(named<UcsRecord>("u", 0xA2));
  commit.commit_table_records();

  EXPECT_EQ(names(d.layers), (std::vector<std::string>{"Walls", "0"}));
  // "Dashed" and "DASHED" share a key, so one entry remains with the later spelling, and "BYLAYER"
  // ends up last.
  EXPECT_EQ(names(d.line_types), (std::vector<std::string>{"Continuous", "ByBlock", "DASHED", "BYLAYER"}));
  // linetype_list keeps both spellings as read, but not the "BYLAYER" record, which still gets a
  // handle lookup.
  EXPECT_EQ(commit.names().linetype_list, (std::vector<std::string>{"Dashed", "DASHED"}));
  EXPECT_EQ(commit.names().linetype_names.at(0x72), "BYLAYER");
  EXPECT_EQ(names(d.app_ids), (std::vector<std::string>{"AcadAnnotative", "AcCmTransparency", "acad"}));
  EXPECT_EQ(d.dim_styles.size(), 1u);
  EXPECT_EQ(d.dim_styles.get("Standard")->handle, 0x90u);
  EXPECT_EQ(names(d.views), (std::vector<std::string>{"Top"}));
  // "u" at 0xA2 replaced "U" at 0xA1, and a lookup by the other spelling finds it.
  EXPECT_EQ(d.coordinate_systems.get("U")->handle, 0xA2u);
  EXPECT_EQ(commit.names().view_names.at(0xA0), "Top");
}

// Keeps the full name in `name_as_read` and the result of strip_layer_name_suffix in `name`, the
// way a layer comes from the reader.
LayerRecord layer_as_read(std::string name, Handle handle) {
  LayerRecord r;
  r.name_as_read = name;
  r.name = strip_layer_name_suffix(std::move(name));
  r.handle = handle;
  return r;
}

// "0 @ 1" would shorten to the existing layer "0", and "A @ 1" and "A @ 2" would both shorten to
// "A", so these records keep their full names; "Walls @ 2" clashes with nothing and becomes
// "Walls".
TEST(TableCommit, AShortenedLayerNameNeverMergesTwoLayers) {
  Document d;
  TableCommit commit(d);
  commit.record_table_names(layer_as_read("0", 0x10));
  commit.record_table_names(layer_as_read("0 @ 1", 0x11));   // would become "0"
  commit.record_table_names(layer_as_read("Walls @ 2", 0x12));  // alone: shortened
  commit.record_table_names(layer_as_read("A @ 1", 0x13));
  commit.record_table_names(layer_as_read("A @ 2", 0x14));
  commit.commit_table_records();
  EXPECT_EQ(names(d.layers), (std::vector<std::string>{"0", "0 @ 1", "Walls", "A @ 1", "A @ 2"}));
  EXPECT_EQ(commit.names().layer_names.at(0x11), "0 @ 1");
  EXPECT_EQ(commit.names().layer_names.at(0x12), "Walls");
}

// Viewport, VP entity header and unnamed text style records never replace one another; each one
// after the first of a key gets a unique key from unique_table_key.
TEST(TableCommit, UniqueKeysForViewportsVpEntityHeadersAndUnnamedStyles) {
  Document d;
  TableCommit commit(d);
  // 0x29 gets the plain key "*ACTIVE"; 0x1D2 and 0x1D3 get NUL plus their handles in upper-case
  // hex.
  for (Handle h : {Handle{0x29}, Handle{0x1D2}, Handle{0x1D3}}) commit.record_table_names(named<VPortRecord>("*Active", h));
  // Handle 0 has no hex form, so the key uses the table size at that point: three viewport
  // entries, giving "3".
  commit.record_table_names(named<VPortRecord>("*Active", 0));
  // Handle 1 gives "1" in hex, and nothing holds that key yet.
  commit.record_table_names(named<VPortRecord>("*Active", 1));
  commit.record_table_names(named<TextStyleRecord>("", 0x40));
  commit.record_table_names(named<TextStyleRecord>("", 0x41));
  // Named text styles do take over one another: "STANDARD" at 0x43 replaces "Standard" at 0x42
  // under the key STANDARD.
  commit.record_table_names(named<TextStyleRecord>("Standard", 0x42));
  commit.record_table_names(named<TextStyleRecord>("STANDARD", 0x43));
  commit.record_table_names(named<VpEntityHeaderRecord>("V", 0x50));
  commit.record_table_names(named<VpEntityHeaderRecord>("v", 0x51));
  commit.commit_table_records();

  using namespace std::string_literals;
  EXPECT_EQ(keys(d.vports), (std::vector<std::string>{"*ACTIVE", "*ACTIVE\0"s "1D2", "*ACTIVE\0"s "1D3",
                                                      "*ACTIVE\0"s "3", "*ACTIVE\0"s "1"}));
  EXPECT_EQ(names(d.vports), std::vector<std::string>(5, "*Active"));
  // The standard style keeps its place and key and takes the last record's values.
  EXPECT_EQ(keys(d.text_styles), (std::vector<std::string>{"STANDARD", "", "\0"s "41"}));
  EXPECT_EQ(d.text_styles.get("Standard")->handle, 0x43u);
  EXPECT_EQ(d.text_styles.get("Standard")->name, "STANDARD");
  // The lookup holds the name as read, the empty string, not the NUL-suffixed key the table uses.
  EXPECT_EQ(commit.names().text_style_names.at(0x41), "");
  EXPECT_EQ(keys(d.vp_entity_headers), (std::vector<std::string>{"V", "V\0"s "51"}));
}

// Tries each kind of candidate in turn against a table that already holds the earlier keys.
TEST(TableCommit, UniqueKeyCandidates) {
  using namespace std::string_literals;
  Table<VPort> table;
  (void)table.insert("*ACTIVE", VPort{});
  // Handle 0 with one entry in the table gives "*ACTIVE", NUL, "1".
  EXPECT_EQ(unique_table_key(table, "*ACTIVE", 0), "*ACTIVE\0"s "1");
  (void)table.insert("*ACTIVE\0"s "1", VPort{});
  // Hex "1" is taken, so the fallback is the handle in decimal, "1", then "-1".
  EXPECT_EQ(unique_table_key(table, "*ACTIVE", 1), "*ACTIVE\0"s "1-1");
  (void)table.insert("*ACTIVE\0"s "1D2", VPort{});
  // Hex "1D2" is taken, so the fallback uses 0x1D2 in decimal: 1·256 + 13·16 + 2 = 466, giving
  // "466-1".
  EXPECT_EQ(unique_table_key(table, "*ACTIVE", 0x1D2), "*ACTIVE\0"s "466-1");
}

// ---- Entries ----

TEST(TableEntries, LayerLinetypeLineWeightAndTransparency) {
  Document d;
  NameLookups names;
  names.linetype_names[0x70] = "Dashed";
  LayerRecord r = named<LayerRecord>("Walls", 0x60);
  r.linetype_handle = 0x70;
  r.off = true;
  // The negative codes -1, -2 and -3 map to by-layer, by-block and the default weight; other codes
  // become that weight.
  for (const auto& [code, weight] : {std::pair<LineWeightCode, LineWeight>{-1, LineWeight::by_layer()},
                                    {-2, LineWeight::by_block()}, {-3, LineWeight::default_weight()},
                                    {0, LineWeight::of(0)}, {211, LineWeight::of(211)}}) {
    r.line_weight = code;
    EXPECT_EQ(make_layer_entry(r, names, std::nullopt, d).line_weight, weight);
  }
  const Layer layer = make_layer_entry(r, names, std::nullopt, d);
  EXPECT_EQ(layer.linetype, "Dashed");
  EXPECT_TRUE(layer.off);
  // 0x71 is not in the linetype lookup, so the layer falls back to "Continuous".
  r.linetype_handle = 0x71;
  EXPECT_EQ(make_layer_entry(r, names, std::nullopt, d).linetype, "Continuous");

  // Layer 0x60 has one extended-data block for each of two applications; the application handle
  // passed in chooses which one is read.
  d.object_extended_data[0x60] = {RawEedBlock{0x12, {71, 0x4C, 0, 0, 2}}, RawEedBlock{0x13, {71, 0x10, 0, 0, 2}}};
  // Alpha byte 0x4C (76) with top byte 2 gives 255 − 76 = 179.
  EXPECT_EQ(make_layer_entry(r, names, Handle{0x12}, d).transparency, 179);
  // Alpha byte 0x10 (16) gives 255 − 16 = 239, that is 0xEF.
  EXPECT_EQ(make_layer_entry(r, names, Handle{0x13}, d).transparency, 0xEF);
  EXPECT_EQ(make_layer_entry(r, names, std::nullopt, d).transparency, 0);
  // Top byte 1 gives 0; so do a block of only four bytes and a first byte of 70 instead of 71.
  EXPECT_EQ(layer_transparency({RawEedBlock{0x12, {71, 0x4C, 0, 0, 1}}}, 0x12), 0);
  EXPECT_EQ(layer_transparency({RawEedBlock{0x12, {71, 0x4C, 0, 0}}}, 0x12), 0);
  EXPECT_EQ(layer_transparency({RawEedBlock{0x12, {70, 0x4C, 0, 0, 3}}}, 0x12), 0);
  // Only the first block of the application counts.
  EXPECT_EQ(layer_transparency({RawEedBlock{0x12, {1}}, RawEedBlock{0x12, {71, 0x4C, 0, 0, 3}}}, 0x12), 0);
}

TEST(TableEntries, TransparencyNeedsTheApplicationAnywhereInTheRecords) {
  // The lower-case name still finds the application, while a longer name does not; the APPID
  // record is read after the layer and still counts, because entries are built at commit time.
  for (const auto& [name, found] : {std::pair<std::string, bool>{"accmtransparency", true}, {"AcCmTransparency2", false}}) {
    Document d;
    TableCommit commit(d);
    commit.record_table_names(named<LayerRecord>("Glass", 0x60));
    commit.record_table_names(named<AppIdRecord>(name, 0x12));
    d.object_extended_data[0x60] = {RawEedBlock{0x12, {71, 0x4C, 0, 0, 2}}};
    commit.commit_table_records();
    EXPECT_EQ(d.layers.get("Glass")->transparency, found ? 179 : 0) << name;
  }
}

// Three dashes and one shape-file handle: handles pair with dashes by index, so only dash 0 gets
// 0x33.
TEST(TableEntries, LinetypeElements) {
  LinetypeRecord r = named<LinetypeRecord>("Mixed", 0x70);
  // The stored alignment byte is 0, and the entry still gets 'A'.
  r.alignment = 0;
  LinetypeDash plain;
  plain.length = 0.5;
  plain.scale = 1.0;
  LinetypeDash scaled = plain;
  scaled.scale = 1.5;
  LinetypeDash text = plain;
  text.shape_flag = 3;
  text.text = "GAS";
  text.complex_shape_code = 12;
  r.dashes = {plain, scaled, text};
  r.shape_file_handles = {0x33};
  const LineType entry = make_linetype_entry(r);
  ASSERT_EQ(entry.elements.size(), 3u);
  EXPECT_EQ(entry.alignment, U'A');
  // The plain dash pairs with handle 0x33, so it is a shape element; alone it would be plain.
  EXPECT_EQ(entry.elements[0].shape_flags, 4);
  EXPECT_EQ(entry.elements[0].style_handle, 0x33u);
  // Dash 1 has no handle, but its scale of 1.5 alone is enough to make it a shape element.
  EXPECT_EQ(entry.elements[1].shape_flags, 4);
  EXPECT_EQ(entry.elements[1].scale, 1.5);
  // The text dash gets 3: the text flag (2) plus the absolute-rotation bit carried over from its
  // stored flag.
  EXPECT_EQ(entry.elements[2].shape_flags, 3);
  EXPECT_EQ(entry.elements[2].text, "GAS");
  EXPECT_EQ(entry.elements[2].style_handle, 0u);
  // Without the handle, dash 0 has no shape or text property, so it keeps only its length and
  // default fields.
  r.shape_file_handles = {};
  const LineType unpaired = make_linetype_entry(r);
  EXPECT_EQ(unpaired.elements[0].shape_flags, 0);
  EXPECT_FALSE(unpaired.elements[0].text.has_value());
  EXPECT_EQ(unpaired.elements[0].length, 0.5);
}

TEST(TableEntries, DerivedValues) {
  // Width 3 over height 2 gives an aspect ratio of 1.5; render mode 9 is out of range and becomes
  // 0.
  VPortRecord vport = named<VPortRecord>("*Active", 1);
  vport.camera.height = 2;
  vport.camera.width = 3;
  vport.render_mode = 9;
  EXPECT_EQ(make_vport_entry(vport).aspect_ratio, 1.5);
  EXPECT_EQ(make_vport_entry(vport).render_mode, 0);
  // Height 0 would divide by zero, so the aspect ratio falls back to 1.0.
  vport.camera.height = 0;
  EXPECT_EQ(make_vport_entry(vport).aspect_ratio, 1.0);

  ViewRecord view = named<ViewRecord>("V", 2);
  // 6 is the highest render mode kept; 7 becomes 0.
  view.render_mode = 6;
  EXPECT_EQ(make_view_entry(view).render_mode, 6);
  view.render_mode = 7;
  EXPECT_EQ(make_view_entry(view).render_mode, 0);

  TextStyleRecord style = named<TextStyleRecord>("S", 3);
  // Generation 6 keeps both of its bits; the xref flag is dropped because the style has no xref
  // block handle.
  style.generation = 6;
  style.xref_dependent = true;
  EXPECT_EQ(make_text_style_entry(style).generation_flags, 6);
  EXPECT_FALSE(make_text_style_entry(style).xref_dependent);  // no xref block
  style.generation = 4;
  // With a nonzero xref block handle, the xref flag is kept.
  style.xref_block_handle = 9;
  EXPECT_EQ(make_text_style_entry(style).generation_flags, 4);
  EXPECT_TRUE(make_text_style_entry(style).xref_dependent);

  NameLookups names;
  names.text_style_names[0x42] = "Notes";
  DimStyleRecord dim;
  dim.text_style_handle = 0x42;
  EXPECT_EQ(make_dim_style_entry(dim, names).dimtxsty, "Notes");
  // 0x43 is not in the text style lookup, so the dimension text style falls back to "Standard"; an
  // absent leader block handle becomes 0.
  dim.text_style_handle = 0x43;
  EXPECT_EQ(make_dim_style_entry(dim, names).dimtxsty, "Standard");
  EXPECT_EQ(make_dim_style_entry(dim, names).dimldrblk_handle, 0u);

  // A UCS record without an ortho group gets elevation 0 and ortho type 0.
  UcsRecord ucs = named<UcsRecord>("U", 4);
  EXPECT_EQ(make_ucs_entry(ucs).elevation, 0.0);
  EXPECT_EQ(make_ucs_entry(ucs).ortho_type, 0);

  // Absent optional values give units 0, explodable true and scaling 0; the entity list is not
  // filled here, because the commit does that later.
  BlockHeaderRecord b = block("B", 5);
  const BlockRecord entry = make_block_record_entry(b);
  EXPECT_EQ(entry.units, 0);
  EXPECT_TRUE(entry.explodable);
  EXPECT_EQ(entry.scaling, 0);
  EXPECT_TRUE(entry.entities.empty());
}

}  // namespace
}  // namespace quillmar
