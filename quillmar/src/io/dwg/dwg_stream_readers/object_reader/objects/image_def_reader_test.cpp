/*
 * Tests the pixel conversion on edge values, then the full IMAGEDEF field order on two file
 * versions with several stored unit bytes.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/image_def_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

TEST(ImageDefReaderTest, SizesBecomeWholePixelsWithoutOverflow) {
  struct Case {
    double stored;
    std::uint32_t pixels;
  };
  // Fractions truncate toward zero (168.9 gives 168, 4294967294.5 gives 4294967294), while
  // anything not above zero, including -0.5, -infinity and NaN, gives 0.
  const Case cases[] = {{300.0, 300},        {168.9, 168},         {-3.0, 0},          {5e12, 4294967295u},
                        {NAN, 0},            {INFINITY, 4294967295u}, {-INFINITY, 0}, {4294967295.0, 4294967295u},
                        {4294967294.5, 4294967294u}, {-0.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(image_size_in_pixels(c.stored), c.pixels) << c.stored;
}

TEST(ImageDefReaderTest, ReadsItsFieldsInOrder) {
  struct Case {
    std::uint8_t stored_units;
    std::uint8_t units;
  };
  // Only units 2 and 5 survive; 0, 3 and 255 all read back as 0, while size, path, loaded flag and
  // pixel size stay fixed across cases.
  for (const Case c : {Case{2, 2}, Case{5, 5}, Case{0, 0}, Case{3, 0}, Case{255, 0}}) {
    for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
      testing_support::BitWriter w = testing_support::object_writer(v, 0x80F);
      w.bl(0).rd2({300, 168}).text("C:\\img\\logo.png").b(true).rc(c.stored_units).rd2({0.5, 0.25});
      RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
      const ImageDef def = read_image_def(s);
      EXPECT_EQ(def.image_width, 300u);
      EXPECT_EQ(def.image_height, 168u);
      EXPECT_EQ(def.file_path, "C:\\img\\logo.png");
      EXPECT_TRUE(def.loaded);
      EXPECT_EQ(def.resolution_units, c.units);
      EXPECT_EQ(def.pixel_size, (Vector2D{0.5, 0.25}));
    }
  }
}

}  // namespace
}  // namespace quillmar
