// Point-cloud definitions and the point-cloud colour map.

#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

// Fields are read in stored order: a BL class version, the source file name as text, a single bit
// flag, the point count as a 64-bit BLL, then the minimum and maximum extents corners as 3BD
// points.
PointCloudDef read_point_cloud_def(RecordStreams& streams) {
  BitReader& main = streams.main;
  PointCloudDef def;
  def.class_version = main.read_bit_long();
  def.source_file_name = streams.read_text();
  def.flag = main.read_bit();
  def.point_count = main.read_bit_long_long();
  def.extents_min = main.read_3bd();
  def.extents_max = main.read_3bd();
  return def;
}

// The whole reactor payload is one BL, returned as read.
std::int32_t read_point_cloud_def_reactor(RecordStreams& streams) { return streams.main.read_bit_long(); }

// Counts and items interleave: an outer BL gives the ramp count, and each ramp is a BS value
// followed by its own BL count of texts and then those texts, so the inner count must be read
// inside the per-ramp lambda.
std::vector<PointCloudColorRamp> read_point_cloud_color_ramp(RecordStreams& streams) {
  BitReader& main = streams.main;
  return read_items<PointCloudColorRamp>(streams, main.read_bit_long(), kMaxEntityListCount, ItemStart::Main, [&] {
    PointCloudColorRamp ramp;
    ramp.value = static_cast<std::int16_t>(main.read_bit_short());
    ramp.texts = read_items<std::string>(streams, main.read_bit_long(), kMaxEntityListCount, ItemStart::Text,
                                         [&] { return streams.read_text(); });
    return ramp;
  });
}

// All three scheme names come before both ramp lists, and the two lists share one layout, so both
// go through read_point_cloud_color_ramp in turn.
PointCloudColorMap read_point_cloud_color_map(RecordStreams& streams) {
  PointCloudColorMap map;
  map.class_version = static_cast<std::int16_t>(streams.main.read_bit_short());
  map.scheme_name_1 = streams.read_text();
  map.scheme_name_2 = streams.read_text();
  map.scheme_name_3 = streams.read_text();
  map.ramps_1 = read_point_cloud_color_ramp(streams);
  map.ramps_2 = read_point_cloud_color_ramp(streams);
  return map;
}

}  // namespace quillmar
