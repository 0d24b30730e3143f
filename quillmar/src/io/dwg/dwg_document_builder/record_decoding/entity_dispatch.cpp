/*
 * Sends an entity record, after its common data is read, to the reader and builder for its type
 * code, and appends the built entity to the result's entity list. `entity_branch` looks for a
 * branch in a table for codes 0 to 78, in a table for class codes 0xFFE4 to 0xFFFF, or at the
 * proxy code 498. When it finds none, `dispatch_entity` falls back to `decode_by_class_name`,
 * which chooses a route by the class record's name. Each branch moves `in.common` into the entity
 * it builds. Records with no reader, or whose reader declines them, are kept by
 * `keep_unknown_entity` with a copy of the main stream's bytes.
 */
#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"

#include <array>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "entities/block_insert.hpp"
#include "entities/extended_entity.hpp"
#include "entities/modeler_geometry.hpp"
#include "entities/section_line.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/block_sequence_records.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/surface_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/class_entity_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/curve_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/dimension_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/hatch_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/leader_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/light_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/lwpolyline_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mesh_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mline_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/multileader_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/ole_frame_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/proxy_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/raster_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/solid_face_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/spline_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_entity_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/text_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/tolerance_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/underlay_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/viewport_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"

namespace quillmar {

namespace {

// Reader and builder of the records whose entity is made from the reader's values alone.
template <auto Read, auto Build>
void plain_entity(EntityDispatchInput& in) {
  // `Read` takes the streams and the stream kind; `Build` joins its result with the moved common
  // data.
  push_shared_entity(in.result.entities, Build(Read(in.streams, in.kind()), std::move(in.common)));
}

void decode_text_record(EntityDispatchInput& in) {
  // Unlike the plain entities, the builder also receives the name lookups.
  push_shared_entity(in.result.entities,
                     build_text(read_text(in.streams, in.kind()), in.context.names, std::move(in.common)));
}

void decode_mtext_record(EntityDispatchInput& in) {
  // The MText reader needs the file version as well as the stream kind.
  MTextData data = read_mtext(in.streams, in.kind(), in.version());
  push_shared_entity(in.result.entities, build_mtext(std::move(data), std::move(in.common), in.context.names));
}

void decode_spline_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_spline(read_spline(in.streams, in.version()), std::move(in.common)));
}

void decode_helix_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_helix(read_helix(in.streams, in.version()), std::move(in.common)));
}

void decode_lwpolyline_record(EntityDispatchInput& in) {
  LwPolylineRecord record = read_lwpolyline(in.streams, in.kind(), false);
  push_shared_entity(in.result.entities, build_lwpolyline(std::move(record), std::move(in.common)));
}

// A negative count fails the record; the per-record guard reports it and skips it.
void decode_mline_record(EntityDispatchInput& in) {
  DwgResult<MLineRecord> record = read_mline(in.streams);
  // Throwing leaves the common data unused and pushes nothing for this record.
  if (!record) throw record.error();
  push_shared_entity(in.result.entities, build_mline(std::move(*record), std::move(in.common)));
}

void decode_multileader_record(EntityDispatchInput& in) {
  MultiLeaderRecord record = read_multileader(in.streams, in.kind(), in.version());
  push_shared_entity(in.result.entities, build_multileader(std::move(record), std::move(in.common)));
}

// The nine dimension records: types 20 to 26 and the class codes 0xFFED and 0xFFEE.
void decode_dimension_record(EntityDispatchInput& in) {
  std::optional<DimensionRecord> record = read_dimension(in.streams, in.kind(), in.type_code);
  // A record the reader declines is kept raw instead of being lost.
  if (!record) return keep_unknown_entity(in);
  push_shared_entity(in.result.entities, build_dimension(std::move(*record), std::move(in.common), in.context.names));
}

void decode_leader_record(EntityDispatchInput& in) {
  LeaderRecord record = read_leader(in.streams, in.kind(), in.version());
  push_shared_entity(in.result.entities,
                     build_leader(std::move(record), std::move(in.common), in.kind(), in.context.names));
}

void decode_tolerance_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_tolerance(read_tolerance(in.streams, in.kind()), std::move(in.common)));
}

void decode_oleframe_record(EntityDispatchInput& in) {
  // OLEFRAME has no builder: the reader's value is stored as an `ExtendedEntity` as it is.
  push_shared_entity(in.result.entities, ExtendedEntity(std::move(in.common), read_oleframe(in.streams, in.kind())));
}

void decode_ole2frame_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_ole2frame(read_ole2frame(in.streams, in.kind()), std::move(in.common)));
}

// HATCH and MPOLYGON: one layout, one entity; the boundary-object handles follow in the handle
// stream.
template <bool IsMPolygon>
void decode_hatch_record(EntityDispatchInput& in) {
  HatchRecord record = read_hatch(in.streams, in.kind(), IsMPolygon);
  // The builder takes the streams because it still reads the boundary handles from them.
  push_shared_entity(in.result.entities, build_hatch(std::move(record), std::move(in.common), in.streams));
}

// REGION, 3DSOLID and BODY. A point read as exactly (0, 0, 0) comes from the model; 3DSOLID and
// BODY records of R2007 and later end with the history handle (BODY only when its model is
// inline).
template <class T>
void decode_modeler_record(EntityDispatchInput& in) {
  // This flag is the data-storage flag read with the common data; it is passed to the reader and
  // also decides the BODY history read below.
  const bool has_ds_data = in.common.has_binary_data != 0;
  ModelerData data = read_modeler_geometry(in.streams, in.kind(), in.version(), has_ds_data, false);
  T entity = with_common(T{}, std::move(in.common));
  entity.acis = std::move(data.acis);
  // The format version is 2 for binary model data and 1 otherwise.
  entity.acis.format_version = entity.acis.is_binary ? 2 : 1;
  entity.wires = std::move(data.wires);
  entity.silhouettes = std::move(data.silhouettes);
  entity.point = data.point;
  fill_zero_point_from_acis(entity.point, entity.acis);
  // Only the AC21 and AC24 kinds can carry the history handle.
  const bool r2007 = in.kind() == StreamReaderKind::AC21 || in.kind() == StreamReaderKind::AC24;
  // REGION never reads it, 3DSOLID reads it for either kind, and BODY reads it only when there is
  // no data-storage data.
  const bool history = std::is_same_v<T, Solid3D> ? r2007 : std::is_same_v<T, Body> && r2007 && !has_ds_data;
  if (history) {
    // A history handle of 0 leaves `extra_value` unset.
    if (const Handle handle = in.streams.read_handle_reference(); handle != 0) entity.extra_value = handle;
  }
  push_shared_entity(in.result.entities, std::move(entity));
}

void decode_viewport_record(EntityDispatchInput& in) {
  ViewportRecord record = read_viewport(in.streams, in.kind());
  push_shared_entity(in.result.entities, build_viewport(std::move(record), std::move(in.common), in.streams, in.kind()));
}

// The branches of the fixed type codes 0 to 78; a code without one is kept as an unknown entity.
constexpr std::array<EntityBranch, 79> make_fixed_branches() {
  // Entries left empty, such as 0, 9, 42, 48 to 73, 75 and 76, make `entity_branch` return null,
  // which sends the record to the class-name path.
  std::array<EntityBranch, 79> table{};
  table[1] = decode_text_record;
  table[2] = decode_attrib_record;
  table[3] = decode_attdef_record;
  table[4] = decode_block_record;
  table[5] = decode_endblk_record;
  table[6] = decode_seqend_record;
  table[7] = decode_insert_record;
  table[8] = decode_minsert_record;
  table[10] = decode_vertex_2d_record;
  table[11] = decode_vertex_record;
  // Codes 11, 12 and 13 share one vertex reader.
  table[12] = decode_vertex_record;
  table[13] = decode_vertex_record;
  table[14] = decode_face_record;
  table[15] = decode_polyline_2d_record;
  table[16] = decode_polyline_3d_record;
  table[17] = plain_entity<read_arc, build_arc>;
  table[18] = plain_entity<read_circle, build_circle>;
  table[19] = plain_entity<read_line, build_line>;
  for (std::size_t code = 20; code <= 26; ++code) table[code] = decode_dimension_record;
  table[27] = plain_entity<read_point, build_point>;
  table[28] = plain_entity<read_3dface, build_3dface>;
  table[29] = decode_polyface_mesh_record;
  table[30] = decode_polygon_mesh_record;
  // SOLID and TRACE share a reader and differ only in the builder; codes 40 and 41 below do the
  // same for RAY and XLINE.
  table[31] = plain_entity<read_solid_trace, build_solid>;
  table[32] = plain_entity<read_solid_trace, build_trace>;
  table[33] = plain_entity<read_shape, build_shape>;
  table[34] = decode_viewport_record;
  table[35] = plain_entity<read_ellipse, build_ellipse>;
  table[36] = decode_spline_record;
  table[37] = decode_modeler_record<Region>;
  table[38] = decode_modeler_record<Solid3D>;
  table[39] = decode_modeler_record<Body>;
  table[40] = plain_entity<read_ray_xline, build_ray>;
  table[41] = plain_entity<read_ray_xline, build_xline>;
  table[43] = decode_oleframe_record;
  table[44] = decode_mtext_record;
  table[45] = decode_leader_record;
  table[46] = decode_tolerance_record;
  table[47] = decode_mline_record;
  table[74] = decode_ole2frame_record;
  table[77] = decode_lwpolyline_record;
  table[78] = decode_hatch_record<false>;
  return table;
}

// Built at compile time, so the lookup is a plain array index.
constexpr std::array<EntityBranch, 79> kFixedBranches = make_fixed_branches();

// ---- Class codes ----------------------------------------------------------------------------
// The builder gives the entity classes it knows by DXF name the codes 0xFFE4 to 0xFFFF, and the
// proxy entity classes 498.

void decode_acad_table_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities,
                     build_acad_table(read_table_entity(in.streams, in.kind(), in.version()), std::move(in.common)));
}

void decode_light_record(EntityDispatchInput& in) {
  // The light reader takes the drawing's lighting-unit setting from the context.
  Light light = read_light(in.streams, in.context.lighting_units_international);
  push_shared_entity(in.result.entities, with_common(std::move(light), std::move(in.common)));
}

template <UnderlayKind Kind>
void decode_underlay_record(EntityDispatchInput& in) {
  // The underlay kind is fixed by the template argument, so one function serves the DGN, DWF and
  // PDF rows.
  push_shared_entity(in.result.entities, with_common(read_underlay(in.streams, Kind), std::move(in.common)));
}

void decode_wipeout_record(EntityDispatchInput& in) {
  // WIPEOUT and IMAGE share the raster reader and differ only in the builder.
  push_shared_entity(in.result.entities, build_wipeout(read_raster_entity(in.streams, in.kind()), std::move(in.common)));
}

void decode_mesh_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_mesh(read_mesh(in.streams), std::move(in.common)));
}

void decode_image_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_image(read_raster_entity(in.streams, in.kind()), std::move(in.common)));
}

// The class-coded records that become an `ExtendedEntity` with the reader's value.
void push_extended(EntityDispatchInput& in, ExtendedEntityData data) {
  push_shared_entity(in.result.entities, ExtendedEntity(std::move(in.common), std::move(data)));
}

template <auto Read>
void decode_extended_record(EntityDispatchInput& in) {
  push_extended(in, Read(in.streams));
}

void decode_point_cloud_record(EntityDispatchInput& in) { push_extended(in, read_point_cloud(in.streams, in.version())); }

void decode_rtext_record(EntityDispatchInput& in) {
  RText text = read_rtext(in.streams);
  // The style name is looked up from the handle the reader returned.
  text.style_name = in.context.names.text_style_name(text.style_handle);
  push_extended(in, std::move(text));
}

void decode_position_marker_record(EntityDispatchInput& in) {
  GeoPositionMarkerRecord record = read_geo_position_marker(in.streams, in.version());
  // When the marker carries text, it is built into MText with the name lookups before the marker
  // is stored.
  if (record.text) record.marker.mtext = build_marker_mtext(std::move(*record.text), in.context.names);
  push_extended(in, std::move(record.marker));
}

void decode_proxy_entity_record(EntityDispatchInput& in) {
  std::span<const std::uint8_t> graphics;
  // Without graphics data the reader gets an empty span.
  if (in.common.graphics_data) graphics = *in.common.graphics_data;
  // The record's own handle is passed so the proxy reader can use it.
  ExtendedEntityData data = read_proxy_entity(in.streams, in.kind(), in.version(), graphics, in.streams.own_handle);
  push_extended(in, std::move(data));
}

// The class codes run from here to 0xFFFF; 498 is handled on its own.
constexpr std::uint16_t kFirstClassCode = 0xFFE4;
constexpr std::uint16_t kProxyEntityCode = 498;

// The branches of the class codes 0xFFE4 to 0xFFFF, one row per code; a code without one is kept
// as an unknown entity.
constexpr std::array<EntityBranch, 0x10000 - kFirstClassCode> make_class_branches() {
  std::array<EntityBranch, 0x10000 - kFirstClassCode> table{};
  // Each code is stored at its offset from 0xFFE4, so 0xFFE4 is row 0 and 0xFFFF is row 27 of the
  // 28 rows.
  const auto row = [&table](std::uint16_t code, EntityBranch branch) { table[code - kFirstClassCode] = branch; };
  row(0xFFE4, decode_hatch_record<true>);                         // MPOLYGON
  row(0xFFE5, decode_extended_record<read_point_cloud_ex>);       // POINTCLOUDEX
  row(0xFFE6, decode_point_cloud_record);                         // POINTCLOUD
  row(0xFFE7, decode_extended_record<read_coordination_model>);   // NAVISWORKSMODEL
  row(0xFFE8, decode_position_marker_record);                     // GEOPOSITIONMARKER
  row(0xFFE9, decode_rtext_record);                               // RTEXT
  row(0xFFEA, decode_extended_record<read_arc_aligned_text>);     // ARCALIGNEDTEXT
  row(0xFFEB, decode_extended_record<read_section_object>);       // SECTIONOBJECT
  row(0xFFEC, decode_extended_record<read_camera>);               // CAMERA
  row(0xFFED, decode_dimension_record);                           // a dimension known by class name
  row(0xFFEE, decode_dimension_record);                           // a dimension known by class name
  row(0xFFEF, decode_light_record);                               // LIGHT
  row(0xFFF0, decode_acad_table_record);                          // ACAD_TABLE
  row(0xFFF1, decode_helix_record);                               // HELIX
  row(0xFFF2, decode_underlay_record<UnderlayKind::Dgn>);         // DGNUNDERLAY
  row(0xFFF3, decode_underlay_record<UnderlayKind::Dwf>);         // DWFUNDERLAY
  row(0xFFF4, decode_underlay_record<UnderlayKind::Pdf>);         // PDFUNDERLAY
  // The seven codes 0xFFF5 to 0xFFFB all use the surface decoder.
  for (std::uint16_t code = 0xFFF5; code <= 0xFFFB; ++code) row(code, decode_surface_record);  // the surfaces
  row(0xFFFC, decode_wipeout_record);                             // WIPEOUT
  row(0xFFFD, decode_multileader_record);                         // MULTILEADER
  row(0xFFFE, decode_mesh_record);                                // MESH
  row(0xFFFF, decode_image_record);                               // IMAGE
  return table;
}

constexpr std::array<EntityBranch, 0x10000 - kFirstClassCode> kClassBranches = make_class_branches();

// ---- The class-name path ----------------------------------------------------------------------
// Codes without a branch (class numbers the builder did not map, and the code 9) are decided by
// the class record's name, compared exactly.

void decode_view_border_record(EntityDispatchInput& in) {
  BitReader& main = in.streams.main;
  DrawingView view;
  // The two handles are taken before the fields from the main stream.
  view.first_handle = in.streams.read_handle_reference();
  view.second_handle = in.streams.read_handle_reference();
  view.short_value = static_cast<std::int16_t>(main.read_bit_short());
  view.border_min = main.read_2rd();
  view.border_max = main.read_2rd();
  view.scale = main.read_raw_double();
  view.real_value = main.read_raw_double();
  view.reference_point = main.read_2rd();
  push_shared_entity(in.result.entities, with_common(std::move(view), std::move(in.common)));
}

void decode_section_symbol_record(EntityDispatchInput& in) {
  // A failed read still gives an entity, with a default-built section line.
  SectionLine line = read_section_symbol(in.streams).value_or(SectionLine{});
  push_shared_entity(in.result.entities, with_common(std::move(line), std::move(in.common)));
}

void decode_layout_print_config_record(EntityDispatchInput& in) {
  LayoutPrintConfig config;
  config.value_1 = in.streams.main.read_bit_short();
  config.value_2 = in.streams.main.read_bit_short();
  push_extended(in, config);
}

void decode_object_format_record(EntityDispatchInput& in) {
  ObjectFormat format;
  const SharedBytes& bytes = in.streams.main.data();
  // The whole main-stream buffer is copied, whatever the current read position; without data the
  // copy has length 0.
  format.raw_data = copy_shared_bytes(bytes, bytes ? bytes->size() : 0);
  format.handle_stream_bits = in.streams.handle_stream_bits;
  // The result's version is kept as a byte.
  format.version = static_cast<std::uint8_t>(in.result.version);
  push_extended(in, std::move(format));
}

// The class's DXF name, or its class name when the drawing gives none.
std::string class_dxf_or_class_name(const EntityDispatchInput& in, const std::string& class_name) {
  const std::string* dxf_name = find_dxf_name(in.context.classes, in.type_code);
  return dxf_name ? *dxf_name : class_name;
}

void decode_class_entity_record(EntityDispatchInput& in, const std::string& class_name) {
  ClassEntity entity;
  entity.dxf_name = class_dxf_or_class_name(in, class_name);
  entity.class_name = class_name;
  // The references stay with the entity: the handle stream holds what the data points to.
  RemainingRecordData rest = capture_remaining_bits(in.streams, in.streams.own_handle);
  entity.data = std::move(rest.bits);
  entity.handles = std::move(rest.references);
  push_extended(in, std::move(entity));
}

enum class ClassNameRoute : std::uint8_t { None, ViewBorder, SectionSymbol, LayoutPrintConfig, ObjectFormat, ClassEntity, BlockEntity, AngularConstraint };

ClassNameRoute class_name_route(std::string_view name) {
  struct Row {
    std::string_view name;
    ClassNameRoute route;
  };
  static constexpr std::array kRows = {
      Row{"AcDbViewBorder", ClassNameRoute::ViewBorder},
      Row{"AcDbSectionSymbol", ClassNameRoute::SectionSymbol},
      Row{"CAcLayoutPrintConfig", ClassNameRoute::LayoutPrintConfig},
      Row{"mcsDbObjectFormat", ClassNameRoute::ObjectFormat},
      Row{"PtDbWall", ClassNameRoute::ClassEntity},
      Row{"mcsDbObject", ClassNameRoute::ClassEntity},
      Row{"mcsDbObjectLevelMark", ClassNameRoute::ClassEntity},
      Row{"mcsDbObjectNotePosition", ClassNameRoute::ClassEntity},
      Row{"mcsDbObjectRelationMark", ClassNameRoute::ClassEntity},
      Row{"AcDbProxyEntityWrapper", ClassNameRoute::ClassEntity},
      Row{"AcDbBlockXYGripEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockFlipGripEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockPolarGripEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockLinearGripEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockRotationGripEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockVisibilityGripEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockXYParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockFlipParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockPointParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockLinearParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockRotationParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockAlignmentParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockBasepointParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockVisibilityParameterEntity", ClassNameRoute::BlockEntity},
      Row{"AcDbBlockAngularConstraintParameterEntity", ClassNameRoute::AngularConstraint},
  };
  // A cheap length filter: "PtDbWall" is the shortest name in the table at 8 characters and
  // "AcDbBlockAngularConstraintParameterEntity" the longest at 41. Adding a row outside that range
  // needs these bounds changed, or the row is never matched.
  constexpr std::size_t kShortest = 8;
  constexpr std::size_t kLongest = 41;
  if (name.size() < kShortest || name.size() > kLongest) return ClassNameRoute::None;
  for (const Row& row : kRows) {
    // Names are compared exactly, case included.
    if (row.name == name) return row.route;
  }
  return ClassNameRoute::None;
}

void decode_by_class_name(EntityDispatchInput& in) {
  const std::string* class_name = find_class_name(in.context.classes, in.type_code);
  // A code with no class record takes the `None` route and is kept as an unknown entity.
  switch (class_name ? class_name_route(*class_name) : ClassNameRoute::None) {
    case ClassNameRoute::ViewBorder: return decode_view_border_record(in);
    case ClassNameRoute::SectionSymbol: return decode_section_symbol_record(in);
    case ClassNameRoute::LayoutPrintConfig: return decode_layout_print_config_record(in);
    case ClassNameRoute::ObjectFormat: return decode_object_format_record(in);
    case ClassNameRoute::ClassEntity: return decode_class_entity_record(in, *class_name);
    // A grip or parameter entity whose name names no kind, and an angular-constraint record
    // that its reader declines, are kept raw rather than dropped.
    case ClassNameRoute::BlockEntity: {
      // The kind is looked up by the DXF name when the class gives one, and by the class name
      // otherwise.
      const std::optional<std::uint8_t> kind = block_entity_kind(class_dxf_or_class_name(in, *class_name));
      if (auto node = kind ? block_entity_node(*kind) : std::nullopt) return push_extended(in, std::move(*node));
      return keep_unknown_entity(in);
    }
    case ClassNameRoute::AngularConstraint: {
      // The reader receives the entity's name as a fixed string, not the class's own name.
      if (auto node = read_dynamic_block_object(in.streams, "BLOCKANGULARCONSTRAINTPARAMETERENTITY")) {
        return push_extended(in, std::move(*node));
      }
      return keep_unknown_entity(in);
    }
    case ClassNameRoute::None: return keep_unknown_entity(in);
  }
}

// The branch of the proxy entity classes (498).
constexpr EntityBranch kProxyEntityBranch = decode_proxy_entity_record;

}  // namespace

EntityBranch entity_branch(std::uint16_t type_code) {
  // Codes 0 to 78 index the fixed table directly.
  if (type_code < kFixedBranches.size()) return kFixedBranches[type_code];
  // Codes 0xFFE4 and above index the class table.
  if (type_code >= kFirstClassCode) return kClassBranches[type_code - kFirstClassCode];
  if (type_code == kProxyEntityCode) return kProxyEntityBranch;
  // Any other code has no branch, and the caller takes the class-name path.
  return nullptr;
}

void dispatch_entity(EntityDispatchInput& input) {
  // A null entry from either table also sends the record to the class-name path.
  if (const EntityBranch branch = entity_branch(input.type_code)) {
    branch(input);
  } else {
    decode_by_class_name(input);
  }
}

void keep_unknown_entity(EntityDispatchInput& in) {
  const std::string* dxf_name = find_dxf_name(in.context.classes, in.type_code);
  // The unknown entity's class name is built from the DXF name, or from an empty name when the
  // class has none, together with the type code.
  UnknownEntity entity = new_class_entity(unknown_entity_class_name(dxf_name ? *dxf_name : "", in.type_code));
  // The common data is moved in, so `in.common` must not have been moved by a branch before this
  // fallback.
  entity.get_common_mut() = std::move(in.common);
  entity.type_code = in.type_code;
  entity.handle_stream_bits = in.streams.handle_stream_bits;
  const SharedBytes& bytes = in.streams.main.data();
  // The whole main-stream buffer is stored, so a branch that read part of the record before giving
  // up still keeps all of it.
  entity.raw_data = copy_shared_bytes(bytes, bytes ? bytes->size() : 0);
  entity.version = static_cast<std::uint8_t>(in.result.version);
  push_shared_entity(in.result.entities, std::move(entity));
}

}  // namespace quillmar
