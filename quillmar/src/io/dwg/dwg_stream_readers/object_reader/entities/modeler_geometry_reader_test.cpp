// The modeler part of REGION, 3DSOLID, BODY and surface records, on hand-made records of every
// version: text and binary models, where a binary model ends, the wire-frame, a surface's second
// model, material entries, the R2013 values, damaged records; and the point taken from a model.

#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "modeler_record.hpp"
#include "sab_builder.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::WrittenRecord;

constexpr std::string_view kSat =
    "700 0 1 0\n@0  @0  @0 \n1e-06 1e-10\nbody $-1 -1 $-1 $-1 $-1 $-1 #\n"
    "point $-1 -1 $-1 1 1 1 #\npoint $-1 -1 $-1 3 5 7 #\nEnd-of-ACIS-data\n";
// What is kept of it: the text up to the terminator line.
constexpr std::string_view kSatKept =
    "700 0 1 0\n@0  @0  @0 \n1e-06 1e-10\nbody $-1 -1 $-1 $-1 $-1 $-1 #\n"
    "point $-1 -1 $-1 1 1 1 #\npoint $-1 -1 $-1 3 5 7 #\n";

bool from_r2007(DwgVersion v) { return v >= DwgVersion::AC1021; }
bool from_r2013(DwgVersion v) { return v >= DwgVersion::AC1027; }

void wire(BitWriter& w, std::int32_t colour, std::vector<Vector3D> points, bool placed = false) {
  w.rc(7).bl(-5);
  if (w.version() <= DwgVersion::AC1015) {
    w.bs(static_cast<std::uint16_t>(colour));
  } else {
    w.bl(colour);
  }
  w.bl(9).bl(static_cast<std::int32_t>(points.size()));
  for (const Vector3D& p : points) w.bd3(p);
  w.b(placed);
  if (placed) {
    for (const Vector3D& v : {Vector3D{0, 1, 0}, Vector3D{-1, 0, 0}, Vector3D{0, 0, 1}, Vector3D{4, 5, 6}, Vector3D{2, 2, 2}}) {
      w.bd3(v);
    }
    w.b(true).b(false).b(true);
  }
}

// A wire-frame with its point, two wires and a silhouette with one wire, then the tail bit.
void wireframe(BitWriter& w) {
  w.b(true).b(true).bd3({1, 2, 3}).bl(4).b(true).bl(2);
  wire(w, 300, {{1, 1, 1}, {2, 2, 2}}, true);
  wire(w, -1, {});
  w.bl(1).bll(77).bd3({10, 10, 10}).bd3({0, 0, 1}).bd3({0, 1, 0}).b(true).b(true).bl(1);
  wire(w, 256, {{3, 3, 3}});
  w.b(true);
}

void check_wireframe(const ModelerData& d, DwgVersion v) {
  EXPECT_TRUE(d.acis.wireframe_present);
  EXPECT_TRUE(d.acis.point_present);
  EXPECT_TRUE(d.acis.wires_present);
  EXPECT_TRUE(d.acis.trailer_flag_2);
  EXPECT_EQ(d.point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(d.acis.declared_count, 4u);
  ASSERT_EQ(d.wires.size(), 2u);
  const Wire& first = d.wires[0];
  EXPECT_EQ(first.wire_type, 0);  // 7 is no wire type
  EXPECT_EQ(first.marker, static_cast<std::uint32_t>(-5));
  EXPECT_EQ(first.color, Color::index(44));
  EXPECT_EQ(first.index, 9u);
  EXPECT_EQ(first.points, (std::vector<Vector3D>{{1, 1, 1}, {2, 2, 2}}));
  EXPECT_TRUE(first.transform_present);
  EXPECT_EQ(first.y_axis, (Vector3D{-1, 0, 0}));
  EXPECT_EQ(first.scale, (Vector3D{2, 2, 2}));
  EXPECT_EQ(first.transform_flags, (std::array<bool, 3>{true, false, true}));
  // -1 is index 255 from a BS; from a BL too (its low byte).
  EXPECT_EQ(d.wires[1].color, Color::index(255));
  EXPECT_FALSE(d.wires[1].transform_present);
  EXPECT_EQ(d.wires[1].scale, (Vector3D{1, 1, 1}));
  ASSERT_EQ(d.silhouettes.size(), 1u);
  const Silhouette& s = d.silhouettes[0];
  EXPECT_EQ(s.view_id, 77u);
  EXPECT_EQ(s.target, (Vector3D{10, 10, 10}));
  EXPECT_EQ(s.up_direction, (Vector3D{0, 1, 0}));
  EXPECT_TRUE(s.perspective);
  ASSERT_EQ(s.wires.size(), 1u);
  EXPECT_EQ(s.wires[0].color, Color::by_layer());
  (void)v;
}

void trailer(BitWriter& w) {
  w.b(true).bl(0x11223344).bs(5).bs(6);
  for (std::uint8_t b = 1; b <= 8; ++b) w.rc(b);
  w.bl(99);
}

ModelerData read(const WrittenRecord& record, DwgVersion v, bool has_ds_data = false, bool is_surface = false) {
  RecordStreams streams = testing_support::open_entity_record(record, v);
  return read_modeler_geometry(streams, kind_of(v), v, has_ds_data, is_surface);
}

TEST(ModelerReader, TextModelsAndWireframes) {
  for (const DwgVersion v : kAllDwgVersions) {
    if (from_r2013(v)) continue;  // the model lies in the AcDs section from R2013
    SCOPED_TRACE(static_cast<int>(v));
    BitWriter w = entity_writer(v);
    testing_support::write_inline_model_start(w, 1);
    testing_support::write_sat_blocks(w, kSat, 5);
    wireframe(w);
    if (from_r2007(v)) w.bl(3);  // material entries of a text model are not read
    w.bd(42.5);
    RecordStreams streams = testing_support::open_entity_record(w.finish_record(38), v);
    const ModelerData d = read_modeler_geometry(streams, kind_of(v), v, false, false);
    EXPECT_FALSE(d.acis_empty);
    EXPECT_EQ(d.version, 1);
    EXPECT_FALSE(d.acis.is_binary);
    EXPECT_EQ(d.acis.sat_text, kSatKept);
    EXPECT_TRUE(d.acis.sab_data.empty());
    EXPECT_TRUE(d.acis.handle_entries.empty());
    check_wireframe(d, v);
    EXPECT_EQ(streams.main.read_bit_double(), 42.5);
  }
}

TEST(ModelerReader, SatBlockSizes) {
  struct Case {
    std::string name;
    std::int32_t stop;
  };
  for (const Case& c : {Case{"zero", 0}, Case{"above 50,000,000", 50'000'001}, Case{"negative", -1},
                        Case{"past the data", 1000}}) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(DwgVersion::AC1015);
    testing_support::write_inline_model_start(w, 1);
    w.bl(5).raw_bytes(testing_support::scrambled_sat("abcde")).bl(3).raw_bytes(testing_support::scrambled_sat("fgh")).bl(c.stop);
    // The size that stopped the list is consumed, nothing else.
    w.b(false).b(true).bd(7.5);
    RecordStreams streams = testing_support::open_entity_record(w.finish_record(38), DwgVersion::AC1015);
    const ModelerData d = read_modeler_geometry(streams, StreamReaderKind::AC15, DwgVersion::AC1015, false, false);
    EXPECT_EQ(d.acis.sat_text, "abcdefgh\n");
    EXPECT_FALSE(d.acis.wireframe_present);
    EXPECT_TRUE(d.acis.trailer_flag_2);
    EXPECT_EQ(streams.main.read_bit_double(), 7.5);
  }
  // Bytes up to 0x20 stay; the others are mapped, and the result read as UTF-8.
  EXPECT_EQ(decode_sat_blocks({0x20, 0x0A, 0x21, 0xDC, 0xF6}), " \n~\xC3\xA9\n");
  EXPECT_EQ(decode_sat_blocks({0x41, 0xA0}), "^\xEF\xBF\xBD\n");
  EXPECT_EQ(decode_sat_blocks(testing_support::scrambled_sat("a\r\nEnd-of-ACIS-data\r\nb")), "a\n");
}

TEST(ModelerReader, NoInlineModel) {
  // R14: the first bit says there is no model; the wire-frame bit follows.
  BitWriter r14 = entity_writer(DwgVersion::AC1014);
  r14.b(true).b(true).b(false).bl(0).b(false).bl(0).b(true);
  const ModelerData empty = read(r14.finish_record(38), DwgVersion::AC1014);
  EXPECT_TRUE(empty.acis_empty);
  EXPECT_EQ(empty.version, 0);
  EXPECT_FALSE(empty.acis.is_binary);
  EXPECT_TRUE(empty.acis.sat_text.empty());
  EXPECT_TRUE(empty.acis.wireframe_present);
  EXPECT_FALSE(empty.acis.point_present);
  EXPECT_TRUE(empty.acis.trailer_flag_2);

  // R2013 3DSOLID with its model in the AcDs section: no model bits; wire-frame, the material
  // count (not read into entries) and the trailer values.
  BitWriter ds = entity_writer(DwgVersion::AC1027);
  wireframe(ds);
  ds.bl(2);
  trailer(ds);
  const ModelerData in_acds = read(ds.finish_record(38), DwgVersion::AC1027, true);
  EXPECT_FALSE(in_acds.acis_empty);
  EXPECT_EQ(in_acds.version, 2);
  EXPECT_TRUE(in_acds.acis.is_binary);
  EXPECT_TRUE(in_acds.acis.sab_data.empty());
  check_wireframe(in_acds, DwgVersion::AC1027);
  EXPECT_TRUE(in_acds.acis.handle_entries.empty());
  EXPECT_EQ(in_acds.acis.trailer_number_2, 99u);

  // R2013 REGION without a model or a wire-frame: no tail bit, straight to the material count.
  BitWriter region = entity_writer(DwgVersion::AC1032);
  region.b(false).bl(0);
  trailer(region);
  const ModelerData r = read(region.finish_record(37), DwgVersion::AC1032);
  EXPECT_TRUE(r.acis_empty);
  EXPECT_EQ(r.version, 0);
  EXPECT_FALSE(r.acis.is_binary);
  EXPECT_FALSE(r.acis.trailer_flag_2);
  EXPECT_TRUE(r.acis.trailer_flag);
  EXPECT_EQ(r.acis.trailer_number_1, 0x11223344u);
  EXPECT_EQ(r.acis.trailer_short_1, 5);
  EXPECT_EQ(r.acis.trailer_short_2, 6);
  EXPECT_EQ(r.acis.trailer_bytes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r.acis.trailer_number_2, 99u);
}

TEST(ModelerReader, BinaryModelsBeforeR2007) {
  const std::vector<std::uint8_t> model = testing_support::sample_sab_model(700);
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1015, DwgVersion::AC1018}) {
    SCOPED_TRACE(static_cast<int>(v));
    BitWriter w = entity_writer(v);
    testing_support::write_inline_model_start(w, 2);
    w.raw_bytes(model);
    wireframe(w);
    const ModelerData d = read(w.finish_record(38), v);
    EXPECT_EQ(d.version, 2);
    EXPECT_TRUE(d.acis.is_binary);
    EXPECT_EQ(d.acis.sab_data, model);
    check_wireframe(d, v);
  }
  // A model that does not parse keeps every byte to the end of the record; nothing follows.
  BitWriter bad = entity_writer(DwgVersion::AC1018);
  testing_support::write_inline_model_start(bad, 2);
  bad.raw_bytes(std::vector<std::uint8_t>(40, 0xAB));
  wireframe(bad);
  const WrittenRecord record = bad.finish_record(38);
  RecordStreams streams = testing_support::open_entity_record(record, DwgVersion::AC1018);
  const ModelerData d = read_modeler_geometry(streams, StreamReaderKind::AC18, DwgVersion::AC1018, false, false);
  EXPECT_TRUE(d.acis.is_binary);
  EXPECT_GE(d.acis.sab_data.size(), 40u);
  EXPECT_EQ(std::vector<std::uint8_t>(d.acis.sab_data.begin(), d.acis.sab_data.begin() + 40),
            std::vector<std::uint8_t>(40, 0xAB));
  EXPECT_FALSE(d.acis.wireframe_present);
  EXPECT_TRUE(d.wires.empty());
  EXPECT_TRUE(streams.main.is_at_end());
}

TEST(ModelerReader, BinaryModelsFromR2007) {
  const std::vector<std::uint8_t> model = testing_support::sample_sab_model(21800, true);
  for (const DwgVersion v : {DwgVersion::AC1021, DwgVersion::AC1024}) {
    SCOPED_TRACE(static_cast<int>(v));
    // A model that runs to the handle stream: nothing else of the record is read.
    BitWriter filled = entity_writer(v);
    testing_support::write_inline_model_start(filled, 2);
    filled.raw_bytes(model).handle(4, 0x99);
    const ModelerData alone = read(filled.finish_record(39), v);
    EXPECT_TRUE(alone.acis.is_binary);
    EXPECT_EQ(alone.acis.sab_data, model);
    EXPECT_FALSE(alone.acis.wireframe_present);
    EXPECT_TRUE(alone.acis.handle_entries.empty());

    // A model followed by the wire-frame and two material entries (handles in the handle stream).
    BitWriter more = entity_writer(v);
    testing_support::write_inline_model_start(more, 2);
    more.raw_bytes(model);
    wireframe(more);
    more.bl(2).bl(1).bl(2).handle(5, 0x50).bl(3).bl(4).handle(5, 0);
    const ModelerData d = read(more.finish_record(39), v);
    EXPECT_EQ(d.acis.sab_data, model);
    check_wireframe(d, v);
    EXPECT_EQ(d.acis.handle_entries, (std::vector<AcisHandleEntry>{{1, 2, 0x50}, {3, 4, 0}}));

    // A model that does not parse takes everything up to the handle stream, less one bit.
    BitWriter bad = entity_writer(v);
    testing_support::write_inline_model_start(bad, 2);
    bad.raw_bytes(std::vector<std::uint8_t>(30, 0xAB));
    wireframe(bad);
    const ModelerData kept = read(bad.finish_record(39), v);
    EXPECT_GE(kept.acis.sab_data.size(), 30u);
    EXPECT_FALSE(kept.acis.wireframe_present);
  }
}

TEST(ModelerReader, SurfaceSecondModel) {
  const std::vector<std::uint8_t> sab = testing_support::sample_sab_model(700);
  struct Case {
    std::string name;
    std::function<void(BitWriter&)> write;
    std::optional<AcisData> expected;
    std::uint16_t format = 0;  // what a failed attempt leaves to be read again
    std::int64_t bytes_past_handles = 0;  // the handle stream starts this many bytes before the model's end
  };
  AcisData text_model;
  text_model.sat_text = std::string(kSatKept);
  AcisData binary_model;
  binary_model.sab_data = sab;
  binary_model.format_version = 2;
  binary_model.is_binary = true;
  const Case cases[] = {
      {"text", [](BitWriter& w) { w.b(false).bs(1); testing_support::write_sat_blocks(w, kSat, 10); }, text_model},
      {"binary", [&](BitWriter& w) { w.b(true).bs(2).raw_bytes(sab); }, binary_model},
      {"format 3", [](BitWriter& w) { w.b(false).bs(3); }, std::nullopt, 3},
      {"no text blocks", [](BitWriter& w) { w.b(false).bs(1).bl(0); }, std::nullopt, 1},
      {"negative block", [](BitWriter& w) { w.b(false).bs(1).bl(2).rc('a').rc('b').bl(-1); }, std::nullopt, 1},
      {"block past the data", [](BitWriter& w) { w.b(false).bs(1).bl(500).rc('a'); }, std::nullopt, 1},
      {"binary with ASM signature",
       [](BitWriter& w) { w.b(false).bs(2).raw_bytes(testing_support::sample_sab_model(700, true)); }, std::nullopt, 2},
      {"binary that does not parse", [](BitWriter& w) { w.b(false).bs(2).raw_bytes(std::vector<std::uint8_t>(20, 'A')); },
       std::nullopt, 2},
      {"binary running past the handle stream", [&](BitWriter& w) { w.b(false).bs(2).raw_bytes(sab); },
       std::nullopt, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w = entity_writer(DwgVersion::AC1018);
    testing_support::write_inline_model_start(w, 1);
    testing_support::write_sat_blocks(w, kSat, 3);
    w.b(false).b(false);  // no wire-frame; tail flag 0
    c.write(w);
    const std::int64_t written = w.bit_position();
    w.bd(-8.25).bd(-8.25).bd(-8.25);
    testing_support::RecordOverrides layout;
    if (c.bytes_past_handles != 0) {
      layout.handle_stream_start =
          w.finish_record(500).handle_stream_start - (w.bit_position() - written) - 8 * c.bytes_past_handles;
    }
    RecordStreams streams = testing_support::open_entity_record(w.finish_record(500, layout), DwgVersion::AC1018);
    const ModelerData d = read_modeler_geometry(streams, StreamReaderKind::AC18, DwgVersion::AC1018, false, true);
    EXPECT_EQ(d.acis.sat_text, kSatKept);
    ASSERT_EQ(static_cast<bool>(d.acis.second_model), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(*d.acis.second_model, *c.expected);
      EXPECT_EQ(streams.main.read_bit_double(), -8.25);
    } else {
      // The stream stands where the attempt began.
      EXPECT_FALSE(streams.main.read_bit());
      EXPECT_EQ(streams.main.read_bit_short(), c.format);
    }
  }
  // Records of types 37 to 39, and surfaces whose tail flag is set, try no second model.
  for (const bool tail : {false, true}) {
    BitWriter w = entity_writer(DwgVersion::AC1018);
    testing_support::write_inline_model_start(w, 1);
    testing_support::write_sat_blocks(w, kSat, 3);
    w.b(false).b(tail).b(false).bs(1);
    testing_support::write_sat_blocks(w, kSat, 3);
    EXPECT_FALSE(read(w.finish_record(38), DwgVersion::AC1018, false, tail).acis.second_model);
  }
}

// Lists stop where their elements can no longer start inside the record: a few bytes never
// grow into 100000 wires, silhouettes, points or entries.
TEST(ModelerReader, CountsBeyondTheRecord) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    SCOPED_TRACE(static_cast<int>(v));
    BitWriter wires = entity_writer(v);
    if (!from_r2013(v)) wires.b(true);
    wires.b(true).b(false).bl(0).b(true).bl(100000).rc(1);
    EXPECT_LT(read(wires.finish_record(38), v).wires.size(), 64u);

    BitWriter silhouettes = entity_writer(v);
    silhouettes.b(true).b(true).b(false).bl(0).b(false).bl(100000).bll(1);
    EXPECT_LT(read(silhouettes.finish_record(38), v).silhouettes.size(), 64u);

    BitWriter points = entity_writer(v);
    points.b(true).b(true).b(false).bl(0).b(true).bl(1).rc(1).bl(5);
    if (v <= DwgVersion::AC1015) {
      points.bs(1);
    } else {
      points.bl(1);
    }
    points.bl(5).bl(100000).bd3({1, 2, 3});
    const ModelerData p = read(points.finish_record(38), v);
    ASSERT_EQ(p.wires.size(), 1u);
    EXPECT_LT(p.wires[0].points.size(), 64u);
    EXPECT_EQ(p.wires[0].points.at(0), (Vector3D{1, 2, 3}));
  }
  BitWriter entries = entity_writer(DwgVersion::AC1024);
  testing_support::write_inline_model_start(entries, 2);
  entries.raw_bytes(testing_support::sample_sab_model(700)).b(false).b(false).bl(100000).bl(1);
  EXPECT_LT(read(entries.finish_record(38), DwgVersion::AC1024).acis.handle_entries.size(), 64u);
}

TEST(ModelerReader, DamagedRecords) {
  const std::vector<std::uint8_t> sab = testing_support::sample_sab_model(21800);
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(static_cast<int>(v));
    BitWriter w = entity_writer(v);
    if (from_r2013(v)) {
      wireframe(w);
      w.bl(0);
      trailer(w);
    } else if (v <= DwgVersion::AC1014) {
      testing_support::write_inline_model_start(w, 1);
      testing_support::write_sat_blocks(w, kSat, 7);
      wireframe(w);
      w.b(false).bs(2).raw_bytes(sab);
    } else {
      testing_support::write_inline_model_start(w, 2);
      w.raw_bytes(sab);
      wireframe(w);
      if (from_r2007(v)) w.bl(1).bl(1).bl(2).handle(5, 0x50);
    }
    const WrittenRecord record = w.finish_record(38);
    testing_support::for_each_cut(record, v, [&](RecordStreams& s, std::size_t) {
      (void)read_modeler_geometry(s, kind_of(v), v, from_r2013(v), true);
    });
    for (std::size_t i = 0; i < record.body.size(); ++i) {
      WrittenRecord flipped = record;
      flipped.body[i] ^= 0xFF;
      const std::vector<std::uint8_t> section = testing_support::cut_record_section(flipped, v, flipped.body.size());
      flipped.bytes = section;
      RecordStreams s = testing_support::open_entity_record(flipped, v);
      (void)read_modeler_geometry(s, kind_of(v), v, from_r2013(v), true);
      (void)read_modeler_geometry(s, kind_of(v), v, false, false);
    }
  }
}

TEST(ModelerReader, PointsFromTheModel) {
  auto sat = [](std::string records) {
    AcisData data;
    data.sat_text = "700 0 1 0\n@0  @0  @0 \n1e-6 1e-10\n" + records;
    return data;
  };
  // Whole coordinates, as SAT writes them, count as numbers.
  EXPECT_EQ(collect_acis_points(sat("point $-1 -1 $-1 1 1 1 #\npoint $-1 -1 $-1 3 5 7 #\n")), (Vector3D{2, 3, 4}));
  EXPECT_EQ(collect_acis_points(sat("point $-1 -1 $-1 1.5 2.5 3.5 #\npoint $-1 -1 $-1 3.5 4.5 5.5 #\n")),
            (Vector3D{2.5, 3.5, 4.5}));
  // The last three numbers of a record; a record with fewer is passed over.
  EXPECT_EQ(collect_acis_points(sat("point $-1 -1 9 1 2 3 #\npoint $-1 -1 $-1 1 2 #\n")), (Vector3D{1, 2, 3}));
  // Mapped through the placement: scale 2 and translation (10, 0, 0).
  EXPECT_EQ(collect_acis_points(sat("transform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 10 0 0 2 #\npoint $-1 -1 $-1 1 1 1 #\n")),
            (Vector3D{12, 2, 2}));
  EXPECT_FALSE(collect_acis_points(sat("body $-1 -1 $-1 #\n")));
  EXPECT_FALSE(collect_acis_points(AcisData{}));

  EXPECT_EQ(find_acis_transform(sat("transform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 10 20 30 1 #\n")), (Vector3D{10, 20, 30}));
  // A transform of only 12 numbers gives (0, 0, 0), which is a result.
  EXPECT_EQ(find_acis_transform(sat("transform $-1 -1 $-1 1 0 0 0 1 0 0 0 1 10 20 30 #\n")), (Vector3D{}));
  EXPECT_FALSE(find_acis_transform(sat("point $-1 -1 $-1 1 1 1 #\n")));

  // SAB numbers are raw binary values: no points, but the placement reads them.
  testing_support::SabBuilder sab;
  sab.header(700).record("point").attribute(-1).history(-1).pointer(-1).position({1, 2, 3}).end_record();
  sab.record("transform").attribute(-1).history(-1).pointer(-1).position({1, 0, 0}).position({0, 1, 0});
  sab.position({0, 0, 1}).position({7, 8, 9}).real(1).end_record();
  AcisData binary;
  binary.sab_data = sab.bytes();
  binary.is_binary = true;
  EXPECT_FALSE(collect_acis_points(binary));
  EXPECT_EQ(find_acis_transform(binary), (Vector3D{7, 8, 9}));
  Vector3D point;
  fill_zero_point_from_acis(point, binary);
  EXPECT_EQ(point, (Vector3D{7, 8, 9}));
  // SAB bytes of a model stored as not binary: the empty text gives nothing.
  binary.is_binary = false;
  EXPECT_FALSE(find_acis_transform(binary));

  // Only a point of exactly (0, 0, 0) is replaced.
  const AcisData points = sat("point $-1 -1 $-1 1 1 1 #\npoint $-1 -1 $-1 3 5 7 #\n");
  for (const Vector3D kept : {Vector3D{0, 0, 1e-300}, Vector3D{std::nan(""), 0, 0}, Vector3D{1, 0, 0}}) {
    Vector3D p = kept;
    fill_zero_point_from_acis(p, points);
    EXPECT_EQ(p.z, kept.z);
    EXPECT_EQ(p.y, kept.y);
  }
  Vector3D zero{-0.0, 0, 0};
  fill_zero_point_from_acis(zero, points);
  EXPECT_EQ(zero, (Vector3D{2, 3, 4}));
}

}  // namespace
}  // namespace quillmar
