// The builder's last phases over the fixture drawings: names and values resolved from the
// records they point at, the repairs leaving sound drawings untouched, and the decoded extended
// data of every entity against the XDATA of the DXF exports.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "util/ascii.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfPair;
using testing_support::DxfRecord;

// Parent folder and file name, such as "2007/Leader.dwg"; the keys of kXdataSavedLater and the
// named handle lists below are built on it.
std::string label(const std::filesystem::path& dwg) {
  return dwg.parent_path().filename().string() + "/" + dwg.filename().string();
}

// The drawings of both fixture folders: versions/ first, then entities/.
std::vector<std::filesystem::path> all_fixtures() {
  std::vector<std::filesystem::path> all = testing_support::dwg_fixtures("versions");
  for (const auto& p : testing_support::dwg_fixtures("entities")) all.push_back(p);
  return all;
}

// ---- Extended data against the DXF's XDATA ------------------------------------------------

// One value as text with its DXF group code; numbers as doubles beside it for the comparison.
struct XValue {
  int code = 0;
  std::string text;
  // Three numbers for the point codes 1010 to 1013, one for reals and integers, none for strings;
  // compared with a relative tolerance in xdata_difference.
  std::vector<double> numbers;
};

struct XRecordData {
  std::string application;
  std::vector<XValue> values;
};

// Groups a DXF record's XDATA by application: each 1001 starts a new XRecordData and the values
// that follow go into it.
std::vector<XRecordData> dxf_xdata(const DxfRecord& r) {
  std::vector<XRecordData> out;
  for (std::size_t i = 0; i < r.pairs.size(); ++i) {
    const DxfPair& p = r.pairs[i];
    if (p.code == 1001) {
      out.push_back({std::string(p.trimmed()), {}});
      continue;
    }
    // Pairs before the first 1001 have no application to go to, and codes outside 1000 to 1071 are
    // not extended data.
    if (out.empty() || p.code < 1000 || p.code > 1071) continue;
    XValue v{p.code, {}, {}};
    // A point is written as three pairs (such as 1010, 1020, 1030), read here as one value; i
    // skips the two extra pairs. A missing or non-numeric part becomes NaN, which fails the
    // tolerance check in xdata_difference. Near the end of the record fewer than three are read,
    // so the number count differs instead.
    if (p.code >= 1010 && p.code <= 1013) {
      for (std::size_t k = 0; k < 3 && i + k < r.pairs.size(); ++k) {
        v.numbers.push_back(r.pairs[i + k].real().value_or(NAN));
      }
      i += 2;
    } else if (p.code >= 1040 && p.code <= 1071) {
      v.numbers.push_back(p.real().value_or(NAN));
    } else if (p.code == 1004 || p.code == 1005) {
      // Upper-cased because the decoded binary text is written in upper-case hex digits.
      v.text = std::string(p.trimmed());
      for (char& c : v.text) c = ascii_upper(c);
    } else {
      // Every remaining code keeps the raw value, untrimmed.
      v.text = p.value;
    }
    out.back().values.push_back(std::move(v));
  }
  return out;
}

// Maps each decoded EED value to the group code and the text or numbers dxf_xdata gives for it, so
// both sides can be compared field by field.
std::vector<XRecordData> decoded_xdata(const Entity& e) {
  std::vector<XRecordData> out;
  for (const EedRecord& record : e.get_common().extended_data) {
    XRecordData data{record.application_name, {}};
    for (const EedValue& value : record.values) {
      XValue v;
      std::visit(
          [&v](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, EedValue::String>) {
              v = {1000, x.text, {}};
            } else if constexpr (std::is_same_v<T, EedValue::ControlString>) {
              v = {1002, x.text, {}};
            } else if constexpr (std::is_same_v<T, EedValue::LayerRef>) {
              v = {1003, x.layer_name, {}};
            } else if constexpr (std::is_same_v<T, EedValue::Binary>) {
              v.code = 1004;
              // Two hex digits per byte, high nibble first: the byte 0x3A gives "3A".
              for (const std::uint8_t b : x.bytes) {
                v.text += "0123456789ABCDEF"[b >> 4];
                v.text += "0123456789ABCDEF"[b & 15];
              }
            } else if constexpr (std::is_same_v<T, EedValue::EntityHandle>) {
              // The first two characters of format_hex's text are dropped so the handle compares
              // with the bare text of the DXF's group 1005.
              v = {1005, format_hex(x.handle).substr(2), {}};
            } else if constexpr (std::is_same_v<T, EedValue::Point>) {
              v = {1010, {}, {x.value.x, x.value.y, x.value.z}};
            } else if constexpr (std::is_same_v<T, EedValue::WorldPosition>) {
              v = {1011, {}, {x.value.x, x.value.y, x.value.z}};
            } else if constexpr (std::is_same_v<T, EedValue::WorldDisplacement>) {
              v = {1012, {}, {x.value.x, x.value.y, x.value.z}};
            } else if constexpr (std::is_same_v<T, EedValue::WorldDirection>) {
              v = {1013, {}, {x.value.x, x.value.y, x.value.z}};
            } else if constexpr (std::is_same_v<T, EedValue::Real>) {
              v = {1040, {}, {x.value}};
            } else if constexpr (std::is_same_v<T, EedValue::Distance>) {
              v = {1041, {}, {x.value}};
            } else if constexpr (std::is_same_v<T, EedValue::ScaleFactor>) {
              v = {1042, {}, {x.value}};
            } else if constexpr (std::is_same_v<T, EedValue::Int16>) {
              v = {1070, {}, {static_cast<double>(x.value)}};
            } else {
              v = {1071, {}, {static_cast<double>(x.value)}};
            }
          },
          value.value);
      data.values.push_back(std::move(v));
    }
    out.push_back(std::move(data));
  }
  return out;
}

// Empty when equal, else where they differ.
std::string xdata_difference(const std::vector<XRecordData>& expected, const std::vector<XRecordData>& found) {
  if (expected.size() != found.size()) return format("{} applications, expected {}", found.size(), expected.size());
  for (std::size_t a = 0; a < expected.size(); ++a) {
    const XRecordData& e = expected[a];
    const XRecordData& f = found[a];
    if (e.application != f.application) return "application " + f.application + ", expected " + e.application;
    if (e.values.size() != f.values.size()) {
      return format("{}: {} values, expected {}", e.application, f.values.size(), e.values.size());
    }
    for (std::size_t i = 0; i < e.values.size(); ++i) {
      const XValue& x = e.values[i];
      const XValue& y = f.values[i];
      bool same = x.code == y.code && x.text == y.text && x.numbers.size() == y.numbers.size();
      for (std::size_t k = 0; same && k < x.numbers.size(); ++k) {
        // Relative to the expected number, but never tighter than 1e-9 absolute: for an expected
        // 1000.0 a found value within 1e-6 matches; for an expected 0.5 it must be within 1e-9.
        same = std::fabs(x.numbers[k] - y.numbers[k]) <= 1e-9 * std::max(1.0, std::fabs(x.numbers[k]));
      }
      if (!same) return format("{} value {}: {} [{}], expected {} [{}]", e.application, i, y.code, y.text, x.code, x.text);
    }
  }
  return "";
}

// Where the DXF was saved later than the DWG, or wrote a value of its own.
const std::set<std::string> kXdataSavedLater = {
    "versions/example_2000.dwg 0x8F",  // the DWG's LWPOLYLINE has an ACAD block the DXF lacks
    "versions/example_2004.dwg 0x8F",  // likewise
    "2018/Leader.dwg 0x72E",           // the DXF writes DIMSCALE 1 where the DWG holds 0
};

// Every entity of a DXF's ENTITIES or BLOCKS section that the build also holds must carry the same
// extended data, apart from the keys listed in kXdataSavedLater.
TEST(BuilderTailFixtures, ExtendedDataEqualsTheXdataOfTheDxf) {
  REQUIRE_FIXTURES(root);
  std::set<std::string> with_data;
  std::set<std::string> differing;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures_with_dxf()) {
    if (testing_support::dxf_holds_other_records(dwg)) continue;
    SCOPED_TRACE(label(dwg));
    auto built = testing_support::build_drawing(dwg);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    ASSERT_TRUE(built && dxf);
    for (const auto* section : {&dxf->entities(), &dxf->blocks()}) {
      for (const DxfRecord& r : *section) {
        // A DXF record without a handle looks up 0; records with no entity in the build are passed
        // over.
        const Entity* e = built->document.find_entity(r.handle().value_or(0));
        if (e == nullptr) continue;
        const std::string key = label(dwg) + " " + format_hex(e->get_handle());
        const auto expected = dxf_xdata(r);
        // Only entities whose DXF record has XDATA count toward the coverage checks below, though
        // an empty expectation must still meet an empty decoded list.
        if (!expected.empty()) with_data.insert(key);
        const std::string difference = xdata_difference(expected, decoded_xdata(*e));
        if (difference.empty()) continue;
        differing.insert(key);
        EXPECT_TRUE(kXdataSavedLater.contains(key)) << r.type << ' ' << key << ": " << difference;
      }
    }
  }
  // Equality, not inclusion: a listed exception that no longer differs fails the test as well.
  EXPECT_EQ(differing, kXdataSavedLater);
  // These entities must have been seen with data, so the comparison cannot pass by finding none in
  // them.
  for (const char* named : {"2007/Text.dwg 0x1C0", "2007/Leader.dwg 0x72E", "versions/example_2013.dwg 0x8F",
                            "versions/example_2013.dwg 0x37D", "versions/example_2013.dwg 0x75E"}) {
    EXPECT_TRUE(with_data.contains(named)) << named;
  }
  EXPECT_GE(with_data.size(), 50u);
}

// Narrow strings (2000, 2004) and wide ones (2007 on) decode to the same leader data.
TEST(BuilderTailFixtures, LeaderDataOfEveryYearEqualsThe2007Dxf) {
  REQUIRE_FIXTURES(root);
  // The 2007 export is the reference for every year's drawing of the same leader.
  auto dxf = DxfDocument::read_file(root / "dwg" / "entities" / "2007" / "Leader.dxf");
  ASSERT_TRUE(dxf);
  std::vector<XRecordData> expected;
  for (const DxfRecord& r : dxf->entities()) {
    if (r.handle() == 0x72E) expected = dxf_xdata(r);
  }
  // The leader 0x72E must carry data of two applications, or the comparison below proves little.
  ASSERT_EQ(expected.size(), 2u);
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    auto built = testing_support::build_drawing(root / "dwg" / "entities" / year / "Leader.dwg");
    ASSERT_TRUE(built);
    const Entity* leader = built->document.find_entity(0x72E);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(xdata_difference(expected, decoded_xdata(*leader)), "");
  }
}

// ---- Repairs that find nothing to repair ---------------------------------------------------

Handle largest_object_map_handle(const std::filesystem::path& dwg) {
  // Reads the object map straight from the DWG's AcDb:Handles section, apart from the build. It
  // returns 0 when the file or section cannot be opened, and then the seed check below only asks
  // for a seed above 0.
  auto opened = testing_support::OpenedDwg::open(dwg);
  if (!opened) return 0;
  const auto handles = opened->section("AcDb:Handles");
  if (!handles) return 0;
  Handle largest = 0;
  for (const auto& [handle, offset] : read_object_map(*handles)) largest = std::max(largest, handle);
  return largest;
}

// Every holder of each handle: objects, entities (BLOCK and ENDBLK aside: their block records
// name them), table entries, table control objects and the BLOCK/ENDBLK references.
std::map<Handle, std::vector<std::string>> handle_holders(const Document& d) {
  // Every holder of each handle, so the sound-drawing test can demand exactly one per handle;
  // handle 0, which unset BLOCK and ENDBLK references give, is erased before returning.
  std::map<Handle, std::vector<std::string>> holders;
  for (const auto& [handle, object] : d.objects) holders[handle].push_back(std::string(object_type_name(object)));
  for (const SharedEntity& e : d.entities) {
    // The block record's BLOCK and ENDBLK references name these handles already; counting the
    // entities too would show each handle with two holders.
    if (e->kind() == EntityKind::Block || e->kind() == EntityKind::EndBlk) continue;
    holders[e->get_handle()].push_back(std::string(e->get_type_name()));
  }
  const auto table = [&](const auto& t, const char* kind) {
    // Unlike held_handles of the block-entity step, every control object and every entry of every
    // table counts, with no exception for colliding entries.
    holders[t.control_handle].push_back(std::string(kind) + " control");
    for (const auto& [key, entry] : t) holders[entry.handle].push_back(std::string(kind) + " " + entry.name);
  };
  table(d.block_records, "BLOCK_RECORD");
  table(d.layers, "LAYER");
  table(d.text_styles, "STYLE");
  table(d.line_types, "LTYPE");
  table(d.views, "VIEW");
  table(d.coordinate_systems, "UCS");
  table(d.vports, "VPORT");
  table(d.app_ids, "APPID");
  table(d.dim_styles, "DIMSTYLE");
  table(d.vp_entity_headers, "VP_ENT_HDR");
  for (const auto& [key, record] : d.block_records) {
    holders[record.block_entity_handle].push_back("BLOCK of " + record.name);
    holders[record.end_block_handle].push_back("ENDBLK of " + record.name);
  }
  holders.erase(0);
  return holders;
}

// The value of the first DictionaryVar named CANNOSCALE in any dictionary, in the order the
// objects map iterates; nullopt when no dictionary has one.
std::optional<std::string> cannoscale_variable(const Document& d) {
  for (const auto& [handle, object] : d.objects) {
    const auto* dictionary = std::get_if<Dictionary>(&object);
    if (dictionary == nullptr) continue;
    for (const DictionaryEntry& e : dictionary->entries) {
      if (e.name != "CANNOSCALE" || !d.objects.contains(e.handle)) continue;
      if (const auto* var = std::get_if<DictionaryVar>(&d.objects.at(e.handle))) return var->value;
    }
  }
  return std::nullopt;
}

// The text and dimension styles named "Annotative" of the drawings in entities/ (all but one)
// carry the flag as extended data; no other style does.
void expect_annotative_styles(const std::filesystem::path& dwg, const Document& d, std::size_t& annotative_drawings) {
  // Expected only for drawings under entities/<year>/, PolyLine2D.dwg excepted:
  // entities/2007/Leader.dwg expects the flag, versions/example_2007.dwg does not.
  const bool expected = dwg.parent_path().parent_path().filename() == "entities" && dwg.filename() != "PolyLine2D.dwg";
  annotative_drawings += expected ? 1 : 0;
  for (const auto& [key, style] : d.text_styles) {
    // Each style is checked: only the style named Annotative, and only in an expected drawing, may
    // carry the flag.
    EXPECT_EQ(style.annotative, expected && style.name == "Annotative") << style.name;
  }
  for (const auto& [key, style] : d.dim_styles) {
    EXPECT_EQ(style.annotative, expected && style.name == "Annotative") << style.name;
  }
  if (expected) {
    EXPECT_NE(d.text_styles.get("Annotative"), nullptr);
    EXPECT_NE(d.dim_styles.get("Annotative"), nullptr);
    EXPECT_NE(d.text_styles.get("Standard"), nullptr);
  }
}

TEST(BuilderTailFixtures, SoundDrawingsKeepTheirRootSpacesAndHandlesAndFlagTheirStyles) {
  REQUIRE_FIXTURES(root);
  std::size_t with_variable = 0;
  std::size_t annotative_drawings = 0;
  for (const std::filesystem::path& dwg : all_fixtures()) {
    SCOPED_TRACE(label(dwg));
    auto built = testing_support::build_drawing(dwg);
    ASSERT_TRUE(built);
    const Document& d = built->document;
    expect_annotative_styles(dwg, d, annotative_drawings);
    // The named-objects dictionary sits on 0x0C in every fixture.
    EXPECT_EQ(d.header.named_objects_dictionary_handle, 0x0Cu);
    // reserve_block_entity_handles raises the seed past the last object-map handle, so it must
    // exceed the largest handle of the file's map.
    EXPECT_GT(d.header.handle_seed, largest_object_map_handle(dwg));

    // The file's own space records, on the handles of its BLOCK and ENDBLK entities.
    for (const Handle space : {d.header.model_space_block_handle, d.header.paper_space_block_handle}) {
      std::size_t records = 0;
      for (const auto& [key, record] : d.block_records) records += record.handle == space ? 1 : 0;
      EXPECT_EQ(records, 1u) << format_hex(space);
    }
    // Keyed by the owner handle of each BLOCK and ENDBLK entity read; a block record with neither
    // entity is skipped below.
    std::map<Handle, std::pair<Handle, Handle>> read_ends;  // block record -> BLOCK, ENDBLK read
    for (const SharedEntity& e : d.entities) {
      const Handle owner = e->get_common().owner_handle;
      if (e->kind() == EntityKind::Block) read_ends[owner].first = e->get_handle();
      if (e->kind() == EntityKind::EndBlk) read_ends[owner].second = e->get_handle();
    }
    for (const auto& [key, record] : d.block_records) {
      const auto it = read_ends.find(record.handle);
      if (it == read_ends.end()) continue;
      EXPECT_EQ(record.block_entity_handle, it->second.first) << record.name;
      EXPECT_EQ(record.end_block_handle, it->second.second) << record.name;
    }

    // No object, entity, table entry, control object or BLOCK/ENDBLK reference may share its
    // handle with another holder.
    for (const auto& [handle, holders] : handle_holders(d)) {
      std::string all;
      for (const std::string& h : holders) all += " [" + h + "]";
      EXPECT_EQ(holders.size(), 1u) << format_hex(handle) << all;
    }

    EXPECT_EQ(d.header.current_annotation_scale, "1:1");
    EXPECT_EQ(d.header.current_annotation_scale_value, 1.0);
    // Where the drawing keeps the CANNOSCALE variable, the header's scale name must equal its
    // value.
    if (const auto variable = cannoscale_variable(d)) {
      ++with_variable;
      EXPECT_EQ(d.header.current_annotation_scale, *variable);
    }
  }
  // At least this many drawings must hold the variable, or the check above would rarely run.
  EXPECT_GE(with_variable, 90u);
  EXPECT_EQ(annotative_drawings, 96u);
}

TEST(BuilderTailFixtures, RootDictionaryIsTheDxfs) {
  REQUIRE_FIXTURES(root);
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures_with_dxf()) {
    SCOPED_TRACE(label(dwg));
    auto built = testing_support::build_drawing(dwg);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    ASSERT_TRUE(built && dxf);
    ASSERT_FALSE(dxf->objects().empty());
    // The DXF's first object is taken as the root dictionary; its handle must equal the header's.
    EXPECT_EQ(built->document.header.named_objects_dictionary_handle, dxf->objects().front().handle());
  }
}

// ---- Names and values from the records they point at ---------------------------------------

// Handle -> every name a DICTIONARY of the DXF gives it (groups 3 and 350/360 in pairs).
std::map<Handle, std::set<std::string>> dxf_entry_names(const DxfDocument& dxf) {
  // An entry is a group 3 name directly followed by a 350 or 360 handle: 3 "ACAD_GROUP" then 350
  // "D" adds "ACAD_GROUP" under 0xD. Handles named by several dictionaries collect every name, and
  // unreadable hex goes under 0.
  std::map<Handle, std::set<std::string>> names;
  for (const DxfRecord& r : dxf.objects()) {
    if (r.type != "DICTIONARY") continue;
    for (std::size_t i = 0; i + 1 < r.pairs.size(); ++i) {
      const int next = r.pairs[i + 1].code;
      if (r.pairs[i].code == 3 && (next == 350 || next == 360)) {
        names[r.pairs[i + 1].hex().value_or(0)].insert(r.pairs[i].value);
      }
    }
  }
  return names;
}

// The owner of a DXF record: its group 330 outside the "{ACAD_REACTORS" braces.
std::optional<Handle> dxf_owner(const DxfRecord& r) {
  // A 102 whose text starts with "{" opens a brace group and any other 102 closes it; a 330 inside
  // is a reactor, so the first 330 outside braces is the owner.
  bool in_braces = false;
  for (const DxfPair& p : r.pairs) {
    if (p.code == 102) in_braces = p.trimmed().starts_with("{");
    if (p.code == 330 && !in_braces) return p.hex();
  }
  return std::nullopt;
}

// The DXF writer makes the data-storage records anew on every save, under handles the DWG gives
// other records: only extended records of the same owner in both files are the same records.
TEST(BuilderTailFixtures, ExtendedRecordsAreNamedAsTheDxfsDictionariesNameThem) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures_with_dxf()) {
    if (testing_support::dxf_holds_other_records(dwg)) continue;
    SCOPED_TRACE(label(dwg));
    auto built = testing_support::build_drawing(dwg);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    ASSERT_TRUE(built && dxf);
    const auto names = dxf_entry_names(*dxf);
    std::map<Handle, Handle> dxf_owners;
    for (const DxfRecord& r : dxf->objects()) {
      // An XRECORD without an owner outside braces maps to 0, which matches no decoded owner
      // unless it is 0 too.
      if (r.type == "XRECORD") dxf_owners[r.handle().value_or(0)] = dxf_owner(r).value_or(0);
    }
    for (const auto& [handle, object] : built->document.objects) {
      const auto* record = std::get_if<XRecord>(&object);
      const auto it = names.find(handle);
      if (record == nullptr || it == names.end()) continue;
      const auto owner = dxf_owners.find(handle);
      if (owner == dxf_owners.end() || owner->second != record->owner_handle) continue;
      ++compared;
      // When several names are given for one handle, the greatest in set order is expected.
      EXPECT_EQ(record->name, *it->second.rbegin()) << format_hex(handle);
    }
  }
  // At least this many records must match, so the test cannot pass by comparing almost none.
  EXPECT_GE(compared, 100u);
}

TEST(BuilderTailFixtures, GroupsAndMaterialsTakeTheirDictionaryData) {
  REQUIRE_FIXTURES(root);
  // A missing object or one that is not a Group shows as "(no group)" in the failure message.
  const auto group_name = [](const Document& d, Handle handle) {
    const auto it = d.objects.find(handle);
    const Group* group = it == d.objects.end() ? nullptr : std::get_if<Group>(&it->second);
    return group == nullptr ? std::string("(no group)") : group->name;
  };
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    auto leader = testing_support::build_drawing(root / "dwg" / "entities" / year / "Leader.dwg");
    ASSERT_TRUE(leader);
    EXPECT_EQ(group_name(leader->document, 0x829), "*A1");

    auto example = testing_support::build_drawing(root / "dwg" / "versions" / ("example_" + std::string(year) + ".dwg"));
    ASSERT_TRUE(example);
    const Document& d = example->document;
    EXPECT_EQ(group_name(d, 0x257), "*A1");
    std::size_t materials = 0;
    for (const auto& [handle, object] : d.objects) {
      const auto* material = std::get_if<Material>(&object);
      if (material == nullptr) continue;
      ++materials;
      const AdvancedMaterialValues& v = material->advanced;
      // Only the material at 0x765 carries advanced values; every other material must have none
      // present.
      if (handle != 0x765) {
        EXPECT_FALSE(v.present) << material->name;
        continue;
      }
      EXPECT_EQ(material->name, "Golden Sand");
      EXPECT_TRUE(v.present);
      for (const double factor : {v.code_460, v.code_461, v.code_462, v.code_463}) EXPECT_EQ(factor, 1.0);
      EXPECT_EQ(v.code_464, 0.0);
      EXPECT_TRUE(v.code_290);
      EXPECT_FALSE(v.code_293);
      EXPECT_EQ(v.code_270, 1);
      EXPECT_EQ(v.code_272, 3);
      EXPECT_EQ(v.code_273, 3);
    }
    // Each example drawing must hold at least four materials, so the loop has something to check.
    EXPECT_GE(materials, 4u);
  }
}

}  // namespace
}  // namespace quillmar
