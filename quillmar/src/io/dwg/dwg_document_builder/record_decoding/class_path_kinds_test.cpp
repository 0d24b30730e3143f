// The class path and coded rows of the object dispatch for the class objects (render, view,
// point-cloud, section and small kinds), simple objects, fields, geographic data, spatial
// filters, block visibility parameters, line-style components and annotation context data:
// hand-built records of each version, their side results, damaged copies and extreme counts.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/document_builder.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"
#include "object_record.hpp"
#include "parallel/worker_pool.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::ObjectCommon;

// The handle of most test records, and the owner that written() puts in their common data.
constexpr Handle kHandle = 0x50;
constexpr Handle kOwner = 0x0C;
// The largest signed 32-bit count, written where a record gives a list length, to test how the
// reader bounds it.
constexpr std::int32_t kHuge = 0x7FFFFFFF;

using Write = std::function<void(BitWriter&)>;

// Builds one object record with fixed common data (owner 0x0C, one reactor 0x61, extended
// dictionary 0x70), then the caller's body, closed as raw type `raw_type`; the checks below expect
// to find these common values again, for example the reactors of context data and the xdictionary
// of GEODATA.
testing_support::WrittenRecord written(DwgVersion v, std::uint16_t raw_type, const Write& write, Handle handle = kHandle) {
  ObjectCommon common;
  common.owner = kOwner;
  common.reactors = {0x61};
  common.xdictionary = 0x70;
  BitWriter w = testing_support::object_writer(v, handle, common);
  write(w);
  return w.finish_record(raw_type);
}

// One class-based record decoded by the dispatcher.
ChunkDecodeResult decode_class(DwgVersion v, const std::string& dxf_name, const Write& write) {
  // Class number 500 is given the DXF name, so the dispatcher finds the reader by that name; the
  // one record sits at kHandle with raw type 500.
  DecodeSetup setup(v);
  setup.classes.dxf_names.emplace(500, dxf_name);
  setup.add(kHandle, 500, written(v, 500, write));
  return setup.decode();
}

// A section view style whose summary values are told apart by `size`.
Write section_view_style(double size, Handle start, Handle end, std::int32_t flags) {
  // Each distance is size plus a different offset from 0 to 5, so a summary field read from the
  // wrong place shows up; with size 10 the summary holds 10 to 15. Only from AC1032 does the body
  // include a display name and a number after it; the last count, 2, gives the hatch angles 0.5
  // and 1.5.
  return [=](BitWriter& w) {
    w.bs(0).text("style").b(false);
    if (w.version() >= DwgVersion::AC1032) w.text("shown").bl(0);
    w.bs(0).bl(flags).handle(5, 0x11).cmc(Color::by_block()).bd(size + 1).handle(5, start).handle(5, end);
    w.cmc(Color::by_block()).bd(size).text("I, O").bd(size + 2).handle(5, 0).bl(25).cmc(Color::by_layer());
    w.handle(5, 0).bl(50).cmc(Color::by_layer()).bd(5).bd(size + 3).handle(5, 0).cmc(Color::by_layer()).bd(5);
    w.bl(0).bd(15).bl(1).text("label").cmc(Color::by_layer()).cmc(Color::index(7)).text("ANSI31").bd(1).bl(0);
    w.b(false).b(false).bl(2).bd(size + 4).bl(3).bd(size + 5).bl(2).bd(0.5).bd(1.5);
  };
}

// The one-point parameter part of a dynamic-block parameter.
void one_point(BitWriter& w) {
  // The body ends with the point {1, 2, 3} and then the value 11, which the visibility check reads
  // back.
  w.bl(1).bl(2).bl(3).bs(0).bl(4).text("el").bl(5).bl(6).bl(7);
  w.b(true).b(false).bd3({1, 2, 3}).bl(0).bl(0).bl(11);
}

TEST(ClassPathKinds, SectionViewStylesInOneChunkKeepTheFirst) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1027, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup(v);
    setup.classes.dxf_names.emplace(500, "AcDbSectionViewStyle");
    // The first style has size 10, flags 0x22 and no arrow handles; the second has size 20, flags
    // 0x08 and a start symbol 0x30, so each summary value shows which style it came from.
    setup.add(kHandle, 500, written(v, 500, section_view_style(10, 0, 0, 0x22)));
    setup.add(kHandle + 1, 500, written(v, 500, section_view_style(20, 0x30, 0, 0x08), kHandle + 1));
    const ChunkDecodeResult r = setup.decode();
    ASSERT_TRUE(r.section_view_style);
    // Flags 0x22 have bits 1 and 5 set and bit 3 clear, and both arrow handles of the first style
    // are 0, which gives the boolean values here.
    const SectionViewStyleSummary expected{10, 12, 11, 14, 13, 15, 0, 0, 2, 3, true, false, true, true};
    EXPECT_EQ(*r.section_view_style, expected);
    const auto& second = std::get<SectionViewStyle>(std::get<ClassObject>(r.objects.at(kHandle + 1)).data);
    EXPECT_EQ(second.arrow_start_symbol, 0x30u);
    EXPECT_EQ(second.header.display_name, v >= DwgVersion::AC1032 ? "shown" : "");
    EXPECT_EQ(second.hatch_angles, (std::vector<double>{0.5, 1.5}));
    // The second style has a non-zero start symbol, so its own summary reports arrow symbols even
    // though the chunk keeps the first one.
    EXPECT_EQ(summarize_section_view_style(second).no_arrow_symbols, false);
  }
}

// The document keeps the summary of the first style in handle order, whether the second lies in
// the same chunk of 512 records or the next, with one thread or several.
TEST(ClassPathKinds, DocumentKeepsTheFirstSectionViewStyle) {
  constexpr DwgVersion v = DwgVersion::AC1015;
  // With 800 records, position 5 falls in the same chunk of 512 as the first style at position 3,
  // and position 700 falls in the next chunk.
  for (const std::size_t second_at : {std::size_t{5}, std::size_t{700}}) {
    testing_support::ObjectSection s(v);
    for (std::size_t i = 0; i < 800; ++i) {
      const Handle h = 0x1000 + i;
      if (i == 3 || i == second_at) {
        s.add(h, written(v, 500, section_view_style(i == 3 ? 10 : 20, 0, 0, 0), h));
      } else {
        // All other records are empty raw-type-80 records, used only to fill the chunks.
        s.add(h, testing_support::object_writer(v, h).finish_record(80));
      }
    }
    for (const std::size_t threads : {1u, 4u}) {
      SCOPED_TRACE(testing::Message() << second_at << " " << threads);
      // The thread override is reset straight after build, before any ASSERT can leave the test,
      // so later tests do not inherit it.
      parallel::set_thread_count_override(threads);
      Document document;
      document.classes = ClassCollection();
      ClassRecord record;
      record.dxf_name = "ACDBSECTIONVIEWSTYLE";
      record.cpp_class_name = "AcDbSectionViewStyle";
      record.class_number = 500;
      // Only this class record sends raw type 500 to the section view style reader; without it
      // both styles would be decoded as something else.
      document.classes.add(record);
      DocumentBuilder builder{s.reader(), NotificationCollector(), {}, false};
      const BuildOutcome outcome = std::move(builder).build(document);
      parallel::set_thread_count_override(0);
      EXPECT_EQ(outcome.records_failed, 0u);
      ASSERT_TRUE(document.section_view_style);
      EXPECT_EQ(document.section_view_style->arrow_symbol_size, 10.0);
      // Keeping only the first summary does not discard the second record: it is still decoded and
      // stored as a ClassObject.
      EXPECT_TRUE(std::holds_alternative<ClassObject>(document.objects.at(0x1000 + second_at)));
    }
  }
}

TEST(ClassPathKinds, CodedRows) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1018, DwgVersion::AC1021, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    // No class is registered for types 530 to 534; each record is added with an extra code (131,
    // 134, 132, 138, 142, or 75 for type 75), and the checks below show the kind decoded for each.
    DecodeSetup setup(v);
    // GEODATA version 1 with a north angle of 0.
    setup.add(0x60, 530, written(v, 530, [](BitWriter& w) {
      // The north angle bd(0) gives the north direction (0, 1); both units read as 6 and the scale
      // as 2.5; the mesh has one point pair and one face with vertex indices 0, 1, 2.
      w.bl(1).handle(5, 0x1F).bs(2).bd3({1, 2, 3}).bl(6).bd3({4, 5, 6}).bd3({0, 0, 0}).bd3({0, 0, 1}).bd(0);
      w.bd3({0, 0, 0}).text("cs").text("rss").bd(2.5).text("a").text("b").text("f").text("t").text("c");
      w.bl(1).rd2({1, 2}).rd2({3, 4}).bl(1).bl(0).bl(1).bl(2);
      w.b(true).b(false).rd2({0, 0}).rd2({0, 0}).bl(7).bl(8).b(true).rd2({0, 0}).rd2({0, 0}).b(true).bd(1).bd(2);
      w.bl(3).bd(4).b(true).bd(5).bd(6);
    }, 0x60), 131);
    // SPATIAL_FILTER without a front clip distance.
    setup.add(0x61, 531, written(v, 531, [](BitWriter& w) {
      // Two boundary points come first; the flags turn off the front clip and give a back clip of
      // -2. Then 24 doubles with values 0 to 23 follow: the first 12 fill the three written rows
      // of the inverse block transform (m[2][3] is 11, and the fourth row is set to 0 0 0 1), and
      // the next 12 start the clip transform at 12.
      w.bs(2).rd2({0, 0}).rd2({1, 1}).bd3({0, 0, 1}).bd3({0, 0, 0}).bs(1).bs(0).bs(1).bd(-2);
      for (int i = 0; i < 24; ++i) w.bd(i);
    }, 0x61), 134);
    // BLOCKVISIBILITYPARAMETER with two states.
    setup.add(0x62, 532, written(v, 532, [](BitWriter& w) {
      one_point(w);
      w.b(true).text("Visibility").text("d").b(false).bl(2).handle(5, 0x80).handle(5, 0x81);
      // The first state "On" lists the two block entities and no parameters; "Off" lists no
      // entities and the one parameter 0x90, which the check at states[1] reads.
      w.bl(2).text("On").bl(2).handle(5, 0x80).handle(5, 0x81).bl(0).text("Off").bl(0).bl(1).handle(5, 0x90);
    }, 0x62), 132);
    // FIELD: the format text before R2007 only; a child count of -1 reads no child handle.
    setup.add(0x63, 533, written(v, 533, [](BitWriter& w) {
      w.text("AcVar").text("%<\\AcVar Date>%").bl(-1).bl(2);
      if (w.version() < DwgVersion::AC1021) w.text("fmt");
      w.bl(1).bl(2).bl(3).bl(4).bl(5).text("");
      // A long value 77 before R2007; from R2007 a value flagged as without data.
      if (w.version() >= DwgVersion::AC1021) {
        w.bl(1).bl(1).bl(0).text("").text("");
      } else {
        w.bl(1).bl(77);
      }
      w.text("today").bl(5).bl(0).handle(5, 0x70).handle(5, 0x71);
    }, 0x63), 138);
    // Records with an empty body still decode, as simple objects; the checks compare only the
    // variant index that each code selects.
    setup.add(0x64, 75, written(v, 75, [](BitWriter&) {}, 0x64), 75);
    setup.add(0x65, 534, written(v, 534, [](BitWriter&) {}, 0x65), 142);
    const ChunkDecodeResult r = setup.decode();

    const auto& geo = std::get<GeoData>(r.objects.at(0x60));
    EXPECT_EQ(geo.north_direction, (Vector2D{0, 1}));
    EXPECT_EQ(geo.horizontal_units, 6u);
    EXPECT_EQ(geo.vertical_units, 6u);
    EXPECT_EQ(geo.vertical_unit_scale, 2.5);
    EXPECT_EQ(geo.mesh_faces, (std::vector<std::array<std::uint32_t, 3>>{{0, 1, 2}}));
    EXPECT_EQ(geo.version_1.values, (std::array<std::uint32_t, 2>{7, 8}));
    EXPECT_EQ(geo.coordinate_projection_radius, 6.0);
    EXPECT_EQ(geo.xdictionary_handle, Handle{0x70});

    const auto& filter = std::get<SpatialFilter>(r.objects.at(0x61));
    EXPECT_EQ(filter.boundary_points.size(), 2u);
    EXPECT_FALSE(filter.front_clip_distance);
    EXPECT_EQ(filter.back_clip_distance, -2.0);
    EXPECT_EQ(filter.inverse_block_transform.m[2][3], 11.0);
    EXPECT_EQ(filter.inverse_block_transform.m[3], (std::array<double, 4>{0, 0, 0, 1}));
    EXPECT_EQ(filter.clip_transform.m[0][0], 12.0);

    const auto& visibility = std::get<BlockVisibilityParameter>(r.objects.at(0x62));
    // The decoded parameter is also copied into the chunk's visibility_parameters, keyed by its
    // handle, and the copy must equal the stored object.
    EXPECT_EQ(visibility, r.visibility_parameters.at(0x62));
    EXPECT_EQ(visibility.one_point.point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(visibility.one_point.value, 11);
    ASSERT_EQ(visibility.states.size(), 2u);
    EXPECT_EQ(visibility.states[1].parameter_handles, (std::vector<Handle>{0x90}));
    EXPECT_EQ(visibility.block_entity_handles, (std::vector<Handle>{0x80, 0x81}));

    const auto& field = std::get<Field>(r.objects.at(0x63));
    EXPECT_EQ(field.format, v < DwgVersion::AC1021 ? "fmt" : "");
    EXPECT_TRUE(field.child_fields.empty());
    EXPECT_EQ(field.objects, (std::vector<Handle>{0x70, 0x71}));
    EXPECT_EQ(field.value_string, "today");
    EXPECT_EQ(field.error_code, 5);
    // The field summary records the same referenced handles and the raw field code, not the
    // evaluated value.
    EXPECT_EQ(r.field_summaries.at(0x63).referenced_handles, (std::vector<Handle>{0x70, 0x71}));
    EXPECT_EQ(r.field_summaries.at(0x63).field_code, "%<\\AcVar Date>%");

    EXPECT_EQ(std::get<SimpleObject>(r.objects.at(0x64)).data.index(), 5u);
    EXPECT_EQ(std::get<SimpleObject>(r.objects.at(0x65)).data.index(), 10u);
  }
}

TEST(ClassPathKinds, LineStyleComponents) {
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup(v);
    // Each component starts with its name, a 1, its type code and 16 raw bytes; the type codes
    // used are 0 for the definition, 5 for the internal component, 2 for compound, 4 for points
    // and 6 for strokes.
    const auto head = [](BitWriter& w, const char* name, std::int32_t type) {
      w.text(name).bl(1).bl(type);
      for (std::uint8_t i = 0; i < 16; ++i) w.rc(i);
    };
    const struct {
      const char* dxf_name;
      Write write;
    } records[] = {
        {"lsdefinition",
         [&](BitWriter& w) {
           head(w, "def", 0);
           w.b(true).bd(1).bd(2).bl(3).b(false).b(true).b(false).b(true).handle(5, 0x90);
         }},
        {"LSINTERNALCOMPONENT", [&](BitWriter& w) { head(w, "five", 5); }},
        {"LSCOMPOUNDCOMPONENT",
         [&](BitWriter& w) {
           head(w, "compound", 2);
           w.bd(0.5).rc(1).bl(3).bd(1).bd(2).bd(3).handle(5, 0x91).handle(5, 0x92).handle(5, 0x93);
         }},
        {"LSPOINTCOMPONENT",
         [&](BitWriter& w) {
           head(w, "points", 4);
           w.bd(0.25).rc(2).bl(2);
           for (int p = 0; p < 2; ++p) {
             for (int i = 0; i < 6; ++i) w.b(i == p);
             w.bl(1).bl(2).bl(3).bd(4).bd(5).bd(6).bl(7);
           }
           w.handle(5, 0xA0).handle(5, 0xA1).handle(5, 0xA2);
         }},
        {"LSSTROKEPATTERNCOMPONENT",
         [&](BitWriter& w) {
           head(w, "strokes", 6);
           w.bd(1).rc(0).b(true).b(false).bl(1).bd(2).bd(3).b(true).bl(1);
           w.b(true).b(false).b(true).b(false).b(true).bd(1).bd(2).bd(3).bl(4).bl(5);
           w.bl(6).bl(7).b(true).bl(8);
         }},
    };
    // Class numbers 500 to 504 are given to the records in order, and each record's handle is
    // kHandle plus its number, so the checks find each kind at kHandle + 500 to kHandle + 504.
    std::uint16_t number = 500;
    for (const auto& record : records) {
      setup.classes.dxf_names.emplace(number, record.dxf_name);
      setup.add(kHandle + number, number, written(v, number, record.write, kHandle + number));
      ++number;
    }
    const ChunkDecodeResult r = setup.decode();
    EXPECT_EQ(r.line_style_definitions.at(kHandle + 500), (LineStyleName{"def", kHandle + 500, 0x90}));
    EXPECT_FALSE(r.objects.contains(kHandle + 501));  // type 5: nothing kept
    EXPECT_FALSE(r.line_style_component_refs.contains(kHandle + 501));
    EXPECT_EQ(r.line_style_component_refs.at(kHandle + 502),
              (LineStyleComposition{"compound", {0x91, 0x92, 0x93}, kHandle + 502, 0.5, 1}));
    EXPECT_EQ(r.line_style_component_refs.at(kHandle + 503),
              (LineStyleComposition{"points", {0xA0, 0xA1, 0xA2}, kHandle + 503, 0.25, 3}));
    EXPECT_EQ(r.line_style_component_refs.at(kHandle + 504),
              (LineStyleComposition{"strokes", {}, kHandle + 504, 1.0, 4}));
    const auto& compound = std::get<LineStyleComponent>(r.objects.at(kHandle + 502));
    EXPECT_EQ(compound.dxf_name, "LSCOMPOUNDCOMPONENT");
    const auto& entries = std::get<LineStyleCompoundList>(std::get<LineStyleComponentRecord>(compound.data).kind).entries;
    // The compound list gives its count (3), then the three offsets 1, 2 and 3, then the three
    // handles, which are paired by index; so entry 2 gets the offset 3 and the handle 0x93.
    EXPECT_EQ(entries[2].offset, 3.0);
    EXPECT_EQ(entries[2].component, 0x93u);
    const auto& strokes = std::get<LineStyleStrokeSettings>(
        std::get<LineStyleComponentRecord>(std::get<LineStyleComponent>(r.objects.at(kHandle + 504)).data).kind);
    EXPECT_EQ(strokes.value_c, 8);
    // The first stroke's two integers come from the bl(4).bl(5) that follows its three doubles.
    EXPECT_EQ(strokes.items.strokes.at(0).ints, (std::array<std::int32_t, 2>{4, 5}));
  }
}

// The MTEXT numbers up to the column type; then the columns.
void mtext_numbers(BitWriter& w, std::int32_t column_type, bool auto_height = false) {
  // Writes the first number (9) and ten doubles with values 0 to 9, so values[9] reads as 9.0. Any
  // non-zero column type adds a count of 3, two doubles and two flags. Only type 2 without auto
  // height also writes three heights, whose number comes from that count of 3.
  w.bl(9);
  for (int i = 0; i < 10; ++i) w.bd(i);
  w.bl(column_type);
  if (column_type != 0) w.bl(3).bd(20).bd(2).b(auto_height).b(false);
  if (column_type == 2 && !auto_height) w.bd(5).bd(6).bd(7);
}

TEST(ClassPathKinds, ContextData) {
  struct Case {
    std::string dxf_name;
    Write write;
    std::function<void(const ObjectContextData&)> check;
  };
  const Vector3D p1{1, 2, 3}, p2{4, 5, 6};
  const auto dimension = [&](bool two) {
    return [=](BitWriter& w) {
      // The ten dimension flags come from three places: the bool after the two raw doubles, six
      // alternating bools, and three bools after the byte 9; this gives {true, true, false, true,
      // false, true, false, true, false, true}.
      w.bs(3).b(true).rd(1).rd(2).b(true).bd(3);
      for (int i = 0; i < 6; ++i) w.b(i % 2 == 0);
      w.rc(9).b(true).b(false).b(true).bd3(p1);
      // Only the kinds whose check expects two points write a second one: subkinds 2, 4 and 5.
      if (two) w.bd3(p2);
      // 0xB7 is the context handle shared by every case; 0xC1 is the dimension's own second
      // handle.
      w.handle(5, 0xB7).handle(5, 0xC1);
    };
  };
  const auto dimension_check = [&](std::uint8_t subkind, bool two) {
    return [=](const ObjectContextData& o) {
      const auto& d = std::get<DimensionContext>(o.data);
      EXPECT_EQ(d.subkind, subkind);
      EXPECT_EQ(d.first_point, p1);
      EXPECT_EQ(d.second_point.has_value(), two);
      EXPECT_EQ(d.second_handle, 0xC1u);
      EXPECT_EQ(d.byte_value, 9);
      EXPECT_EQ(d.flags, (std::array<bool, 10>{true, true, false, true, false, true, false, true, false, true}));
    };
  };
  const auto mtext = [](std::int32_t column_type, bool auto_height = false) {
    return [=](BitWriter& w) {
      w.bs(3).b(true);
      mtext_numbers(w, column_type, auto_height);
      w.handle(5, 0xB7);
    };
  };
  const auto mtext_check = [](bool columns, std::vector<double> heights) {
    return [=](const ObjectContextData& o) {
      const auto& m = std::get<MTextContext>(o.data);
      EXPECT_EQ(m.first_value, 9);
      EXPECT_EQ(m.values[9], 9.0);
      ASSERT_EQ(m.columns.has_value(), columns);
      if (columns) {
        EXPECT_EQ(m.columns->count, 3);
        EXPECT_EQ(m.columns->heights, heights);
      }
    };
  };
  // The subkind number follows the class name from 0 to 5; the lowercase ORDDIM name checks that
  // names are matched without regard to case.
  const std::vector<Case> cases = {
      {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", dimension(false), dimension_check(0, false)},
      {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", dimension(false), dimension_check(1, false)},
      {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", dimension(true), dimension_check(2, true)},
      {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", dimension(false), dimension_check(3, false)},
      {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", dimension(true), dimension_check(4, true)},
      {"acdb_orddimobjectcontextdata_class", dimension(true), dimension_check(5, true)},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext(0), mtext_check(false, {})},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext(1), mtext_check(true, {})},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext(2), mtext_check(true, {5, 6, 7})},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext(2, true), mtext_check(true, {})},
      {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", [](BitWriter& w) { w.bs(3).b(true).handle(5, 0xB7); },
       [](const ObjectContextData& o) { EXPECT_TRUE(std::holds_alternative<AnnotScaleContext>(o.data)); }},
      {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) {
         w.bs(3).b(true);
         for (int i = 0; i < 7; ++i) w.bd(i);
         w.handle(5, 0xB7);
       },
       [](const ObjectContextData& o) { EXPECT_EQ(std::get<BlockReferenceContext>(o.data).values[6], 6.0); }},
      {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) { w.bs(3).b(true).bs(4).bd(1).rd(2).rd(3).rd(4).rd(5).handle(5, 0xB7); },
       [](const ObjectContextData& o) {
         const auto& t = std::get<TextContext>(o.data);
         EXPECT_EQ(t.short_value, 4);
         EXPECT_EQ(t.raw_values, (std::array<double, 4>{2, 3, 4, 5}));
       }},
      {"ACDB_FCFOBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) {
         w.bs(3).b(true);
         for (int i = 0; i < 6; ++i) w.bd(i);
         w.handle(5, 0xB7);
       },
       [](const ObjectContextData& o) { EXPECT_EQ(std::get<FeatureControlFrameContext>(o.data).values[5], 5.0); }},
      {"ACDB_HATCHVIEWCONTEXTDATA_CLASS",
       [](BitWriter& w) {
         // The item count is -5 cast to 16 bits, and it must read as no items; then four doubles,
         // a count of 1 with the long 42, and four view values end with 8.
         w.bs(3).b(true).bs(static_cast<std::uint16_t>(-5)).bd(1).bd(2).bd(3).bd(4).bl(1).bl(42).b(true);
         w.bd(5).bd(6).bd(7).bd(8).b(true).handle(5, 0xB7).handle(5, 0xC2);
       },
       [](const ObjectContextData& o) {
         const auto& h = std::get<HatchViewContext>(o.data);
         EXPECT_TRUE(h.scale.items.empty());
         EXPECT_EQ(h.scale.values[3], 4.0);
         EXPECT_EQ(h.scale.longs, (std::vector<std::int32_t>{42}));
         EXPECT_EQ(h.view_values[3], 8.0);
         EXPECT_EQ(h.second_handle, 0xC2u);
       }},
      {"ACDB_HATCHSCALECONTEXTDATA_CLASS",
       [](BitWriter& w) {
         // One scale item, whose value list is counted by bs(2), gives the values 6 and 7; the
         // flag after the four doubles and the zero count sets `flag`.
         w.bs(3).b(true).bs(1).bd(1).bd(2).bd(3).bd(4).bd(5).bs(2).bd(6).bd(7);
         w.bd(1).bd(2).bd(3).bd(4).bl(0).b(true).handle(5, 0xB7);
       },
       [](const ObjectContextData& o) {
         const auto& h = std::get<HatchScaleContext>(o.data);
         ASSERT_EQ(h.items.size(), 1u);
         EXPECT_EQ(h.items[0].values, (std::vector<double>{6, 7}));
         EXPECT_TRUE(h.flag);
       }},
      {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) { w.bs(3).b(true).bs(1).bd(2).rd(3).rd(4).rd(5).rd(6).b(false).handle(5, 0xB7); },
       [](const ObjectContextData& o) {
         const auto& a = std::get<MTextAttributeContext>(o.data);
         EXPECT_FALSE(a.embedded);
         EXPECT_EQ(a.raw_values[3], 6.0);
       }},
      {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) {
         // The embedded flag, set to true, brings in an MTEXT part; only from AC1027 does it carry
         // one more bool before bs(7). The count 2 sets how many of the handles after 0xD0 are
         // listed.
         w.bs(3).b(true).bs(1).bd(2).rd(3).rd(4).rd(5).rd(6).b(true).bl(2).b(false);
         if (w.version() >= DwgVersion::AC1027) w.b(true);
         w.bs(7).b(true);
         mtext_numbers(w, 0);
         w.handle(5, 0xB7).handle(5, 0xD0).handle(5, 0xD1).handle(5, 0xD2).handle(5, 0xD3).handle(5, 0xD4);
       },
       [](const ObjectContextData& o) {
         const auto& a = std::get<MTextAttributeContext>(o.data);
         ASSERT_TRUE(a.embedded);
         // Marker 0: first, two listed, the extra and the last handle.
         EXPECT_EQ(a.embedded->handles.first_handle, 0xD0u);
         EXPECT_EQ(a.embedded->handles.handles, (std::vector<Handle>{0xD1, 0xD2}));
         EXPECT_EQ(a.embedded->handles.extra_handle, 0xD3u);
         EXPECT_EQ(a.embedded->handles.last_handle, 0xD4u);
       }},
  };
  // Every case runs at AC1018 and AC1027; class version 3, the default flag, the context handle
  // 0xB7 and the reactor 0x61 from written() must come through for each kind, and the context
  // handle must also be copied into r.context_handles.
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1027}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << c.dxf_name);
      const ChunkDecodeResult r = decode_class(v, c.dxf_name, c.write);
      const auto& object = std::get<ObjectContextData>(r.objects.at(kHandle));
      EXPECT_EQ(object.class_version, 3);
      EXPECT_TRUE(object.is_default);
      EXPECT_EQ(object.context_handle, 0xB7u);
      EXPECT_EQ(r.context_handles.at(kHandle), 0xB7u);
      EXPECT_EQ(object.reactors, (std::vector<Handle>{0x61}));
      c.check(object);
    }
  }
  // A context class without a reader is kept whole; its first handle is its context.
  const ChunkDecodeResult r =
      decode_class(DwgVersion::AC1024, "ACDB_NEWOBJECTCONTEXTDATA_CLASS", [](BitWriter& w) { w.bs(1).handle(5, 0xB8); });
  EXPECT_EQ(std::get<UnknownObject>(r.objects.at(kHandle)).class_name, "ACDB_NEWOBJECTCONTEXTDATA_CLASS");
  EXPECT_EQ(r.context_handles.at(kHandle), 0xB8u);
}

// A record of each kind with a list, for the damaged and extreme-count runs.
struct KindCase {
  const char* dxf_name;
  Write write;
};

// The SUN record uses the same day and time as the 2018 fixture. The ACDBVIEWREP entries depend on
// their code: 11 brings 13 doubles, 19 brings six, 12 brings none and 42 brings a nested block.
std::vector<KindCase> kind_cases() {
  return {
      {"ACDBSECTIONVIEWSTYLE", section_view_style(1, 0x20, 0x21, 2)},
      {"SUN", [](BitWriter& w) { w.bl(1).b(true).cmc(Color::index(3)).bd(1).b(true).bl(2458383).bl(54000000).b(false).bl(0).bs(256).rc(1); }},
      {"SUNSTUDY",
       [](BitWriter& w) {
         w.bl(1).text("s").text("d").bl(0).b(true).text("set").text("sub").b(true).bl(2).bl(1).bl(2).bl(3).bl(4);
         w.b(true).bl(5).bl(6).bl(7).bl(3).b(true).b(false).b(true).bl(1).bl(2).bl(3).bl(4).bd(5).b(true).b(true);
         w.handle(5, 0x30).handle(5, 0x31).handle(5, 0x32).handle(5, 0x33);
       }},
      {"ACDBVIEWREP",
       [](BitWriter& w) {
         for (int i = 0; i < 5; ++i) w.bl(i);
         w.text("a").bl(1).bl(2).text("b").bll(3).b(true).bl(4).bll(5).bl(6).bs(7).bs(8);
         for (int i = 0; i < 8; ++i) w.rc(static_cast<std::uint8_t>(i));
         w.rc(9);
         for (int i = 0; i < 16; ++i) w.bd(i);
         w.bl(1).bll(2).bl(3).bl(4).bl(4);
         for (const std::int32_t code : {11, 19, 12, 42}) {
           w.bl(1).bl(2).bl(1).handle(5, 0x40).b(true).bl(3).b(false).bl(code);
           if (code == 11) for (int i = 0; i < 13; ++i) w.bd(i);
           if (code == 19) for (int i = 0; i < 6; ++i) w.bd(i);
           if (code == 42) w.b(true).b(false).bs(3).bd(1).bl(-1).bl(7).bl(8).bl(1).bl(0).bl(0).bd(1).bl(1).bl(0).bl(0).bd3({1, 2, 3});
           w.b(true);
         }
         for (int i = 0; i < 8; ++i) w.handle(5, 0x50 + i);
         w.rd2({1, 2}).bd(3).handle(5, 0x60).b(true).bs(4).handle(5, 0x61).handle(5, 0x62);
         w.bl(2).text("n").bs(0).handle(5, 0x63).text("m").bs(2).handle(5, 0x64).handle(5, 0x65).handle(5, 0x66);
         w.bl(0).b(true).handle(5, 0x67).bl(1).bl(2).bll(3).bl(4).bl(5).bll(6).b(true).text("blk").bl(7).bl(1);
         w.handle(5, 0x68).handle(5, 0x69);
       }},
      {"SECTION_SETTINGS",
       [](BitWriter& w) {
         w.bl(1).bl(7);
         for (int t = 0; t < 7; ++t) {
           w.bl(t).bl(0).bl(1).handle(5, 0x70).handle(5, 0x71).text("f").bl(1);
           w.bl(1).bl(2).bl(3).cmc(Color::index(1)).text("L").text("LT").bd(1).text("ps");
           // This number is written only from AC1015, so the AC1014 run of the damaged test reads
           // the shorter form.
           if (w.version() >= DwgVersion::AC1015) w.bl(30);
           w.bs(1).bs(2).bs(3).text("h").bd(4).bd(5).bd(6);
         }
       }},
      {"TABLEGEOMETRY",
       [](BitWriter& w) {
         w.bl(20).bl(9).bl(2).bl(1).bd(2).bd(3).handle(5, 0x40).bl(1).bd3({1, 1, 1}).bd3({2, 2, 2});
         w.bd(1).bd(2).bd(3).bd(4).bl(5).bl(0).bd(0).bd(0).handle(5, 0).bl(0);
       }},
      {"CELLSTYLEMAP", [](BitWriter& w) { w.bl(0); }},
      {"POINTCLOUDCOLORMAP",
       [](BitWriter& w) { w.bs(1).text("a").text("b").text("c").bl(1).bs(2).bl(2).text("x").text("y").bl(-5); }},
      {"CONTEXTDATAMANAGER",
       [](BitWriter& w) { w.handle(5, 0x40).bl(2).handle(5, 0x41).bl(-3).handle(5, 0x42).bl(1).handle(5, 0x43).text("e"); }},
      {"LIGHTLIST", [](BitWriter& w) { w.bl(1).bl(2).handle(5, 0x40).text("a").handle(5, 0x41).text("b"); }},
      {"LAYER_INDEX", [](BitWriter& w) { w.bl(1).bl(2).bl(1).bl(3).text("0").handle(5, 0x10); }},
      {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) { w.bs(3).b(true).bl(2).bd3({1, 2, 3}).bd3({4, 5, 6}).bd3({1, 0, 0}).b(false).bd3({}).bd3({}).handle(5, 0xB7); }},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", [](BitWriter& w) { w.bs(3).b(true); mtext_numbers(w, 2); w.handle(5, 0xB7); }},
      {"CSACDOCUMENTOPTIONS", [](BitWriter& w) { w.bs(1).bl(42).bd(1.5); }},
      {"LSPOINTCOMPONENT",
       [](BitWriter& w) {
         w.text("p").bl(1).bl(4);
         for (int i = 0; i < 16; ++i) w.rc(0);
         w.bd(1).rc(0).bl(1).b(true).b(true).b(true).b(true).b(true).b(true).bl(1).bl(2).bl(3).bd(4).bd(5).bd(6).bl(7);
         w.handle(5, 0x40).handle(5, 0x41);
       }},
  };
}

// Cut at every length or with any one bit flipped, a record gives an object (a line-style record
// may be dropped) or one "record-decode-panicked", and never takes long.
TEST(ClassPathKinds, DamagedRecordsDecode) {
  // Each kind gets a fresh class number starting at 500, and its record is written at each version
  // and then decoded in damaged copies.
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1024, DwgVersion::AC1032}) {
    std::uint16_t number = 500;
    for (const KindCase& c : kind_cases()) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << c.dxf_name);
      const testing_support::WrittenRecord record = written(v, number, c.write);
      DecodeSetup setup(v);
      setup.classes.dxf_names.emplace(number, c.dxf_name);
      // add_damaged_copies returns how many records it added, and that count is the total the
      // results must match.
      const std::size_t added = setup.add_damaged_copies(0x1000, number, record);
      const auto start = std::chrono::steady_clock::now();
      const ChunkDecodeResult r = setup.decode();
      // The 5-second limit is for the whole chunk of damaged copies, not for each one.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      // Every diagnostic must be a panic; any other code, or more than one per record, breaks the
      // count below.
      for (const auto& d : r.diagnostics) EXPECT_EQ(d.code, kRecordDecodePanicked);
      if (std::string_view(c.dxf_name).starts_with("LS")) {
        // Line-style records may give neither an object nor a diagnostic, as the internal
        // component of type 5 showed, so for them the sum may fall short.
        EXPECT_LE(r.objects.size() + r.diagnostics.size(), added);
      } else {
        EXPECT_EQ(r.objects.size() + r.diagnostics.size(), added);
      }
      ++number;
    }
  }
}

// Every count at its largest in a short record: the lists hold only what the record can hold and
// the record decodes in milliseconds.
TEST(ClassPathKinds, LargestCountsDecodeQuickly) {
  const std::vector<KindCase> cases = {
      {"SUNSTUDY", [](BitWriter& w) { w.bl(1).text("").text("").bl(1).b(false).bl(kHuge).b(false).bl(kHuge); }},
      {"ACDBVIEWREP",
       [](BitWriter& w) {
         for (int i = 0; i < 7; ++i) w.bl(0);
         w.bl(kHuge);
       }},
      {"POINTCLOUDCOLORMAP", [](BitWriter& w) { w.bs(1).text("").text("").text("").bl(kHuge).bs(0).bl(kHuge); }},
      {"CONTEXTDATAMANAGER", [](BitWriter& w) { w.handle(5, 0).bl(kHuge).handle(5, 1).bl(kHuge); }},
      {"SPATIAL_INDEX", [](BitWriter& w) { w.bl(0).bl(0).bd(0).bd(0).bd(0).bd(0).bd(0).bd(0).bl(kHuge).bl(kHuge); }},
      {"LAYERFILTER", [](BitWriter& w) { w.bl(kHuge); }},
      {"TABLEGEOMETRY", [](BitWriter& w) { w.bl(0).bl(0).bl(kHuge).bl(0).bd(0).bd(0).handle(5, 0).bl(kHuge); }},
      {"IDBUFFER", [](BitWriter& w) { w.rc(0).bl(kHuge); }},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS",
       [](BitWriter& w) {
         w.bs(3).b(true).bl(0);
         for (int i = 0; i < 10; ++i) w.bd(0);
         w.bl(2).bl(kHuge).bd(0).bd(0).b(false).b(false);
       }},
      {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", [](BitWriter& w) { w.bs(3).b(true).bs(0x7FFF).bd(0).bd(0).bd(0).bd(0).bd(0).bs(0x7FFF); }},
      {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", [](BitWriter& w) { w.bs(3).b(true).bl(kHuge); }},
      {"LSCOMPOUNDCOMPONENT", [](BitWriter& w) { w.text("").bl(0).bl(2).bd(0).rc(0).bl(kHuge); }},
  };
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    for (const KindCase& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " " << c.dxf_name);
      const auto start = std::chrono::steady_clock::now();
      const ChunkDecodeResult r = decode_class(v, c.dxf_name, c.write);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
      // A huge count must not be reported as a failure: each record still gives exactly one object
      // and no diagnostic, within 200 ms.
      EXPECT_TRUE(r.diagnostics.empty());
      EXPECT_EQ(r.objects.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace quillmar
