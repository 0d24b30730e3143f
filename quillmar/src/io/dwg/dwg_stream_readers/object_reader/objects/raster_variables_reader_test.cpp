/*
 * Writes the four raster fields and a trailing BD into one record, reads them back, and checks
 * that a BS of 0xFFFF arrives as -1 and that 4321.25 is the next value, which shows the reader
 * consumes exactly its four fields.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/raster_variables_reader.hpp"

#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

TEST(RasterVariablesReaderTest, Fields) {
  testing_support::BitWriter w = testing_support::object_writer(DwgVersion::AC1018, 0x80E);
  w.bl(0).bs(1).bs(0xFFFF).bs(5).bd(4321.25);
  RecordStreams s = testing_support::open_object_record(w.finish_record(500), DwgVersion::AC1018);
  const RasterVariables r = read_raster_variables(s);
  EXPECT_EQ(r.class_version, 0u);
  EXPECT_EQ(r.display_frame, 1);
  EXPECT_EQ(r.display_quality, -1);
  EXPECT_EQ(r.units, 5);
  EXPECT_EQ(s.main.read_bit_double(), 4321.25);
}

}  // namespace
}  // namespace quillmar
