/*
 * Tests read_class_object: which class names it accepts for which versions, and how it decodes VBA
 * projects, data links, data tables, render settings, view style headers and capped lists. Each
 * test writes fields with a BitWriter, wraps them as a record and reads them back through
 * RecordStreams. A sentinel double written after the expected fields shows that the reader stopped
 * exactly at its last field. A refused name must leave the main stream where it started. One test
 * goes through the record dispatcher, where type 81 and class numbers mapped to DATALINK and
 * DataTable become class objects.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compound_file_builder.hpp"
#include "decode_records.hpp"
#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::Bytes;
using testing_support::DecodeSetup;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;

// Handle given to every object written through writer(); the dispatch test uses the same value for
// its VBA project.
constexpr Handle kHandle = 0x50;
// Written after a record's own fields; reading it back afterwards shows the reader consumed every
// field and nothing more.
constexpr double kSentinel = 4321.25;

// Finishes the written fields as a record with type 500 and opens it as the streams of the
// writer's version.
RecordStreams open(const BitWriter& w) {
  return testing_support::open_object_record(w.finish_record(500), w.version());
}

BitWriter writer(DwgVersion v) { return testing_support::object_writer(v, kHandle); }

// A small compound file whose root holds one stream, "PROJECT", of three bytes; a VBA project
// record carries these bytes.
Bytes compound_file() {
  testing_support::CompoundFileBuilder b;
  b.add_stream(testing_support::kRootEntry, "PROJECT", {1, 2, 3});
  return b.build().bytes;
}

// The fields written here are a data-table header with no columns or rows, so a DATATABLE read
// ends cleanly; for the other names the test checks only whether a value comes back. Names match
// in any case. VBA_PROJECT is accepted from AC1015 on but not for AC1014 or AC1012. A longer name,
// a prefixed name or an empty name is refused.
TEST(ClassObjectReader, NamesItTakes) {
  struct Case {
    std::string name;
    DwgVersion version;
    bool taken;
  };
  const Case cases[] = {
      {"DATATABLE", DwgVersion::AC1015, true},   {"datatable", DwgVersion::AC1032, true},
      {"DataLink", DwgVersion::AC1018, true},    {"VBA_PROJECT", DwgVersion::AC1015, true},
      {"vba_project", DwgVersion::AC1024, true}, {"VBA_PROJECT", DwgVersion::AC1014, false},
      {"VBA_PROJECT", DwgVersion::AC1012, false}, {"DATATABLES", DwgVersion::AC1015, false},
      {"XDATALINK", DwgVersion::AC1015, false},  {"", DwgVersion::AC1015, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::string(version_name(c.version)));
    BitWriter w = writer(c.version);
    w.bs(1).bl(0).bl(0).text("").bd(kSentinel);
    RecordStreams s = open(w);
    const std::int64_t start = s.main.bit_position();
    const auto data = read_class_object(s, c.name, kind_of(c.version), c.version);
    EXPECT_EQ(data.has_value(), c.taken);
    // A refused name must not consume any bits, so the caller can still read the record another
    // way.
    if (!c.taken) {
      EXPECT_EQ(s.main.bit_position(), start);
    }
  }
}

// The VBA project's byte count is a BL and its bytes follow raw. The second file puts 100 bytes of
// 0x44 before the same compound file, so the parser has to find the signature past them and keep
// those bytes as leading chunks.
TEST(ClassObjectReader, VbaProject) {
  const Bytes file = compound_file();
  Bytes shifted = file;
  shifted.insert(shifted.begin(), 100, 0x44);
  struct Case {
    std::string label;
    Bytes data;
    std::optional<std::int32_t> count;
    std::size_t leading;
    bool parsed;
  };
  const Case cases[] = {
      {"no bytes", {}, std::nullopt, 0, false},
      {"negative count", {1, 2}, -1, 0, false},
      {"a compound file", file, std::nullopt, 0, true},
      {"the signature at byte 100", shifted, std::nullopt, 100, true},
      // A count past the record reads the bytes the record holds.
      {"count past the record", Bytes(700, 0x31), 2000000, 700, false},
  };
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label + " " + std::string(version_name(v)));
      BitWriter w = writer(v);
      // Without an explicit count, the data's own size is written, so the count matches the bytes
      // that follow.
      w.bl(c.count.value_or(static_cast<std::int32_t>(c.data.size()))).raw_bytes(c.data);
      RecordStreams s = open(w);
      const auto data = read_class_object(s, "VBA_PROJECT", kind_of(v), v);
      // For these versions a VBA_PROJECT value is always returned, even when the bytes are empty
      // or cannot be parsed.
      ASSERT_TRUE(data);
      const CompoundFile& read = std::get<VbaProject>(*data).compound_file;
      EXPECT_EQ(read.root() != nullptr, c.parsed);
      // In the "count past the record" case, a count of 2000000 meets only 700 bytes: all 700 are
      // read and, with no compound file found, all of them count as leading bytes.
      EXPECT_EQ(indexed_chunks_size(read.leading_chunks), c.leading);
    }
  }
}

// Field order: four texts, three BL, eight BS date-time parts (2024 to 2031), BL path option,
// status text, BL custom-data count, then each item's handle and key, then the last handle and the
// sentinel. The count is passed separately, so a test can make it disagree with the items.
void write_data_link(BitWriter& w, std::int32_t count, const std::vector<std::pair<Handle, std::string>>& items) {
  w.text("ADO").text("Sheet").text("tip").text("Provider=x;Password=secret").bl(1).bl(-2).bl(3);
  for (std::uint16_t i = 0; i < 8; ++i) w.bs(static_cast<std::uint16_t>(2024 + i));
  w.bl(4).text("ok").bl(count);
  for (const auto& [handle, key] : items) w.handle(4, handle).text(key);
  w.handle(5, 0x99).bd(kSentinel);
}

TEST(ClassObjectReader, DataLink) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = writer(v);
    write_data_link(w, 2, {{0x60, "A1"}, {0x61, "B2"}});
    RecordStreams s = open(w);
    const DataLink link = std::get<DataLink>(*read_class_object(s, "DATALINK", kind_of(v), v));
    EXPECT_EQ(link.data_adapter, "ADO");
    EXPECT_EQ(link.description, "Sheet");
    EXPECT_EQ(link.tooltip, "tip");
    EXPECT_EQ(link.connection_string, "Provider=x;Password=secret");
    EXPECT_EQ(link.option, 1);
    EXPECT_EQ(link.update_option, -2);
    EXPECT_EQ(link.value_3, 3);
    EXPECT_EQ(link.update_date_time, (std::array<std::int16_t, 8>{2024, 2025, 2026, 2027, 2028, 2029, 2030, 2031}));
    EXPECT_EQ(link.path_option, 4);
    EXPECT_EQ(link.update_status, "ok");
    EXPECT_EQ(link.custom_data, (std::vector<DataLinkCustomData>{{0x60, "A1"}, {0x61, "B2"}}));
    EXPECT_EQ(link.last_handle, 0x99u);
    // All versions share this layout, so the sentinel follows the last handle in every version.
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
  // No custom data: the last handle still follows. A count past the handle stream stops there.
  for (const std::int32_t count : {0, -4, 0x7FFFFFFF}) {
    SCOPED_TRACE(count);
    BitWriter w = writer(DwgVersion::AC1018);
    write_data_link(w, count, {});
    RecordStreams s = open(w);
    const DataLink link = std::get<DataLink>(*read_class_object(s, "DATALINK", StreamReaderKind::AC18, DwgVersion::AC1018));
    // With count 0x7FFFFFFF and no items written, the reader may take the last handle (0x99) as
    // the handle of a custom item. That leaves at most one entry, which is why last_handle is
    // checked only for counts of zero or below.
    EXPECT_LE(link.custom_data.size(), 1u);
    if (count <= 0) {
      EXPECT_EQ(link.last_handle, 0x99u);
    }
  }
}

// One column as the test writes it: numbers apply to types 1 and 2, handles to type 6.
struct Column {
  std::int32_t type;
  std::string name;
  std::vector<double> numbers;  // types 1 and 2
  std::vector<Handle> handles;  // type 6
};

// Writes BS flags 2, BL column count, BL row count and the name "Cache", then each column's type,
// name and values. Type 1 values go out as BL, truncated from the double, and other numbers as BD.
// The counts are separate arguments, so they can disagree with the columns written.
void write_data_table(BitWriter& w, std::int32_t column_count, std::int32_t row_count, const std::vector<Column>& columns) {
  w.bs(2).bl(column_count).bl(row_count).text("Cache");
  for (const Column& c : columns) {
    w.bl(c.type).text(c.name);
    for (const double n : c.numbers) c.type == 1 ? w.bl(static_cast<std::int32_t>(n)) : w.bd(n);
    for (const Handle h : c.handles) w.handle(5, h);
  }
}

// Each cell holds its column type, a number and a handle. The BL 7 of the type 1 column reads back
// as 7.0, and the type 6 cells hold 0.0 with handles 0x70 and 0x71.
TEST(ClassObjectReader, DataTable) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = writer(v);
    write_data_table(w, 3, 2, {{1, "count", {7, -8}, {}}, {2, "size", {1.5, 2.5}, {}}, {6, "ref", {}, {0x70, 0x71}}});
    w.bd(kSentinel);
    RecordStreams s = open(w);
    const DataTable table = std::get<DataTable>(*read_class_object(s, "DATATABLE", kind_of(v), v));
    EXPECT_EQ(table.flags, 2);
    EXPECT_EQ(table.row_count, 2);
    EXPECT_EQ(table.name, "Cache");
    ASSERT_EQ(table.columns.size(), 3u);
    EXPECT_EQ(table.columns[0], (DataTableColumn{1, "count", {{1, 7.0, 0}, {1, -8.0, 0}}}));
    EXPECT_EQ(table.columns[1], (DataTableColumn{2, "size", {{2, 1.5, 0}, {2, 2.5, 0}}}));
    EXPECT_EQ(table.columns[2], (DataTableColumn{6, "ref", {{6, 0.0, 0x70}, {6, 0.0, 0x71}}}));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(ClassObjectReader, DataTableCounts) {
  struct Case {
    std::string label;
    std::int32_t columns;
    std::int32_t rows;
    std::vector<Column> written;
    std::vector<std::size_t> cells;  // per column read
  };
  // Row count -1 gives each of the three columns zero cells while the negative count is still
  // stored. In the huge-counts case only two cells exist, so the single written column gets two
  // cells and reading stops there.
  const Case cases[] = {
      {"row count -1", 3, -1, {{1, "a", {}, {}}, {2, "b", {}, {}}, {6, "c", {}, {}}}, {0, 0, 0}},
      // A column of another type cannot be read past: it is kept without cells and ends the table.
      {"column of type 3", 2, 1, {{3, "odd", {5}, {}}, {1, "x", {6}, {}}}, {0}},
      // Counts far beyond the record stop where the data ends.
      {"huge counts", 0x7FFFFFFF, 0x7FFFFFFF, {{2, "a", {1, 2}, {}}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BitWriter w = writer(DwgVersion::AC1015);
    write_data_table(w, c.columns, c.rows, c.written);
    RecordStreams s = open(w);
    const DataTable table = std::get<DataTable>(*read_class_object(s, "DATATABLE", StreamReaderKind::AC15, DwgVersion::AC1015));
    // The row count is stored as read, including -1 and 0x7FFFFFFF, whatever number of cells was
    // actually read.
    EXPECT_EQ(table.row_count, c.rows);
    ASSERT_EQ(table.columns.size(), c.cells.size());
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(table.columns[i].name, c.written[i].name);
      EXPECT_EQ(table.columns[i].cells.size(), c.cells[i]);
    }
  }
}

// The record dispatcher: type 81 and the two classes become class objects.
TEST(ClassObjectDispatch, VbaProjectDataLinkAndDataTable) {
  // Classes 500 and 501 are mapped to names; 501 is given in mixed case to show that the
  // dispatcher still reports it as DATATABLE.
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup(v);
    setup.classes.dxf_names.emplace(500, "DATALINK");
    setup.classes.dxf_names.emplace(501, "DataTable");
    const auto add = [&](Handle handle, std::uint16_t type, const std::function<void(BitWriter&)>& write) {
      BitWriter w = testing_support::object_writer(v, handle);
      write(w);
      setup.add(handle, type, w.finish_record(type));
    };
    const Bytes file = compound_file();
    add(0x50, 81, [&](BitWriter& w) { w.bl(static_cast<std::int32_t>(file.size())).raw_bytes(file); });
    add(0x51, 500, [](BitWriter& w) { write_data_link(w, 0, {}); });
    add(0x52, 501, [](BitWriter& w) { write_data_table(w, 1, 1, {{2, "v", {3.5}, {}}}); });
    const ChunkDecodeResult r = setup.decode();
    // Valid records of all three kinds must decode without any diagnostic.
    EXPECT_TRUE(r.diagnostics.empty());
    ASSERT_EQ(r.objects.size(), 3u);
    // Up to AC1014, type 81 is not read as a project: it becomes an UnknownObject named DWG_OBJ_81
    // that keeps the record's raw bytes.
    if (v <= DwgVersion::AC1014) {
      // R13 and R14 projects are not read, but kept whole.
      const auto& unknown = std::get<UnknownObject>(r.objects.at(0x50));
      EXPECT_EQ(unknown.class_name, "DWG_OBJ_81");
      EXPECT_FALSE(unknown.raw_data.empty());
    } else {
      const auto& project = std::get<ClassObject>(r.objects.at(0x50));
      EXPECT_EQ(object_type_name(r.objects.at(0x50)), "VBA_PROJECT");
      EXPECT_EQ(project.handle, 0x50u);
      EXPECT_EQ(project.owner_handle, 0x1u);
      EXPECT_NE(std::get<VbaProject>(project.data).compound_file.root(), nullptr);
    }
    EXPECT_EQ(object_type_name(r.objects.at(0x51)), "DATALINK");
    EXPECT_EQ(std::get<DataLink>(std::get<ClassObject>(r.objects.at(0x51)).data).last_handle, 0x99u);
    EXPECT_EQ(object_type_name(r.objects.at(0x52)), "DATATABLE");
    const auto& table = std::get<DataTable>(std::get<ClassObject>(r.objects.at(0x52)).data);
    ASSERT_EQ(table.columns.size(), 1u);
    EXPECT_EQ(table.columns[0].cells, (std::vector<DataTableCell>{{2, 3.5, 0}}));
    EXPECT_EQ(object_owner_handle(r.objects.at(0x52)), 0x1u);
  }
}

// Every accepted name gives its kind; names of other lengths, with letters added, or whose
// upper-cased form is another name are not taken and leave the streams untouched.
TEST(ClassObjectReader, NamesByLengthAndUpperCase) {
  // Each pair is a name the reader accepts and the type name its value reports; several aliases,
  // such as ACDB-prefixed names, map to the same kind.
  const std::pair<const char*, std::string_view> taken[] = {
      {"SUN", "SUN"}, {"sun", "SUN"}, {"\xC5\xBFun", "SUN"},  // U+017F upper-cases to one byte
      {"SUNSTUDY", "SUNSTUDY"}, {"LIGHTLIST", "LIGHTLIST"}, {"CurvePath", "CURVEPATH"},
      {"ACDBCURVEPATH", "CURVEPATH"}, {"POINTPATH", "POINTPATH"}, {"ACMESCOPE", "ACMESCOPE"},
      {"MOTIONPATH", "MOTIONPATH"}, {"ACDBMOTIONPATH", "MOTIONPATH"}, {"ACDBVIEWREP", "ACDBVIEWREP"},
      {"LAYERFILTER", "LAYERFILTER"}, {"RENDERENTRY", "RENDERENTRY"}, {"GEOMAPIMAGE", "GEOMAPIMAGE"},
      {"RENDERGLOBAL", "RENDERGLOBAL"}, {"ACMESTATEMGR", "ACMESTATEMGR"}, {"SPATIAL_INDEX", "SPATIAL_INDEX"},
      {"POINTCLOUDDEF", "POINTCLOUDDEF"}, {"ACDBPOINTCLOUDDEF", "POINTCLOUDDEF"},
      {"RENDERSETTINGS", "RENDERSETTINGS"}, {"IBL_BACKGROUND", "IBL_BACKGROUND"},
      {"RAPIDRTRENDERENVIRONMENT", "IBL_BACKGROUND"}, {"SECTION_MANAGER", "SECTION_MANAGER"},
      {"POINTCLOUDDEFEX", "POINTCLOUDDEFEX"}, {"ACDBPOINTCLOUDDEFEX", "POINTCLOUDDEFEX"},
      {"DETAILVIEWSTYLE", "DETAILVIEWSTYLE"}, {"ACDBDETAILVIEWSTYLE", "DETAILVIEWSTYLE"},
      {"SECTION_SETTINGS", "SECTION_SETTINGS"}, {"IMAGE_BACKGROUND", "IMAGE_BACKGROUND"},
      {"SOLID_BACKGROUND", "SOLID_BACKGROUND"}, {"SECTIONVIEWSTYLE", "SECTIONVIEWSTYLE"},
      {"AcDbSectionViewStyle", "SECTIONVIEWSTYLE"}, {"RENDERENVIRONMENT", "RENDERENVIRONMENT"},
      {"TVDEVICEPROPERTIES", "TVDEVICEPROPERTIES"}, {"POINTCLOUDCOLORMAP", "POINTCLOUDCOLORMAP"},
      {"ACDBPOINTCLOUDCOLORMAP", "POINTCLOUDCOLORMAP"}, {"NAVISWORKSMODELDEF", "NAVISWORKSMODELDEF"},
      {"COORDINATION_MODEL_DEFINITION", "NAVISWORKSMODELDEF"}, {"CONTEXTDATAMANAGER", "CONTEXTDATAMANAGER"},
      {"ACMECOMMANDHISTORY", "ACMECOMMANDHISTORY"}, {"ACDBVIEWREPSTANDARD", "ACDBVIEWREPSTANDARD"},
      {"GRADIENT_BACKGROUND", "GRADIENT_BACKGROUND"}, {"SKYLIGHT_BACKGROUND", "SKYLIGHT_BACKGROUND"},
      {"CSACDOCUMENTOPTIONS", "CSACDOCUMENTOPTIONS"}, {"ACDBVIEWREPSOURCEMGR", "ACDBVIEWREPSOURCEMGR"},
      {"PARTIAL_VIEWING_INDEX", "PARTIAL_VIEWING_INDEX"}, {"RAPIDRTRENDERSETTINGS", "RAPIDRTRENDERSETTINGS"},
      {"POINTCLOUDDEF_REACTOR", "POINTCLOUDDEF_REACTOR"}, {"ACDBPOINTCLOUDDEF_REACTOR", "POINTCLOUDDEF_REACTOR"},
      {"ACDBVIEWREPORIENTATION", "ACDBVIEWREPORIENTATION"}, {"MENTALRAYRENDERSETTINGS", "MENTALRAYRENDERSETTINGS"},
      {"GROUND_PLANE_BACKGROUND", "GROUND_PLANE_BACKGROUND"}, {"POINTCLOUDDEF_REACTOR_EX", "POINTCLOUDDEF_REACTOR_EX"},
      {"ACDBPOINTCLOUDDEF_REACTOR_EX", "POINTCLOUDDEF_REACTOR_EX"},
      {"ACDBVIEWREPORIENTATIONDEF", "ACDBVIEWREPORIENTATIONDEF"},
      {"ACDBSYMODELSPACEVIEWSELSET", "ACDBSYMODELSPACEVIEWSELSET"},
      {"ACDBVIEWREPMODELSPACESOURCE", "ACDBVIEWREPMODELSPACESOURCE"},
      {"ACDBVIEWREPSECTIONDEFINITION", "ACDBVIEWREPSECTIONDEFINITION"},
  };
  for (const auto& [name, kind] : taken) {
    SCOPED_TRACE(name);
    BitWriter w = writer(DwgVersion::AC1018);
    // Nothing is written after the object header, so each accepted name has to produce a value of
    // its kind from an empty record.
    RecordStreams s = open(w);
    const auto data = read_class_object(s, name, StreamReaderKind::AC18, DwgVersion::AC1018);
    ASSERT_TRUE(data);
    EXPECT_EQ(class_object_type_name(*data), kind);
  }
  // Shorter and longer names, names with extra letters, and ACDB prefixes on kinds that have no
  // such alias are all refused.
  for (const char* name : {"SU", "SUNX", "XSUN", "\xC3\x9FUN", "ACDBSUN", "SUNSTUDYS", "ACDBVIEWREPX",
                           "COORDINATION_MODEL_DEFINITIONS", "ACDBLIGHTLIST", "SECTION_MANAGERS"}) {
    SCOPED_TRACE(name);
    BitWriter w = writer(DwgVersion::AC1018);
    // Gives a wrong read something to consume, so the position check below can catch it.
    w.bl(7);
    RecordStreams s = open(w);
    const std::int64_t start = s.main.bit_position();
    EXPECT_FALSE(read_class_object(s, name, StreamReaderKind::AC18, DwgVersion::AC1018));
    EXPECT_EQ(s.main.bit_position(), start);
  }
}

// The record holds a BL raw class version of 5, a name, four bits, two texts and a BL display
// index of 3. The stored class version depends on version and kind: without rapid RT it is 5 for
// AC1024 and 4 later; with rapid RT it is 5, 6 and 5 for AC1024, AC1027 and AC1032.
TEST(ClassObjectReader, RenderSettingsByVersion) {
  struct Case {
    DwgVersion version;
    bool rapid_rt;
    std::int32_t class_version;  // stored for a raw 5
    bool ibl;                    // the flag after the display index
  };
  const Case cases[] = {
      {DwgVersion::AC1024, false, 5, false}, {DwgVersion::AC1027, false, 4, true}, {DwgVersion::AC1032, false, 4, true},
      {DwgVersion::AC1024, true, 5, true},   {DwgVersion::AC1027, true, 6, true},  {DwgVersion::AC1032, true, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << version_name(c.version) << " " << c.rapid_rt);
    BitWriter w = writer(c.version);
    w.bl(5).text("Draft").b(true).b(false).b(true).b(false).text("p.png").text("d").bl(3);
    // Without rapid RT the flag is read from AC1027 on; the rapid-RT flag comes last.
    if (!c.rapid_rt && c.version >= DwgVersion::AC1027) w.b(true);
    // Rapid-RT fields: six BL, two BD whose second value is the filter height (2.5), and a final
    // bit; the test expects ibl_enabled to be true for rapid RT in every version.
    if (c.rapid_rt) w.bl(2).bl(1).bl(2).bl(3).bl(4).bl(5).bd(1.5).bd(2.5).b(true);
    w.bd(kSentinel);
    RecordStreams s = open(w);
    const auto data = read_class_object(s, c.rapid_rt ? "RAPIDRTRENDERSETTINGS" : "RENDERSETTINGS",
                                        kind_of(c.version), c.version);
    ASSERT_TRUE(data);
    const RenderSettingsCommon& common =
        c.rapid_rt ? std::get<RapidRtRenderSettings>(*data).common : std::get<RenderSettings>(*data).common;
    EXPECT_EQ(common.class_version, c.class_version);
    EXPECT_EQ(common.ibl_enabled, c.ibl);
    EXPECT_EQ(common.display_index, 3);
    if (c.rapid_rt) {
      EXPECT_EQ(std::get<RapidRtRenderSettings>(*data).filter_height, 2.5);
    }
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

// The header is BS, a description and a bit. Only from AC1032 do a display name and BL view style
// flags follow; before that they stay empty and 0. The detail style's BS, BL flags, text-style
// handle and color come after the header.
TEST(ClassObjectReader, ViewStyleHeaderByVersion) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1027, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = writer(v);
    w.bs(1).text("desc").b(true);
    if (v >= DwgVersion::AC1032) w.text("Metric50").bl(9);
    w.bs(2).bl(0x20).handle(5, 0x11).cmc(Color::index(2));
    RecordStreams s = open(w);
    const auto data = read_class_object(s, "ACDBDETAILVIEWSTYLE", kind_of(v), v);
    ASSERT_TRUE(data);
    const DetailViewStyle& style = std::get<DetailViewStyle>(*data);
    EXPECT_EQ(style.header.description, "desc");
    EXPECT_EQ(style.header.display_name, v >= DwgVersion::AC1032 ? "Metric50" : "");
    EXPECT_EQ(style.header.view_style_flags, v >= DwgVersion::AC1032 ? 9 : 0);
    EXPECT_EQ(style.flags, 0x20);
    EXPECT_EQ(style.identifier_text_style, 0x11u);
    EXPECT_EQ(style.identifier_color, Color::index(2));
  }
}

// Counts at and past their caps: the list stops at the cap and the values after it follow.
TEST(ClassObjectReader, ListCaps) {
  {
    // The sun study declares 20000 date pairs, but the reader stops at 10000. The bit and three BL
    // written after 10000 pairs must then read as the date range, which shows that the count past
    // the cap is not skipped.
    BitWriter w = writer(DwgVersion::AC1018);
    w.bl(1).text("").text("").bl(1).b(false).bl(20000);
    for (int i = 0; i < 10000; ++i) w.bl(0).bl(0);
    w.b(true).bl(5).bl(6).bl(7);
    RecordStreams s = open(w);
    const auto study = std::get<SunStudy>(*read_class_object(s, "SUNSTUDY", StreamReaderKind::AC18, DwgVersion::AC1018));
    EXPECT_EQ(study.dates.size(), 10000u);
    EXPECT_EQ(study.date_range, (SunStudyRange{5, 6, 7}));
  }
  {
    // Seven section types are declared and five are written; only four are kept, and the fourth
    // has section type 3.
    BitWriter w = writer(DwgVersion::AC1018);
    w.bl(1).bl(7);
    for (int t = 0; t < 5; ++t) w.bl(t).bl(0).bl(0).handle(5, 0).text("").bl(0);
    RecordStreams s = open(w);
    const auto settings =
        std::get<SectionSettings>(*read_class_object(s, "SECTION_SETTINGS", StreamReaderKind::AC18, DwgVersion::AC1018));
    ASSERT_EQ(settings.types.size(), 4u);
    EXPECT_EQ(settings.types[3].section_type, 3);
  }
}

}  // namespace
}  // namespace quillmar
