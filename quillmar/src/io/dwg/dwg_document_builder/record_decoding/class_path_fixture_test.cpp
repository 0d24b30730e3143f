// The class-based objects of the fixture drawings: read by the class path, none left unknown,
// each record read exactly to the end of its data; and their values against the DXF exports.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "document/table_key.hpp"
#include "dwg_sections.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/context_data_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/simple_object_reader.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// These are compared with table_key of each class's DXF name, so they must be written in the form
// table_key returns; a class missing from this set is neither read nor checked below.
const std::set<std::string> kClassNames = {"ACDBSECTIONVIEWSTYLE", "ACDBDETAILVIEWSTYLE", "SUN", "TABLEGEOMETRY",
                                           "CELLSTYLEMAP", "CSACDOCUMENTOPTIONS",
                                           "ACDB_LEADEROBJECTCONTEXTDATA_CLASS"};

// The versions fixtures come first, then the entities fixtures, so the traces follow that order.
std::vector<std::filesystem::path> all_fixtures() {
  std::vector<std::filesystem::path> all = testing_support::dwg_fixtures("versions");
  const auto entities = testing_support::dwg_fixtures("entities");
  all.insert(all.end(), entities.begin(), entities.end());
  return all;
}

// Gives the folder and file name for traces: .../entities/2000/Leader.dwg becomes
// "2000/Leader.dwg".
std::string label(const std::filesystem::path& dwg) {
  return dwg.parent_path().filename().string() + "/" + dwg.filename().string();
}

// Reads the record as the class path does; true when a reader took it.
bool read_by_class_path(RecordStreams& streams, const std::string& name, StreamReaderKind kind, DwgVersion version) {
  // The readers are tried in this order, and the first one that accepts the name ends the search,
  // so no later reader reads the same bits again.
  if (read_simple_object(streams, name)) return true;
  if (read_class_object(streams, name, kind, version)) return true;
  return read_context_data(streams, name, kind, version).has_value();
}

// For each fixture this opens the raw sections, maps class numbers to names, and reads every
// record of a listed class by hand through the class path; it then builds the whole drawing and
// checks that none of those classes is left as an unknown object.
TEST(ClassPathFixtures, RecordsAreReadToTheEndOfTheirData) {
  REQUIRE_FIXTURES(root);
  std::map<std::string, int> records;
  for (const auto& path : all_fixtures()) {
    SCOPED_TRACE(label(path));
    auto dwg = testing_support::OpenedDwg::open(path);
    ASSERT_TRUE(dwg);
    auto classes_bytes = dwg->section("AcDb:Classes");
    auto handles = dwg->section("AcDb:Handles");
    auto objects = dwg->section("AcDb:AcDbObjects");
    ASSERT_TRUE(classes_bytes && handles && objects);
    const auto classes =
        read_classes_section(*classes_bytes, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    ASSERT_TRUE(classes);
    std::map<std::uint16_t, std::string> names;
    for (const ClassRecord& record : *classes) {
      // The class number is narrowed to 16 bits so that it can be looked up by the record's
      // object_type.
      names[static_cast<std::uint16_t>(record.class_number)] = table_key(record.dxf_name);
    }
    const ObjectMap map = read_object_map(*handles);
    const auto section = ObjectSectionReader::create(std::move(*objects), dwg->version, {}, dwg->encoding());
    ASSERT_TRUE(section);
    const StreamReaderKind kind = section->stream_kind();
    std::set<std::string> names_met;
    for (const auto& [handle, offset] : map) {
      // The object map holds offsets measured in the file, so ac15_objects_offset is subtracted to
      // get a position inside the objects section; a record that fails to open is skipped.
      auto streams = section->open_record(static_cast<std::uint64_t>(offset - dwg->header.ac15_objects_offset));
      if (!streams) continue;
      const auto name = names.find(streams->object_type);
      if (name == names.end() || !kClassNames.contains(name->second)) continue;
      SCOPED_TRACE(name->second + " " + format_hex(handle));
      (void)read_object_common_data(kind, dwg->version, *streams, streams->object_type);
      EXPECT_TRUE(read_by_class_path(*streams, name->second, kind, dwg->version));
      // The reader must stop on the data's last bit: a reader that reads too few bits or too many
      // both fail this check.
      EXPECT_EQ(streams->main.bit_position(), streams->data_end);
      ++records[name->second];
      names_met.insert(name->second);
    }
    // The document keeps every one of them decoded.
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built);
    for (const auto& [handle, object] : built->document.objects) {
      // A listed class kept as UnknownObject would mean the builder failed it, even if the
      // hand-run read above succeeded.
      if (const auto* unknown = std::get_if<UnknownObject>(&object)) {
        EXPECT_FALSE(kClassNames.contains(table_key(unknown->class_name))) << format_hex(handle);
      }
    }
  }
  // records[name] starts at 0 for a class never met, so a class that appears in no fixture fails
  // here with its name.
  for (const std::string& name : kClassNames) EXPECT_GT(records[name], 0) << name;
}

// Collects the payloads of type T held inside ClassObject variants; the pointers point into the
// document and stay valid only while it lives.
template <class T>
std::vector<const T*> class_objects(const Document& document) {
  std::vector<const T*> found;
  for (const auto& [handle, object] : document.objects) {
    if (const auto* class_object = std::get_if<ClassObject>(&object)) {
      if (const T* payload = std::get_if<T>(&class_object->data)) found.push_back(payload);
    }
  }
  return found;
}

TEST(ClassPathFixtures, SectionViewStylesAndTablesOfTheExamples) {
  REQUIRE_FIXTURES(root);
  const std::vector<double> angles = {0.0, 1.570796326794896, 0.2617993877991494, 1.308996938995747,
                                      -0.2617993877991494, 1.832595714594046};
  for (const char* file : {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg", "example_2004.dwg",
                           "example_2007.dwg", "example_2010.dwg", "example_2013.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(file);
    const auto built = testing_support::build_drawing(root / "dwg" / "versions" / file);
    ASSERT_TRUE(built);
    const Document& d = built->document;
    // Only AC1032 drawings store a display name; in older versions it stays empty.
    const bool ac1032 = d.version == DwgVersion::AC1032;
    const auto styles = class_objects<SectionViewStyle>(d);
    ASSERT_EQ(styles.size(), 1u);
    const SectionViewStyle& style = *styles[0];
    EXPECT_EQ(style.header.description, "Metric50");
    EXPECT_EQ(style.header.display_name, ac1032 ? "Metric50" : "");
    EXPECT_EQ(style.identifier_exclude_characters, "I, O, Q, S, X, Z");
    EXPECT_EQ(style.hatch_pattern, "ANSI31");
    EXPECT_EQ(style.flags, 102);
    ASSERT_EQ(style.hatch_angles.size(), angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(style.hatch_angles[i], angles[i], 1e-12);

    // The document also keeps a summary taken from the style; its values must agree with the style
    // for every version.
    ASSERT_TRUE(d.section_view_style);
    const SectionViewStyleSummary& summary = *d.section_view_style;
    EXPECT_EQ(summary.arrow_symbol_size, 5.0);
    EXPECT_EQ(summary.arrow_extension_length, 10.0);
    EXPECT_EQ(summary.identifier_height, 5.0);
    EXPECT_EQ(summary.identifier_offset, 2.5);
    EXPECT_EQ(summary.end_line_overshoot, 5.0);
    EXPECT_EQ(summary.end_line_length, 2.5);
    EXPECT_TRUE(summary.no_arrow_symbols);
    EXPECT_TRUE(summary.flags_bit_1);
    EXPECT_FALSE(summary.flags_bit_3);
    EXPECT_TRUE(summary.flags_bit_5);

    // The table geometry is held as a SimpleObject rather than a ClassObject, so class_objects
    // cannot find it and it is collected here by hand.
    std::vector<const TableGeometry*> geometries;
    for (const auto& [handle, object] : d.objects) {
      if (const auto* simple = std::get_if<SimpleObject>(&object)) {
        if (const auto* geometry = std::get_if<TableGeometry>(&simple->data)) geometries.push_back(geometry);
      }
    }
    ASSERT_EQ(geometries.size(), 1u);
    EXPECT_EQ(geometries[0]->value_1, 20);
    EXPECT_EQ(geometries[0]->value_2, 9);
    // 180 cells is 20 × 9, the product of value_1 and value_2.
    EXPECT_EQ(geometries[0]->cells.size(), 180u);
  }
}

TEST(ClassPathFixtures, SunOfExample2018) {
  REQUIRE_FIXTURES(root);
  const auto built = testing_support::build_drawing(root / "dwg" / "versions" / "example_2018.dwg");
  ASSERT_TRUE(built);
  // Handle 0x761 must be a ClassObject holding a Sun; if the handle is missing or holds another
  // kind, at or get throws and the test fails with an exception instead of an assertion.
  const auto& sun = std::get<Sun>(std::get<ClassObject>(built->document.objects.at(0x761)).data);
  EXPECT_TRUE(sun.is_on);
  EXPECT_EQ(sun.intensity, 1.0);
  EXPECT_TRUE(sun.has_shadow);
  EXPECT_EQ(sun.julian_day, 2458383);
  // 54,000,000 ms is 15 hours.
  EXPECT_EQ(sun.time_ms, 54000000);
  EXPECT_FALSE(sun.daylight_savings);
  EXPECT_EQ(sun.shadow_type, 0);
  EXPECT_EQ(sun.shadow_map_size, 256);
  EXPECT_EQ(sun.shadow_softness, 1);
}

TEST(ClassPathFixtures, LeaderContextData) {
  REQUIRE_FIXTURES(root);
  const Vector3D points[] = {{9.574467973499224, 10.0703252287432, 0.0},
                             {12.43818642667787, 12.75399576363243, 0.0},
                             {15.39139605215153, 12.75399576363243, 0.0}};
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    const auto built = testing_support::build_drawing(root / "dwg" / "entities" / year / "Leader.dwg");
    ASSERT_TRUE(built);
    const Document& d = built->document;
    const auto& context = std::get<ObjectContextData>(d.objects.at(0x783));
    // The context class version is 4 from AC1024 and 3 in older drawings.
    EXPECT_EQ(context.class_version, d.version >= DwgVersion::AC1024 ? 4 : 3);
    EXPECT_TRUE(context.is_default);
    EXPECT_EQ(context.context_handle, 0xB7u);
    EXPECT_TRUE(std::holds_alternative<Scale>(d.objects.at(0xB7)));
    // The context handle 0xB7 must point to a Scale object, and the document's
    // context_data_handles map must record the same link from 0x783.
    EXPECT_EQ(d.context_data_handles.at(0x783), 0xB7u);
    const auto& leader = std::get<LeaderContext>(context.data);
    ASSERT_EQ(leader.points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(leader.points[i].x, points[i].x, 1e-9);
      EXPECT_NEAR(leader.points[i].y, points[i].y, 1e-9);
      EXPECT_NEAR(leader.points[i].z, points[i].z, 1e-9);
    }
    EXPECT_EQ(leader.point_1, (Vector3D{1.0, 0.0, 0.0}));
    EXPECT_FALSE(leader.flag);
    // Only the y value of point_3 is checked.
    EXPECT_NEAR(leader.point_3.y, -0.09, 1e-12);
  }
}

}  // namespace
}  // namespace quillmar
