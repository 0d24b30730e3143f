/*
 * Round-trips raster records through the test bit writer and read_raster_entity for every DWG
 * version, then checks the Image and Wipeout built from them. write_raster produces an entity body
 * with a chosen clip boundary type, points and an optional explicit count. read opens that body
 * with the reader kind of its version. The tests cover each boundary form, how the builders
 * normalise flags and boundary type, a huge declared count in a short record, and records cut
 * short by for_each_cut.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/raster_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "layout_entity_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

using Points = std::vector<Vector2D>;

// clip_count, when given, is passed to the body writer together with the points. The cases use it
// to write -3 and 100000.
BitWriter write_raster(DwgVersion v, std::uint16_t clip_type, const Points& clip,
                       std::optional<std::int32_t> clip_count = std::nullopt) {
  BitWriter w = entity_writer(v);
  testing_support::write_raster_body(w, {clip_type, clip, clip_count});
  return w;
}

RasterRecord read(const BitWriter& w, DwgVersion v) {
  // The reader kind comes from kind_of(v), so whether the clip-mode bit is read follows the
  // version under test.
  RecordStreams s = open_entity_record(w.finish_record(0x1F4), v);
  return read_raster_entity(s, kind_of(v));
}

TEST(RasterReaderTest, RecordsOfEveryVersion) {
  // The two corners span 300 by 168 starting at -0.5, the same extent as the expected size.
  const Points rectangle = {{-0.5, -0.5}, {299.5, 167.5}};
  const Points polygon = {{0, 0}, {100, 0}, {50, 80}};
  struct Case {
    std::string name;
    std::uint16_t stored_type;
    Points written;
    std::optional<std::int32_t> count;
    Points read;
    std::uint16_t entity_type;  // as the image and the wipeout keep it
  };
  // Types 0 and 5 show that every type but 1 is read as a counted list and reaches the entities as
  // 2, while the record keeps the stored type as it was.
  const Case cases[] = {
      {"type 1: two corners and no count", 1, rectangle, std::nullopt, rectangle, 1},
      {"type 2: a polygon", 2, polygon, std::nullopt, polygon, 2},
      {"type 0 reads a count", 0, polygon, std::nullopt, polygon, 2},
      {"type 5 reads a count", 5, polygon, std::nullopt, polygon, 2},
      {"a count of 0 gives an empty boundary", 2, {}, std::nullopt, {}, 2},
      {"a negative count gives an empty boundary", 2, {}, -3, {}, 2},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      // From AC1024 on, the clip-mode bit is present and expected true. Before that, it is
      // expected false.
      const bool r2010 = v >= DwgVersion::AC1024;
      const RasterRecord r = read(write_raster(v, c.stored_type, c.written, c.count), v);
      EXPECT_EQ(r.class_version, 1u);
      EXPECT_EQ(r.insertion_point, (Vector3D{17, 1, 0}));
      EXPECT_EQ(r.u_vector, (Vector3D{0.5, 0, 0}));
      EXPECT_EQ(r.v_vector, (Vector3D{0, 0.5, 0}));
      EXPECT_EQ(r.size, (Vector2D{300, 168}));
      // The record keeps every stored bit (0x00FF); only the entities mask it down to 0x000F.
      EXPECT_EQ(r.display_flags, 0x00FF);
      EXPECT_TRUE(r.clipping);
      EXPECT_EQ(r.brightness, 60);
      EXPECT_EQ(r.contrast, 40);
      EXPECT_EQ(r.fade, 10);
      // Before R2010 there is no clip-mode bit: the BS after the fade is the boundary type.
      EXPECT_EQ(r.clip_mode, r2010);
      EXPECT_EQ(r.clip_boundary_type, c.stored_type);
      EXPECT_EQ(r.clip_boundary, c.read);
      EXPECT_EQ(r.image_def_handle, 0x80Fu);
      EXPECT_EQ(r.image_def_reactor_handle, 0x81Au);

      // Each entity is sliced to its RasterPlacement base, so one set of checks covers both.
      for (const RasterPlacement& e : {static_cast<RasterPlacement>(build_image(r, {})),
                                       static_cast<RasterPlacement>(build_wipeout(r, {}))}) {
        EXPECT_EQ(e.display_flags, 0x000F);
        EXPECT_EQ(e.clip_boundary_type, c.entity_type);
        EXPECT_EQ(e.clip_boundary, c.read);
        EXPECT_EQ(e.clip_mode, r2010);
      }
    }
  }
}

TEST(RasterReaderTest, BuildTheEntities) {
  EntityCommon common;
  common.handle = 0x81B;
  common.layer = "IMAGES";
  RasterRecord r;
  r.class_version = 2;
  r.insertion_point = {1, 2, 3};
  r.u_vector = {0.5, 0, 0};
  r.v_vector = {0, 0.25, 0};
  r.size = {640, 480};
  // 0x1F tests the mask: bit 4 is dropped, leaving 0x0F.
  r.display_flags = 0x1F;
  r.clipping = true;
  r.brightness = 70;
  r.contrast = 30;
  r.fade = 5;
  r.clip_mode = true;
  // A stored type of 0 must come out of the builder as 2.
  r.clip_boundary_type = 0;
  r.clip_boundary = {};
  r.image_def_handle = 0x80F;
  // A zero reactor handle must leave the entity's optional empty, while 0x80F stays present.
  r.image_def_reactor_handle = 0;

  const Image image = build_image(r, common);
  EXPECT_EQ(image.get_common(), common);
  EXPECT_EQ(image.insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(image.size, (Vector2D{640, 480}));
  EXPECT_EQ(image.class_version, 2);
  EXPECT_EQ(image.u_vector, (Vector3D{0.5, 0, 0}));
  EXPECT_EQ(image.v_vector, (Vector3D{0, 0.25, 0}));
  EXPECT_EQ(image.display_flags, 0x0F);
  EXPECT_TRUE(image.clipping_enabled);
  EXPECT_EQ(image.brightness, 70);
  EXPECT_EQ(image.contrast, 30);
  EXPECT_EQ(image.fade, 5);
  EXPECT_TRUE(image.clip_mode);
  EXPECT_EQ(image.clip_boundary_type, 2);
  // The read boundary replaces the constructor's rectangle even when it is empty.
  EXPECT_TRUE(image.clip_boundary.empty());
  EXPECT_EQ(image.image_def_handle, std::optional<Handle>(0x80F));
  EXPECT_FALSE(image.image_def_reactor_handle.has_value());
  // build_image sets no file path.
  EXPECT_TRUE(image.file_path.empty());

  const Wipeout wipeout = build_wipeout(r, common);
  // Comparing the base parts shows the wipeout takes exactly the placement values the image took.
  EXPECT_EQ(static_cast<const RasterPlacement&>(wipeout), static_cast<const RasterPlacement&>(image));
  EXPECT_EQ(wipeout.get_common(), common);
}

// A count of 100000 in a short record makes no more points than the record can start.
TEST(RasterReaderTest, ClipCountBeyondAShortRecord) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    // One written point but a declared count of 100000. The reader has to stop early instead of
    // making that many vertices.
    const testing_support::WrittenRecord record = write_raster(v, 2, {{1, 2}}, 100000).finish_record(0x1F4);
    RecordStreams s = open_entity_record(record, v);
    const RasterRecord r = read_raster_entity(s, kind_of(v));
    ASSERT_FALSE(r.clip_boundary.empty());
    EXPECT_EQ(r.clip_boundary[0], (Vector2D{1, 2}));
    // Each raw point takes at least 128 bits (two 64-bit doubles). So the body's bit length
    // divided by 128, plus one, bounds how many points could start inside it; for example, a
    // 40-byte body allows at most 3.
    EXPECT_LE(r.clip_boundary.size(), record.body.size() * 8 / 128 + 1);
  }
}

TEST(RasterReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const BitWriter w = write_raster(v, 2, {{0, 0}, {100, 0}, {50, 80}});
    // Each cut of the record must still read without failing and give no more than the three
    // written points.
    testing_support::for_each_cut(w.finish_record(0x1F4), v, [&](RecordStreams& s, std::size_t cut) {
      const RasterRecord r = read_raster_entity(s, kind_of(v));
      EXPECT_LE(r.clip_boundary.size(), 3u);
      const Image image = build_image(r, {});
      // With nothing left to read, every value comes out zero: a size of (0, 0) and an empty
      // boundary.
      if (cut == 0) {
        EXPECT_EQ(image.size, (Vector2D{}));
        EXPECT_TRUE(image.clip_boundary.empty());
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
