// The non-graphical objects of the fixtures against the DXF exports of the same drawings, by
// handle: extended records entry by entry, groups, layouts, styles, scales, images, visual
// styles and materials; and no object of a kind with a reader left undecoded.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "built_drawing.hpp"
#include "document/table_key.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "util/ascii.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using testing_support::BuiltDrawing;
using testing_support::DxfDocument;
using testing_support::DxfPair;
using testing_support::DxfRecord;

// One fixture read twice, as a built DWG document and as its DXF export, under a short label used
// for tracing and selection.
struct Pair {
  std::string label;
  BuiltDrawing built;
  DxfDocument dxf;
};

// Gives "folder/file", for example "versions/example_2018.dwg"; the tests select fixtures by this
// prefix or suffix.
std::string label(const std::filesystem::path& dwg) {
  return dwg.parent_path().filename().string() + "/" + dwg.filename().string();
}

// Every fixture whose DXF holds the same objects, read both ways.
std::vector<Pair> comparable_pairs() {
  std::vector<Pair> pairs;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures_with_dxf()) {
    // Fixtures whose DXF holds other records are left out, so every remaining pair can be compared
    // handle by handle.
    if (testing_support::dxf_holds_other_records(dwg)) continue;
    auto built = testing_support::build_drawing(dwg);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    // A fixture that fails either way is reported but not added, so the other pairs are still
    // compared.
    EXPECT_TRUE(built && dxf) << dwg;
    if (built && dxf) pairs.push_back({label(dwg), std::move(*built), std::move(*dxf)});
  }
  // The lower bound keeps the comparisons from passing vacuously when few fixtures are found.
  EXPECT_GE(pairs.size(), 20u);
  return pairs;
}

// The DXF objects of a type with the DWG payload of the same kind under their handle.
template <class T>
std::vector<std::pair<const DxfRecord*, const T*>> matched(const Pair& p, std::string_view type) {
  std::vector<std::pair<const DxfRecord*, const T*>> out;
  for (const DxfRecord& r : p.dxf.objects()) {
    if (r.type != type) continue;
    // A DXF record without a handle is looked up as handle 0.
    const auto it = p.built.document.objects.find(r.handle().value_or(0));
    if (it == p.built.document.objects.end()) continue;
    // Records with no DWG object, or with a DWG object of another alternative, are dropped
    // silently. The tests therefore count their matches and check the counts.
    if (const T* payload = std::get_if<T>(&it->second)) out.emplace_back(&r, payload);
  }
  return out;
}

// The pairs of a record after its subclass marker (group 100 with that name) up to the next
// marker.
std::vector<DxfPair> subclass(const DxfRecord& r, std::string_view name) {
  std::vector<DxfPair> out;
  // Each group-100 pair switches `inside` on or off, so pairs before the first marker are never
  // taken. If the name appears twice, both runs are joined.
  bool inside = false;
  for (const DxfPair& pair : r.pairs) {
    if (pair.code == 100) {
      inside = pair.trimmed() == name;
      continue;
    }
    if (inside) out.push_back(pair);
  }
  return out;
}

testing_support::DxfGroup group_of(std::vector<DxfPair> pairs) { return testing_support::DxfGroup{std::move(pairs)}; }

// The tolerance is relative, 1e-9 times the larger magnitude but at least 1e-9. For example, 1000
// and 1000.0000005 differ by 5e-7, under 1e-6, so they pass. A NaN from a missing DXF value never
// passes.
bool near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); }

const Object* object_at(const Document& d, Handle handle) {
  const auto it = d.objects.find(handle);
  return it == d.objects.end() ? nullptr : &it->second;
}

std::map<std::string, int> kind_counts(const Document& d) {
  std::map<std::string, int> counts;
  // Counts by the name `object_type_name` gives each variant alternative, so `UnknownObject`
  // records are counted under whatever name that function returns for them.
  for (const auto& [handle, object] : d.objects) ++counts[std::string(object_type_name(object))];
  return counts;
}

// ---- Nothing of these kinds stays unknown; counts ---------------------------------------------

TEST(ObjectFixtures, NoObjectWithAReaderStaysUnknown) {
  REQUIRE_FIXTURES(root);
  // Kinds that have a reader, compared after `table_key` normalises the type name of each decoded
  // object.
  const std::set<std::string> read_kinds = {
      "XRECORD",      "GROUP",           "FIELDLIST",       "SORTENTSTABLE", "SCALE",         "IMAGEDEF",
      "IMAGEDEF_REACTOR", "RASTERVARIABLES", "DBCOLOR",      "WIPEOUTVARIABLES", "PDFDEFINITION", "DWFDEFINITION",
      "DGNDEFINITION", "LAYOUT",         "PLOTSETTINGS",    "MLINESTYLE",    "MLEADERSTYLE",  "VISUALSTYLE",
      "MATERIAL",      "TABLESTYLE",     "TABLECONTENT"};
  std::vector<std::filesystem::path> all = testing_support::dwg_fixtures("versions");
  const auto entities = testing_support::dwg_fixtures("entities");
  all.insert(all.end(), entities.begin(), entities.end());
  // The bound guards against a missing fixture folder making the loop empty.
  ASSERT_GE(all.size(), 90u);
  std::map<std::string, int> decoded;
  for (const auto& path : all) {
    SCOPED_TRACE(label(path));
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built.has_value());
    for (const auto& [handle, object] : built->document.objects) {
      const std::string kind = table_key(object_type_name(object));
      if (!read_kinds.contains(kind)) continue;
      // Any object of a read kind that is still an `UnknownObject` fails here, naming its kind and
      // hexadecimal handle.
      EXPECT_FALSE(std::holds_alternative<UnknownObject>(object)) << kind << " " << format_hex(handle);
      ++decoded[kind];
    }
    for (const Diagnostic& diagnostic : built->summary.diagnostics) {
      // A caught failure inside a record reader shows up only as this diagnostic, so it is checked
      // separately from the object kinds.
      EXPECT_NE(diagnostic.code, "record-decode-panicked") << diagnostic.message;
    }
  }
  // Every kind the fixtures hold is met.
  for (const char* kind : {"XRECORD", "GROUP", "SORTENTSTABLE", "SCALE", "IMAGEDEF", "IMAGEDEF_REACTOR",
                           "RASTERVARIABLES", "WIPEOUTVARIABLES", "LAYOUT", "MLINESTYLE", "MLEADERSTYLE",
                           "VISUALSTYLE", "MATERIAL", "TABLESTYLE", "TABLECONTENT"}) {
    // `decoded[kind]` inserts 0 for a kind never met. The list leaves out read kinds such as
    // FIELDLIST, DBCOLOR and PLOTSETTINGS, so those are not required to occur.
    EXPECT_GT(decoded[kind], 0) << kind;
  }
}

TEST(ObjectFixtures, CountsOfEachKind) {
  REQUIRE_FIXTURES(root);
  // Exact counts for the example drawings; kinds not listed are not checked.
  const std::map<std::string, int> example = {{"LAYOUT", 3},       {"GROUP", 1}, {"MLINESTYLE", 1},
                                              {"MLEADERSTYLE", 1}, {"SCALE", 17}, {"VISUALSTYLE", 24},
                                              {"MATERIAL", 4}};
  const std::map<std::string, int> leader = {
      {"IMAGEDEF", 1}, {"IMAGEDEF_REACTOR", 5}, {"RASTERVARIABLES", 1}, {"SCALE", 33}};
  std::vector<std::pair<std::filesystem::path, const std::map<std::string, int>*>> cases;
  // Each year adds both its example drawing and its Leader drawing, with the same expected counts
  // for all six years.
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    cases.emplace_back(root / "dwg" / "versions" / (std::string("example_") + year + ".dwg"), &example);
    cases.emplace_back(root / "dwg" / "entities" / year / "Leader.dwg", &leader);
  }
  const std::map<std::string, int> polyline = {{"LAYOUT", 8}, {"VISUALSTYLE", 26}, {"SORTENTSTABLE", 1}};
  cases.emplace_back(root / "dwg" / "entities" / "2000" / "PolyLine2D.dwg", &polyline);
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(label(path));
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built.has_value());
    const std::map<std::string, int> counts = kind_counts(built->document);
    for (const auto& [kind, count] : *expected) {
      // A kind absent from the document counts as 0, so a missing kind fails against a positive
      // expectation.
      EXPECT_EQ(counts.contains(kind) ? counts.at(kind) : 0, count) << kind;
    }
  }
}

// ---- Extended records entry by entry -------------------------------------------------------

std::string hex_of(const std::vector<std::uint8_t>& bytes) {
  // Two uppercase digits per byte, high nibble first, so {0x0A, 0xFF} becomes "0AFF", the form DXF
  // byte-chunk values are compared in.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The DWG entries against the DXF pairs that follow the cloning flag: a point takes the DXF's
// x, y and z pairs, a run of byte chunks of one code is compared joined.
void expect_same_entries(const XRecord& x, const std::vector<DxfPair>& pairs) {
  // `k` walks the DXF pairs apart from `i`, because a point takes three pairs and a run of byte
  // chunks may take any number.
  std::size_t k = 0;
  for (std::size_t i = 0; i < x.entries.size(); ++i) {
    const XRecordEntry& e = x.entries[i];
    SCOPED_TRACE(format("entry {} code {}", i, e.group_code));
    ASSERT_LT(k, pairs.size());
    const DxfPair& pair = pairs[k];
    EXPECT_EQ(pair.code, e.group_code);
    switch (e.kind()) {
      case XRecordValueKind::Text: EXPECT_EQ(pair.value, std::get<std::string>(e.value)); ++k; break;
      case XRecordValueKind::Real: {
        // The DXF writes the angles of codes 50 to 58 in degrees.
        const double scale = e.group_code >= 50 && e.group_code <= 58 ? 180 / std::numbers::pi : 1.0;
        EXPECT_TRUE(near(pair.real().value_or(NAN), std::get<double>(e.value) * scale));
        ++k;
        break;
      }
      case XRecordValueKind::Int16: EXPECT_EQ(pair.integer(), std::get<std::int16_t>(e.value)); ++k; break;
      case XRecordValueKind::Int32: EXPECT_EQ(pair.integer(), std::get<std::int32_t>(e.value)); ++k; break;
      case XRecordValueKind::Int64: EXPECT_EQ(pair.integer(), std::get<std::int64_t>(e.value)); ++k; break;
      case XRecordValueKind::Byte: EXPECT_EQ(pair.integer(), std::get<std::uint8_t>(e.value)); ++k; break;
      case XRecordValueKind::Bool: EXPECT_EQ(pair.integer(), std::get<bool>(e.value) ? 1 : 0); ++k; break;
      case XRecordValueKind::Handle: EXPECT_EQ(pair.hex(), std::get<Handle>(e.value)); ++k; break;
      case XRecordValueKind::Point: {
        const Vector3D& p = std::get<Vector3D>(e.value);
        // A point of group code 10 must be followed by codes 20 and 30, checked before the three
        // pairs are read.
        ASSERT_LT(k + 2, pairs.size());
        EXPECT_EQ(pairs[k + 1].code, e.group_code + 10);
        EXPECT_EQ(pairs[k + 2].code, e.group_code + 20);
        EXPECT_TRUE(near(pair.real().value_or(NAN), p.x) && near(pairs[k + 1].real().value_or(NAN), p.y) &&
                    near(pairs[k + 2].real().value_or(NAN), p.z));
        k += 3;
        break;
      }
      case XRecordValueKind::Bytes: {
        std::string dwg = hex_of(std::get<std::vector<std::uint8_t>>(e.value));
        // Consecutive DWG byte entries of one code are joined, as are the DXF pairs of that code.
        // Both sides are compared as hex strings, so chunk boundaries need not line up.
        while (i + 1 < x.entries.size() && x.entries[i + 1].group_code == e.group_code &&
               x.entries[i + 1].kind() == XRecordValueKind::Bytes) {
          dwg += hex_of(std::get<std::vector<std::uint8_t>>(x.entries[++i].value));
        }
        std::string dxf;
        for (; k < pairs.size() && pairs[k].code == e.group_code; ++k) dxf += pairs[k].trimmed();
        EXPECT_EQ(dxf, dwg);
        break;
      }
    }
  }
  // Every DXF pair must be used; a pair left over means the DWG lost an entry.
  EXPECT_EQ(k, pairs.size());
}

TEST(ObjectFixtures, ExtendedRecordsHoldTheEntriesOfTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t with_bytes = 0;
  for (const Pair& p : comparable_pairs()) {
    // The DXF exports of the one-entity drawings were saved anew: their save-time records
    // hold other data.
    if (!p.label.starts_with("versions/")) continue;
    SCOPED_TRACE(p.label);
    std::size_t compared = 0;
    for (const auto& [record, x] : matched<XRecord>(p, "XRECORD")) {
      SCOPED_TRACE(format_hex(x->handle));
      EXPECT_TRUE(x->complete);
      std::vector<DxfPair> pairs = subclass(*record, "AcDbXrecord");
      ASSERT_FALSE(pairs.empty());
      // The first pair after the AcDbXrecord marker must be the 280 cloning flag. It is erased
      // before the entry comparison so the indices line up.
      EXPECT_EQ(pairs.front().code, 280);
      EXPECT_EQ(pairs.front().integer(), x->cloning_flag);
      pairs.erase(pairs.begin());
      expect_same_entries(*x, pairs);
      for (const XRecordEntry& e : x->entries) with_bytes += e.kind() == XRecordValueKind::Bytes;
      ++compared;
    }
    if (p.label.starts_with("versions/example_")) {
      // A range rather than an exact count, since the example drawings of the different years hold
      // from 32 to 35 such records.
      EXPECT_GE(compared, 32u);
      EXPECT_LE(compared, 35u);
    }
    if (p.label == "versions/sample_2018.dwg") {
      EXPECT_EQ(compared, 21u);
    }
  }
  EXPECT_GT(with_bytes, 0u);
}

// ---- Groups, layouts, styles ---------------------------------------------------------------

TEST(ObjectFixtures, GroupsListTheirMembersInOrder) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  for (const Pair& p : comparable_pairs()) {
    SCOPED_TRACE(p.label);
    for (const auto& [record, group] : matched<Group>(p, "GROUP")) {
      // Group 300 is the description, 70 and 71 are the unnamed and selectable flags, and every
      // 340 pair is a member in order.
      const auto dxf = group_of(subclass(*record, "AcDbGroup"));
      EXPECT_EQ(group->description, dxf.text(300).value_or(""));
      EXPECT_EQ(group->unnamed, dxf.integer(70) == 1);
      EXPECT_EQ(group->selectable, dxf.integer(71) == 1);
      std::vector<Handle> members;
      for (const DxfPair* pair : dxf.find_all(340)) members.push_back(pair->hex().value_or(0));
      EXPECT_EQ(group->entity_handles, members);
      ++compared;
    }
    const Document& d = p.built.document;
    if (p.label.starts_with("versions/example_")) {
      // In each example drawing, handle 0x257 must be an unnamed group of seven members, each
      // resolving to a LINE entity.
      const auto* group = std::get_if<Group>(object_at(d, 0x257));
      ASSERT_NE(group, nullptr);
      EXPECT_TRUE(group->unnamed);
      ASSERT_EQ(group->entity_handles.size(), 7u);
      for (const Handle h : group->entity_handles) {
        ASSERT_NE(d.find_entity(h), nullptr);
        EXPECT_EQ(d.find_entity(h)->get_type_name(), "LINE");
      }
    }
    if (p.label.ends_with("/Leader.dwg")) {
      // In the Leader drawings, handle 0x829 must be the "Superhatch" group with five members.
      const auto* group = std::get_if<Group>(object_at(d, 0x829));
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->description, "Superhatch");
      EXPECT_EQ(group->entity_handles.size(), 5u);
    }
  }
  EXPECT_GE(compared, 12u);
}

TEST(ObjectFixtures, LayoutsMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  for (const Pair& p : comparable_pairs()) {
    SCOPED_TRACE(p.label);
    std::set<Handle> block_records;
    for (const auto& [record, layout] : matched<Layout>(p, "LAYOUT")) {
      SCOPED_TRACE(layout->name);
      // A layout record holds both a plot-settings subclass and a layout subclass, read as
      // separate groups.
      const auto plot = group_of(subclass(*record, "AcDbPlotSettings"));
      const auto own = group_of(subclass(*record, "AcDbLayout"));
      EXPECT_EQ(layout->name, own.text(1).value_or("?"));
      EXPECT_EQ(layout->tab_order, own.integer(71).value_or(-1));
      EXPECT_EQ(layout->block_record_handle, own.hex(330).value_or(0));
      const Vector2D min = own.point2(10).value_or(Vector2D{NAN, NAN});
      const Vector2D max = own.point2(11).value_or(Vector2D{NAN, NAN});
      EXPECT_TRUE(near(layout->limits_min.x, min.x) && near(layout->limits_min.y, min.y));
      EXPECT_TRUE(near(layout->limits_max.x, max.x) && near(layout->limits_max.y, max.y));
      EXPECT_EQ(layout->plot_settings.paper_size, plot.text(4).value_or("?"));
      // The plot settings carry the same reactor list as their layout.
      EXPECT_EQ(layout->plot_settings.reactors, layout->reactors);
      block_records.insert(layout->block_record_handle);
      ++compared;
    }
    if (p.label.starts_with("versions/example_")) {
      // Together the layouts of an example drawing must point at exactly these three block
      // records.
      EXPECT_EQ(block_records, (std::set<Handle>{0x1F, 0x50, 0x55}));
    }
    if (p.label == "2000/PolyLine2D.dwg") {
      // Layouts A0 to A4 have the tab orders 7 down to 3.
      std::map<std::string, std::uint32_t> tabs;
      for (const auto& [handle, object] : p.built.document.objects) {
        if (const auto* layout = std::get_if<Layout>(&object)) tabs[layout->name] = layout->tab_order;
      }
      // `tabs[]` gives 0 for a missing name, so a missing layout fails; A0 must have 7 − 0 = 7 and
      // A4 7 − 4 = 3.
      for (std::uint32_t i = 0; i <= 4; ++i) EXPECT_EQ(tabs["A" + std::to_string(i)], 7 - i);
    }
  }
  EXPECT_GE(compared, 20u);
}

TEST(ObjectFixtures, MultilineAndMultileaderStyles) {
  REQUIRE_FIXTURES(root);
  std::size_t mline_styles = 0;
  std::size_t mleader_styles = 0;
  for (const Pair& p : comparable_pairs()) {
    SCOPED_TRACE(p.label);
    for (const auto& [record, style] : matched<MLineStyle>(p, "MLINESTYLE")) {
      const auto dxf = group_of(subclass(*record, "AcDbMlineStyle"));
      // Names are compared ignoring ASCII case only.
      EXPECT_TRUE(equals_ascii_ignoring_case(style->name, dxf.text(2).value_or("?")));
      EXPECT_EQ(style->fill_color, Color::by_layer());
      // DXF code 51 is in degrees and is converted to radians; the end angle is expected to be π/2
      // in every fixture.
      EXPECT_TRUE(near(style->start_angle, dxf.real(51).value_or(NAN) * std::numbers::pi / 180));
      EXPECT_TRUE(near(style->end_angle, std::numbers::pi / 2));
      // Element offsets (49) and linetype names (6) are paired with the DWG elements by position.
      const auto offsets = dxf.find_all(49);
      const auto linetypes = dxf.find_all(6);
      ASSERT_EQ(style->elements.size(), offsets.size());
      for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_TRUE(near(style->elements[i].offset, offsets[i]->real().value_or(NAN)));
        EXPECT_TRUE(equals_ascii_ignoring_case(style->elements[i].linetype, linetypes[i]->value));
        EXPECT_EQ(style->elements[i].color, Color::by_layer());
      }
      ++mline_styles;
    }
    for (const auto& [record, style] : matched<MLeaderStyle>(p, "MLEADERSTYLE")) {
      const auto dxf = group_of(subclass(*record, "AcDbMLeaderStyle"));
      EXPECT_EQ(style->content_type, dxf.integer(170));
      EXPECT_TRUE(near(style->landing_gap, dxf.real(42).value_or(NAN)));
      EXPECT_TRUE(near(style->text_height, dxf.real(45).value_or(NAN)));
      EXPECT_TRUE(near(style->dogleg_length, dxf.real(43).value_or(NAN)));
      EXPECT_EQ(style->text_style_handle, dxf.hex(342));
      if (p.label.starts_with("versions/example_")) {
        EXPECT_EQ(style->content_type, 2);
        EXPECT_EQ(style->landing_gap, 2.0);
        EXPECT_EQ(style->text_height, 4.0);
      }
      ++mleader_styles;
    }
  }
  EXPECT_GE(mline_styles, 6u);
  EXPECT_GE(mleader_styles, 6u);
}

TEST(ObjectFixtures, ScalesAndImages) {
  REQUIRE_FIXTURES(root);
  std::size_t scales = 0;
  std::size_t images = 0;
  for (const Pair& p : comparable_pairs()) {
    SCOPED_TRACE(p.label);
    for (const auto& [record, scale] : matched<Scale>(p, "SCALE")) {
      const auto dxf = group_of(subclass(*record, "AcDbScale"));
      EXPECT_EQ(scale->name, dxf.text(300).value_or("?"));
      EXPECT_TRUE(near(scale->paper_units, dxf.real(140).value_or(NAN)));
      EXPECT_TRUE(near(scale->drawing_units, dxf.real(141).value_or(NAN)));
      EXPECT_EQ(scale->is_unit_scale, dxf.integer(290) == 1);
      ++scales;
    }
    for (const auto& [record, image] : matched<ImageDef>(p, "IMAGEDEF")) {
      const auto dxf = group_of(subclass(*record, "AcDbRasterImageDef"));
      EXPECT_EQ(image->image_width, dxf.real(10).value_or(-1));
      EXPECT_EQ(image->image_height, dxf.real(20).value_or(-1));
      EXPECT_EQ(image->file_path, dxf.text(1).value_or("?"));
      // The one image definition at handle 0x80F must be 300 by 168.
      if (image->handle == 0x80F) {
        EXPECT_EQ(image->image_width, 300u);
        EXPECT_EQ(image->image_height, 168u);
      }
      ++images;
    }
  }
  // The lower bound of 100 guards against scales going unmatched across all fixtures.
  EXPECT_GE(scales, 100u);
  EXPECT_GE(images, 1u);
}

// ---- Visual styles and materials -----------------------------------------------------------

// From R2010 the DXF writes each property as its value pairs followed by a 176 flags pair.
// Returns the numbers (from 1) of the properties whose values differ.
std::vector<std::size_t> differing_properties(const VisualStyle& style, const std::vector<DxfPair>& pairs) {
  // Splits the pairs into one group per property, each closed by its 176 flags pair. For example
  // [a, 176, b, c, 176, d] becomes [a, 176], [b, c, 176] and the trailing [d], which is then
  // dropped.
  std::vector<std::vector<DxfPair>> groups(1);
  for (const DxfPair& pair : pairs) {
    groups.back().push_back(pair);
    if (pair.code == 176) groups.emplace_back();
  }
  groups.pop_back();  // the pairs after the last property
  // A count mismatch returns {0}, which is never a property number (they start at 1), so the
  // caller's comparison fails.
  if (groups.size() != style.properties.size()) return {0};
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const VisualStyleProperty& property = style.properties[i];
    // Only the first pair of a group is compared with the value, using whichever alternative the
    // property holds; the last pair gives the flags.
    const DxfPair& value = groups[i].front();
    bool same = groups[i].back().integer() == property.flags;
    if (const auto* v = std::get_if<std::int32_t>(&property.value)) same = same && value.integer() == *v;
    if (const auto* v = std::get_if<bool>(&property.value)) same = same && value.integer() == (*v ? 1 : 0);
    if (const auto* v = std::get_if<double>(&property.value)) same = same && near(value.real().value_or(NAN), *v);
    if (const auto* v = std::get_if<std::string>(&property.value)) same = same && value.value == *v;
    if (!same) differing.push_back(i + 1);
  }
  return differing;
}

TEST(ObjectFixtures, VisualStylesMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  std::size_t properties_compared = 0;
  for (const Pair& p : comparable_pairs()) {
    SCOPED_TRACE(p.label);
    const DwgVersion version = p.built.document.version;
    for (const auto& [record, style] : matched<VisualStyle>(p, "VISUALSTYLE")) {
      SCOPED_TRACE(style->description);
      std::vector<DxfPair> pairs = subclass(*record, "AcDbVisualStyle");
      const auto dxf = group_of(pairs);
      EXPECT_EQ(style->description, dxf.text(2).value_or("?"));
      EXPECT_EQ(style->type, dxf.integer(70));
      // 58 properties from AC1027 on, 28 for AC1024 and 24 before.
      const std::size_t expected = version >= DwgVersion::AC1027 ? 58 : version == DwgVersion::AC1024 ? 28 : 24;
      EXPECT_EQ(style->properties.size(), expected);
      // The DXF exports of the one-entity drawings come from a later program, which changes
      // some settings.
      if (version >= DwgVersion::AC1024 && p.label.starts_with("versions/")) {
        // Description, type, internal flags and flag come first.
        // The writer of the R2013 and R2018 DXFs states internal flags 3 where the drawing
        // holds 2, and that of example_2018 raises property 2 of "Realistic".
        ASSERT_GE(pairs.size(), 4u);
        if (version == DwgVersion::AC1024) {
          // Internal flags are compared only for AC1024.
          EXPECT_EQ(pairs[2].integer(), style->internal_flags);
        }
        EXPECT_EQ(pairs[3].integer(), style->flag ? 1 : 0);
        // From R2013 the DXF repeats the property count (70) before the properties.
        const std::size_t first = version >= DwgVersion::AC1027 ? 5 : 4;
        const std::vector<std::size_t> differing =
            differing_properties(*style, std::vector<DxfPair>(pairs.begin() + first, pairs.end()));
        if (p.label == "versions/example_2018.dwg" && style->description == "Realistic") {
          // Property 2 of "Realistic" in example_2018 is expected as the only difference.
          EXPECT_EQ(differing, (std::vector<std::size_t>{2}));
        } else {
          EXPECT_EQ(differing, (std::vector<std::size_t>{}));
        }
        ++properties_compared;
      }
      ++compared;
    }
  }
  EXPECT_GE(compared, 100u);
  // At least four styles per drawing type must have had all 24 or more properties compared.
  EXPECT_GE(properties_compared, 4u * 24);
}

MaterialTransform dxf_transform(const testing_support::DxfGroup& dxf, int code) {
  MaterialTransform transform = kIdentityTransform;
  const auto values = dxf.find_all(code);
  // Only a full 16-value matrix is taken; with any other count the identity is returned.
  if (values.size() == 16) {
    for (std::size_t i = 0; i < 16; ++i) transform[i] = values[i]->real().value_or(NAN);
  }
  return transform;
}

TEST(ObjectFixtures, MaterialsMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t transforms = 0;
  std::size_t golden = 0;
  for (const Pair& p : comparable_pairs()) {
    SCOPED_TRACE(p.label);
    std::set<std::string> names;
    for (const auto& [record, material] : matched<Material>(p, "MATERIAL")) {
      SCOPED_TRACE(material->name);
      const auto dxf = group_of(subclass(*record, "AcDbMaterial"));
      EXPECT_EQ(material->name, dxf.text(1).value_or("?"));
      EXPECT_EQ(material->description, dxf.text(2).value_or(""));
      EXPECT_EQ(material->xdictionary, p.built.document.object_xdictionaries.at(material->handle));
      names.insert(material->name);
      // The maps' transforms: diffuse, specular, reflection, opacity, bump, refraction.
      const int codes[] = {43, 47, 49, 142, 144, 147};
      for (std::size_t m = 0; m < 6; ++m) {
        // Maps whose code does not appear in the DXF are skipped rather than compared against the
        // identity.
        if (dxf.find(codes[m]) == nullptr) continue;
        const MaterialTransform expected = dxf_transform(dxf, codes[m]);
        for (std::size_t i = 0; i < 16; ++i) EXPECT_TRUE(near(material->maps[m].transform[i], expected[i])) << m;
        ++transforms;
      }
      if (material->name == "Golden Sand") {
        EXPECT_EQ(material->colors[0].method, 1);
        EXPECT_TRUE(material->colors[0].overrides());
        // The colour is compared as a signed 32-bit value, the same negative number on both sides.
        EXPECT_EQ(material->colors[0].value, -1027297396);
        EXPECT_EQ(dxf.integer(90), -1027297396);
        ++golden;
      }
    }
    if (p.label.starts_with("versions/example_")) {
      // Every example drawing must hold exactly these four material names.
      EXPECT_EQ(names, (std::set<std::string>{"ByBlock", "ByLayer", "Global", "Golden Sand"}));
    }
  }
  // The bound 6 × 3 × 6 = 108 is the least number of transforms that must have been compared
  // across the fixtures.
  EXPECT_GE(transforms, 6u * 3 * 6);
  EXPECT_GE(golden, 6u);
}

}  // namespace
}  // namespace quillmar
