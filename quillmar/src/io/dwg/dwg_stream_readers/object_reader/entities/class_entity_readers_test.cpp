/*
 * Tests for the class-entity readers. Each test writes a record with BitWriter in the order a
 * reader expects, opens it as RecordStreams and checks the fields the reader fills. read_record
 * ties these steps together, so a test gives only a version, a writer lambda and the reader to
 * call. Several tests loop over versions to show that a layout holds in each. Others feed counts
 * far beyond the record's length: only items that can start inside the record are built, while
 * stored counts keep their written value.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/class_entity_readers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::open_entity_record;

// Writes one entity record for version v, lets write append the fields under test, seals the
// record and hands the opened streams to read. The return type is whatever read returns, so one
// helper serves optional, plain-struct and record results.
template <class Read>
auto read_record(DwgVersion v, const std::function<void(BitWriter&)>& write, Read&& read) {
  BitWriter w = entity_writer(v);
  write(w);
  // The written bits must be finished into a record before they can be opened as streams for the
  // reader.
  RecordStreams s = open_entity_record(w.finish_record(500), v);
  return read(s);
}

// One section-symbol vertex: the point (x, x + 1), two doubles, its label, a double, x * 10, a
// double and an RC flag of 3. With x = 1 the tests expect start point (1, 2) and start direction y
// 10.
void write_vertex(BitWriter& w, double x, std::string_view label) {
  w.bd(x).bd(x + 1).bd(0).bd(7).text(label).bd(0.5).bd(x * 10).bd(0).rc(3);
}

// The section-symbol fields that come before the vertices. They end in the signed vertex count,
// which decides whether the symbol is read at all.
void write_symbol_head(BitWriter& w, std::int32_t count) {
  w.bs(4).handle(5, 0x21).bd(2.5).handle(5, 0x22).bs(5).bs(6).bl(7).bl(8).bl(count);
}

TEST(SectionSymbol, VerticesAndSummary) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    const auto line = read_record(
        v,
        [](BitWriter& w) {
          // Three vertices, of which only the last has a label, so the expected label "A" comes
          // from that vertex. Start and end points come from the first vertex (x = 1) and the last
          // (x = 3).
          write_symbol_head(w, 3);
          write_vertex(w, 1, "");
          write_vertex(w, 2, "");
          write_vertex(w, 3, "A");
        },
        read_section_symbol);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->short_value_1, 4);
    EXPECT_EQ(line->first_handle, 0x21u);
    EXPECT_EQ(line->scale, 2.5);
    EXPECT_EQ(line->second_handle, 0x22u);
    // The shorts 5 and 6 and the long 7 are written but not checked; long_value_2 is the second
    // long, 8.
    EXPECT_EQ(line->long_value_2, 8);
    EXPECT_EQ(line->vertex_count, 3u);
    ASSERT_EQ(line->vertices.size(), 3u);
    EXPECT_EQ(line->vertices[2].flag, 3);
    EXPECT_EQ(line->label, "A");
    EXPECT_EQ(line->start_point, (Vector2D{1, 2}));
    EXPECT_EQ(line->end_point, (Vector2D{3, 4}));
    EXPECT_EQ(line->start_direction_y, 10.0);
    EXPECT_EQ(line->end_direction_y, 30.0);

    // With a single vertex the first and last vertex are the same, so the start and end points
    // must match.
    const auto one = read_record(v, [](BitWriter& w) { write_symbol_head(w, 1), write_vertex(w, 5, "B"); },
                                 read_section_symbol);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->start_point, one->end_point);
  }
}

TEST(SectionSymbol, CountLimits) {
  // Outside 0 to 1,000,000 nothing is read; inside, only vertices that can start in the record
  // are made while the stored count stays.
  for (const std::int32_t count : {-1, 1000001}) {
    // -1 and 1000001 lie just outside the accepted range, so both give no symbol even though no
    // vertex data follows.
    EXPECT_FALSE(read_record(DwgVersion::AC1018, [&](BitWriter& w) { write_symbol_head(w, count); }, read_section_symbol)
                     .has_value());
  }
  // The upper limit itself is accepted and the count 1000000 is kept. Only vertices that can start
  // in this short record are made, which the bound of 20 checks.
  const auto most = read_record(
      DwgVersion::AC1018, [](BitWriter& w) { write_symbol_head(w, 1000000), write_vertex(w, 1, "A"); },
      read_section_symbol);
  ASSERT_TRUE(most.has_value());
  EXPECT_EQ(most->vertex_count, 1000000u);
  EXPECT_LT(most->vertices.size(), 20u);
  EXPECT_EQ(most->label, "A");
}

// A vertex count of -5 yields no vertices, but reading goes on. The back-line count, its two
// points and the handle that follow still land in their fields.
TEST(SectionObject, NegativeCountsGoOn) {
  const SectionObject s = read_record(
      DwgVersion::AC1024,
      [](BitWriter& w) {
        // Two longs, the name, a normal, two heights of which the second is the bottom height, the
        // indicator transparency and its CMC colour.
        w.bl(1).bl(2).text("Section").bd3({0, 0, 1}).bd(3).bd(-3).bs(50).cmc_value(Color::index(5));
        w.bl(-5).bl(2).bd3({1, 1, 1}).bd3({2, 2, 2}).handle(5, 0x77);
      },
      read_section_object);
  EXPECT_EQ(s.name, "Section");
  EXPECT_EQ(s.bottom_height, -3.0);
  EXPECT_EQ(s.indicator_transparency, 50);
  EXPECT_EQ(s.indicator_color, Color::index(5));
  EXPECT_TRUE(s.vertices.empty());
  EXPECT_EQ(s.back_line_vertices, (std::vector<Vector3D>{{1, 1, 1}, {2, 2, 2}}));
  EXPECT_EQ(s.geometry_settings_handle, 0x77u);
  // A camera whose view handle is written as 0 keeps 0 as its view handle.
  EXPECT_EQ(read_record(DwgVersion::AC1024, [](BitWriter& w) { w.handle(0, 0); }, read_camera).view_handle, 0u);
}

TEST(ArcAlignedTextAndRText, Values) {
  const ArcAlignedText t = read_record(
      DwgVersion::AC1018,
      [](BitWriter& w) {
        // Three doubles, then four texts of which the fourth is the text itself. After them come
        // three doubles, the center, three doubles, the normal and the colour value 256.
        w.bd(1).bd(2).bd(3).text("S").text("F").text("B").text("Hello").bd(4).bd(5).bd(6).bd3({7, 8, 9});
        w.bd(10).bd(11).bd(12).bd3({0, 0, 1}).bl(256);
        // Eleven shorts split into five settings and six flags. The settings 1, 2, 7, 10 and 11
        // sit at fixed places and the other shorts become flags. Both 2 and 3 read as true there,
        // so any non-zero short counts as set.
        for (std::uint16_t s : {1, 2, 2, 0, 1, 1, 7, 0, 3, 10, 11}) w.bs(s);
        w.handle(5, 0x88);
      },
      read_arc_aligned_text);
  EXPECT_EQ(t.text, "Hello");
  EXPECT_EQ(t.center, (Vector3D{7, 8, 9}));
  EXPECT_EQ(t.color_value, 256);
  EXPECT_EQ(t.settings, (std::array<std::int16_t, 5>{1, 2, 7, 10, 11}));
  EXPECT_EQ(t.setting_flags, (std::array<bool, 6>{true, false, true, true, false, true}));
  EXPECT_EQ(t.arc_handle, 0x88u);

  // RText has the same layout in both versions tried. style_name stays empty because only the
  // style handle is read.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021}) {
    const RText r = read_record(
        v, [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({0, 0, 1}).bd(0.5).bd(2).bs(3).text("%<field>%").handle(5, 0x12); },
        read_rtext);
    EXPECT_EQ(r.insertion_point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(r.flags, 3);
    EXPECT_EQ(r.contents, "%<field>%");
    EXPECT_EQ(r.style_handle, 0x12u);
    EXPECT_TRUE(r.style_name.empty());
  }
}

// Point-cloud fields up to the source-file count: a short, a point, a name and the signed count
// that the file names follow.
void write_cloud_head(BitWriter& w, std::int32_t files) { w.bs(2).bd3({1, 2, 3}).text("scan").bl(files); }

// Two extent points, a 64-bit point count of 1000, a coordinate-system name and four vectors.
// AC1024 reads the last vector as the UCS z axis.
void write_cloud_rest(BitWriter& w) {
  w.bd3({0, 0, 0}).bd3({10, 10, 10}).bll(1000).text("World").bd3({1, 1, 1}).bd3({0, 1, 0}).bd3({1, 0, 0}).bd3({0, 0, -1});
}

TEST(PointCloud, VersionsAndSourceFiles) {
  const PointCloud with_file = read_record(
      DwgVersion::AC1027, [](BitWriter& w) { write_cloud_head(w, 1), w.text("a.rcs"), write_cloud_rest(w); },
      [](RecordStreams& s) { return read_point_cloud(s, DwgVersion::AC1027); });
  EXPECT_EQ(with_file.source_files, (std::vector<std::string>{"a.rcs"}));
  EXPECT_EQ(with_file.ucs_z_axis, (Vector3D{0, 0, 1}));
  EXPECT_EQ(with_file.point_count, 0u);

  const PointCloud r2010 = read_record(
      DwgVersion::AC1024, [](BitWriter& w) { write_cloud_head(w, 0), write_cloud_rest(w), w.handle(5, 0x31); },
      [](RecordStreams& s) { return read_point_cloud(s, DwgVersion::AC1024); });
  // Before AC1027 the read stops after this common part. The count 1000 and the last vector are
  // taken, but the handle 0x31 written after them is not, leaving first_handle 0.
  EXPECT_EQ(r2010.point_count, 1000u);
  EXPECT_EQ(r2010.ucs_z_axis, (Vector3D{0, 0, -1}));
  EXPECT_EQ(r2010.first_handle, 0u);

  const PointCloud r2013 = read_record(
      DwgVersion::AC1027,
      [](BitWriter& w) {
        write_cloud_head(w, 0), write_cloud_rest(w);
        // AC1027 goes on with two handles, a flag, a short, four doubles, a flag and the
        // clip-record count 3. Each clip record starts with a flag and its kind short, and the
        // kind chooses what follows.
        w.handle(5, 0x31).handle(4, 0x32).b(true).bs(4).bd(1).bd(2).bd(3).bd(4).b(true).bl(3);
        w.b(false).bs(3).bl(0);                                    // polygon without points
        w.b(true).bs(2).rd2({1, 1}).rd2({2, 2});                   // rectangle
        w.b(false).bs(1).rd2({0, 0}).rd2({5, 5}).bd(-1).bd(1);     // box with a z range
      },
      [](RecordStreams& s) { return read_point_cloud(s, DwgVersion::AC1027); });
  EXPECT_EQ(r2013.first_handle, 0x31u);
  EXPECT_EQ(r2013.second_handle, 0x32u);
  EXPECT_EQ(r2013.values, (std::array<double, 4>{1, 2, 3, 4}));
  ASSERT_EQ(r2013.clip_records.size(), 3u);
  EXPECT_TRUE(r2013.clip_records[0].points.empty());
  // The polygon has no z range, so value_2 stays 0.
  EXPECT_EQ(r2013.clip_records[0].value_2, 0.0);
  EXPECT_EQ(r2013.clip_records[1].points.size(), 2u);
  EXPECT_EQ(r2013.clip_records[2].value_1, -1.0);
  EXPECT_EQ(r2013.clip_records[2].value_2, 1.0);
}

// Only items that can start inside the record are made: a few dozen at most, not 100000.
TEST(PointCloud, CountsOf100000InAShortRecord) {
  // A source-file count of 100000 with one name written: at least that name is read, and fewer
  // than 100 entries are made.
  const PointCloud files = read_record(
      DwgVersion::AC1018, [](BitWriter& w) { write_cloud_head(w, 100000), w.text("a"); },
      [](RecordStreams& s) { return read_point_cloud(s, DwgVersion::AC1018); });
  EXPECT_GE(files.source_files.size(), 1u);
  EXPECT_LT(files.source_files.size(), 100u);
  const PointCloud clips = read_record(
      DwgVersion::AC1032,
      [](BitWriter& w) {
        write_cloud_head(w, 0), write_cloud_rest(w);
        // A clip count of 100000, then a first polygon clip that claims 100000 points; both are
        // far more than the record holds.
        w.handle(5, 1).handle(5, 2).b(false).bs(0).bd(0).bd(0).bd(0).bd(0).b(false).bl(100000).b(false).bs(3).bl(100000);
      },
      [](RecordStreams& s) { return read_point_cloud(s, DwgVersion::AC1032); });
  ASSERT_GE(clips.clip_records.size(), 1u);
  EXPECT_LT(clips.clip_records.size(), 100u);
  EXPECT_LT(clips.clip_records[0].points.size(), 100u);
}

TEST(PointCloudEx, FieldsAfterTheCroppingsInEveryVersion) {
  // The fixed head: a short, six points, a flag, two handles, the name and two flags. Each case
  // writes the cropping count after it.
  const auto write_head = [](BitWriter& w) {
    w.bs(1);
    for (int i = 0; i < 6; ++i) w.bd3({double(i), 0, 0});
    w.b(true).handle(5, 0x41).handle(4, 0x42).text("cloud").b(false).b(true);
  };
  const auto write_tail = [](BitWriter& w) {
    w.bl(1).bl(2).bs(3).text("a").text("b").text("c").bd(4).bd(5).bl(6).bl(7).bs(8).bs(9).b(true).b(false).b(true);
  };
  const auto check_tail = [](const PointCloudEx& cloud) {
    EXPECT_EQ(cloud.name, "cloud");
    EXPECT_EQ(cloud.second_handle, 0x42u);
    EXPECT_EQ(cloud.long_1, 1);
    EXPECT_EQ(cloud.long_2, 2);
    EXPECT_EQ(cloud.short_1, 3);
    EXPECT_EQ(cloud.text_1, "a");
    EXPECT_EQ(cloud.text_2, "b");
    EXPECT_EQ(cloud.text_3, "c");
    EXPECT_EQ(cloud.real_1, 4.0);
    EXPECT_EQ(cloud.real_2, 5.0);
    EXPECT_EQ(cloud.long_3, 6);
    EXPECT_EQ(cloud.long_4, 7);
    EXPECT_EQ(cloud.short_2, 8);
    EXPECT_EQ(cloud.short_3, 9);
    EXPECT_TRUE(cloud.flag_4);
    EXPECT_FALSE(cloud.flag_5);
    EXPECT_TRUE(cloud.flag_6);
  };
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const PointCloudEx plain = read_record(
        v, [&](BitWriter& w) { write_head(w), w.bl(0), write_tail(w); }, read_point_cloud_ex);
    EXPECT_TRUE(plain.clip_records.empty());
    check_tail(plain);

    const PointCloudEx cropped = read_record(
        v,
        [&](BitWriter& w) {
          write_head(w);
          w.bl(2);
          for (const std::int32_t points : {2, 0}) {
            // Each cropping is kind 2, two flags, nine doubles and a point count with its points.
            // The second cropping has 0 points, so the tail must still be read in place after an
            // empty list.
            w.bs(2).b(true).b(false);
            for (int i = 0; i < 9; ++i) w.bd(i);
            w.bl(points);
            for (int i = 0; i < points; ++i) w.bd3({double(i), 1, 0});
          }
          write_tail(w);
        },
        read_point_cloud_ex);
    ASSERT_EQ(cropped.clip_records.size(), 2u);
    EXPECT_EQ(cropped.clip_records[0].kind, 2);
    EXPECT_TRUE(cropped.clip_records[0].flag_1);
    EXPECT_EQ(cropped.clip_records[0].values[8], 8.0);
    EXPECT_EQ(cropped.clip_records[0].points, (std::vector<Vector3D>{{0, 1, 0}, {1, 1, 0}}));
    EXPECT_TRUE(cropped.clip_records[1].points.empty());
    check_tail(cropped);
  }

  // Counts of 100000 in a short record make only what fits.
  const PointCloudEx many = read_record(
      DwgVersion::AC1027, [&](BitWriter& w) { write_head(w), w.bl(100000).bs(0).b(false).b(false).bl(100000); },
      read_point_cloud_ex);
  // Only a few of the 100000 croppings and points fit before the record ends.
  EXPECT_LT(many.clip_records.size(), 10u);
  EXPECT_LT(many.clip_records[0].points.size(), 10u);
}

TEST(CoordinationModelAndMarker, Values) {
  const CoordinationModel m = read_record(
      DwgVersion::AC1032,
      [](BitWriter& w) {
        w.bs(3).handle(5, 0x55);
        // Sixteen doubles fill the 4 by 4 matrix in order, so matrix[15] is 15; the seventeenth is
        // extra_value.
        for (int i = 0; i < 17; ++i) w.bd(i);
      },
      read_coordination_model);
  EXPECT_EQ(m.flags, 3);
  EXPECT_EQ(m.definition_handle, 0x55u);
  EXPECT_EQ(m.matrix[15], 15.0);
  EXPECT_EQ(m.extra_value, 16.0);

  // The RC is read where the bit position stands; a clear last bit means no text.
  const GeoPositionMarkerRecord marker = read_record(
      DwgVersion::AC1027,
      [](BitWriter& w) { w.bl(1).bd3({1, 2, 3}).bd(4).text("note").bd(0.5).b(true).rc(0xA5).b(false).rc(0xFF); },
      [](RecordStreams& s) { return read_geo_position_marker(s, DwgVersion::AC1027); });
  EXPECT_EQ(marker.marker.position, (Vector3D{1, 2, 3}));
  EXPECT_EQ(marker.marker.notes, "note");
  EXPECT_TRUE(marker.marker.flag);
  EXPECT_EQ(marker.marker.alignment_code, 0xA5);
  // The clear bit after the alignment RC makes has_mtext false, so no text data is returned and
  // the trailing 0xFF goes unused.
  EXPECT_FALSE(marker.marker.has_mtext);
  EXPECT_FALSE(marker.text.has_value());
}

TEST(BlockEntityKind, Names) {
  // Names match whole and ignore case: the mixed-case spelling gives the same 71. A trailing
  // space, an added prefix or an empty name give none.
  EXPECT_EQ(block_entity_kind("XYGRIPENTITY"), std::optional<std::uint8_t>(71));
  EXPECT_EQ(block_entity_kind("xyGripEntity"), std::optional<std::uint8_t>(71));
  EXPECT_EQ(block_entity_kind("ALIGNMENTPARAMETERENTITY"), std::optional<std::uint8_t>(57));
  EXPECT_EQ(block_entity_kind("VISIBILITYGRIPENTITY"), std::optional<std::uint8_t>(70));
  EXPECT_FALSE(block_entity_kind("XYGRIPENTITY ").has_value());
  EXPECT_FALSE(block_entity_kind("AcDbBlockXYGripEntity").has_value());
  EXPECT_FALSE(block_entity_kind("").has_value());
  // Each kind gives its payload-free node; 65 is the angular constraint's, read by its reader.
  for (std::uint8_t kind = 57; kind <= 71; ++kind) {
    const std::optional<EvalGraphNodeData> node = block_entity_node(kind);
    // 65 lies inside the range but has no payload-free node, so 14 of the 15 kinds give one. Each
    // node reports its own kind back.
    EXPECT_EQ(node.has_value(), kind != 65);
    if (node) {
      EXPECT_EQ(eval_graph_node_kind(*node), kind);
    }
  }
  // 72, just past the range, gives none.
  EXPECT_FALSE(block_entity_node(72).has_value());
}

}  // namespace
}  // namespace quillmar
