// Paths, indexes, filters, the context-data manager and the other small class objects.

#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// Shorthands for main-stream reads and handle references; bs casts to int16.
std::int32_t bl(RecordStreams& streams) { return streams.main.read_bit_long(); }
std::int16_t bs(RecordStreams& streams) { return static_cast<std::int16_t>(streams.main.read_bit_short()); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }
Handle h(RecordStreams& streams) { return streams.read_handle_reference(); }

}  // namespace

// A BL class version, three handles, two BS frame values and a deceleration bit, in that order.
MotionPath read_motion_path(RecordStreams& streams) {
  MotionPath path;
  path.class_version = bl(streams);
  path.camera_path = h(streams);
  path.target_path = h(streams);
  path.view = h(streams);
  path.frame_count = bs(streams);
  path.frame_rate = bs(streams);
  path.corner_deceleration = streams.main.read_bit();
  return path;
}

CurvePath read_curve_path(RecordStreams& streams) {
  CurvePath path;
  path.class_version = bl(streams);
  path.curve = h(streams);
  return path;
}

// Unlike the other path objects, the class version here is a BS, not a BL.
PointPath read_point_path(RecordStreams& streams) {
  PointPath path;
  path.class_version = bs(streams);
  path.point = streams.main.read_3bd();
  return path;
}

// Two BL timestamp parts, the extents as consecutive BDs, the counted entity handles, then a BL
// count of raw bytes.
SpatialIndex read_spatial_index(RecordStreams& streams) {
  SpatialIndex index;
  index.timestamp_day = bl(streams);
  index.timestamp_ms = bl(streams);
  for (double& value : index.extents) value = bd(streams);
  index.entities = read_counted_handles(streams);
  // The index data itself is read past, not kept.
  for_each_item(streams, bl(streams), kMaxEntityListCount, ItemStart::Main, [&] { streams.main.read_raw_char(); });
  return index;
}

// The BL count comes first, and the flag bit is present only when the count is positive; for zero
// or a negative count no flag is read.
PartialViewingIndex read_partial_viewing_index(RecordStreams& streams) {
  PartialViewingIndex index;
  const std::int32_t count = bl(streams);
  if (count > 0) index.flag = streams.main.read_bit();
  index.entries = read_items<PartialViewingEntry>(streams, count, kMaxEntityListCount, ItemStart::Main, [&] {
    PartialViewingEntry entry;
    // Each entry is its bounds as consecutive BDs followed by an entity handle.
    for (double& value : entry.bounds) value = bd(streams);
    entry.entity = h(streams);
    return entry;
  });
  return index;
}

// A BL count followed by that many layer names.
LayerFilter read_layer_filter(RecordStreams& streams) {
  LayerFilter filter;
  filter.layer_names = read_items<std::string>(streams, bl(streams), kMaxEntityListCount, ItemStart::Text,
                                               [&] { return streams.read_text(); });
  return filter;
}

// The default-context handle, then a BL-counted list of submanagers, each a handle plus its own
// BL-counted list of handle-and-name entries.
ContextDataManager read_context_data_manager(RecordStreams& streams) {
  ContextDataManager manager;
  manager.default_context = h(streams);
  manager.submanagers =
      read_items<ContextDataSubmanager>(streams, bl(streams), kMaxEntityListCount, ItemStart::Handles, [&] {
        ContextDataSubmanager submanager;
        submanager.handle = h(streams);
        submanager.entries =
            read_items<ContextDataEntry>(streams, bl(streams), kMaxEntityListCount, ItemStart::Handles, [&] {
              ContextDataEntry entry;
              entry.handle = h(streams);
              entry.name = streams.read_text();
              return entry;
            });
        return submanager;
      });
  return manager;
}

GeomapImage read_geomap_image(RecordStreams& streams) {
  BitReader& main = streams.main;
  GeomapImage image;
  image.class_version = bl(streams);
  // The position is three raw doubles, not bit doubles, and the size is a raw 2D point; the last
  // three image values are single raw bytes.
  image.position.x = main.read_raw_double();
  image.position.y = main.read_raw_double();
  image.position.z = main.read_raw_double();
  image.size = main.read_2rd();
  image.resolution = bs(streams);
  image.flag = main.read_bit();
  image.brightness = main.read_raw_char();
  image.contrast = main.read_raw_char();
  image.fade = main.read_raw_char();
  return image;
}

// The three 64-bit values are BLLs between the leading BL, BS and BL and the closing BL and two
// BDs.
TvDeviceProperties read_tv_device_properties(RecordStreams& streams) {
  BitReader& main = streams.main;
  TvDeviceProperties p;
  p.value_1 = bl(streams);
  p.value_2 = bs(streams);
  p.value_3 = bl(streams);
  p.value_4 = main.read_bit_long_long();
  p.value_5 = main.read_bit_long_long();
  p.value_6 = main.read_bit_long_long();
  p.value_7 = bl(streams);
  p.value_8 = bd(streams);
  p.value_9 = bd(streams);
  return p;
}

CoordinationModelDefinition read_coordination_model_definition(RecordStreams& streams) {
  CoordinationModelDefinition d;
  d.class_version = bs(streams);
  d.source_path = streams.read_text();
  d.loaded = streams.main.read_bit();
  d.extents_min = streams.main.read_3bd();
  d.extents_max = streams.main.read_3bd();
  d.host_drawing_visible = streams.main.read_bit();
  return d;
}

// Only the BS class version is decoded; everything after it is captured by capture_remaining_bits
// with the record's own handle, and its bits and references are moved into the object.
ClassVersionObject read_class_version_object(RecordStreams& streams) {
  ClassVersionObject object;
  object.class_version = bs(streams);
  RemainingRecordData remaining = capture_remaining_bits(streams, streams.own_handle);
  object.remaining_bits = std::move(remaining.bits);
  object.remaining_references = std::move(remaining.references);
  return object;
}

}  // namespace quillmar
