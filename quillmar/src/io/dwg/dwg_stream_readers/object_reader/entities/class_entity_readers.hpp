#pragma once
// Readers of the rarer class-based entity records: cameras, section objects, section symbols,
// arc-aligned texts, RTEXT, coordination models, point clouds and position markers, and the
// names of the dynamic-block grip and parameter entities. Each reads the record after its
// common data; nothing fails, values past the end of a stream read as zero.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/dwg_version.hpp"
#include "entities/extended_entity.hpp"
#include "entities/mtext.hpp"
#include "entities/section_line.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

Camera read_camera(RecordStreams& streams);
SectionObject read_section_object(RecordStreams& streams);

// A section symbol, or none when its vertex count is negative or above 1,000,000 (the
// dispatcher then keeps the default `SectionLine`).
std::optional<SectionLine> read_section_symbol(RecordStreams& streams);

ArcAlignedText read_arc_aligned_text(RecordStreams& streams);
// `style_name` stays empty: the dispatcher looks it up by `style_handle`.
RText read_rtext(RecordStreams& streams);

CoordinationModel read_coordination_model(RecordStreams& streams);
PointCloud read_point_cloud(RecordStreams& streams, DwgVersion version);
PointCloudEx read_point_cloud_ex(RecordStreams& streams);

// A marker and, when it has one, the data of its multi-line text.
struct GeoPositionMarkerRecord {
  GeoPositionMarker marker;
  std::optional<MTextData> text;
};
GeoPositionMarkerRecord read_geo_position_marker(RecordStreams& streams, DwgVersion version);

// The marker's text as an `MText` of its own: default common data (no handle, owner or layer of
// its own), the style name looked up.
MText build_marker_mtext(MTextData data, const NameLookups& lookups);

// The kind tag (57 to 64, 66 to 71) of a dynamic-block parameter or grip entity by the DXF name
// of its class, compared whole after upper-casing a to z; none for any other name.
std::optional<std::uint8_t> block_entity_kind(std::string_view dxf_name);

// The payload-free node of a grip or parameter entity kind (57 to 64, 66 to 71); none for any
// other number.
std::optional<EvalGraphNodeData> block_entity_node(std::uint8_t kind);

}  // namespace quillmar
