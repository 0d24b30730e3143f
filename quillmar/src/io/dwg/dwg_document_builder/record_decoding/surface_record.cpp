/*
 * Reads what follows a surface record's modeler part and builds the Surface entity.
 * decode_surface_record reads the modeler geometry first. read_surface_class_data then reads the
 * format version, the isoline counts and, chosen by the kind index, the data of one surface kind.
 * Lofted, revolved and swept surfaces use one field order in AC21 and AC24 streams and another
 * before them. Embedded entities are read as a type code, a bit count and that many bits. Counts
 * read from the file are clamped or cut to what the record can hold.
 */
#include "io/dwg/dwg_document_builder/record_decoding/surface_record.hpp"

#include <algorithm>
#include <utility>

#include "io/dwg/embedded_entity.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"

namespace quillmar {

namespace {

// The fewest bits of an embedded entity: its type code and bit count, two BL.
constexpr std::uint64_t kEmbeddedEntityBits = 4;

// The lofted, revolved and swept layouts key on this, as does the format version read. The NURBS
// extras key on the file version instead.
bool from_r2007(StreamReaderKind kind) { return kind == StreamReaderKind::AC21 || kind == StreamReaderKind::AC24; }

std::optional<EmbeddedEntity> read_embedded(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  const auto type_code = static_cast<std::uint32_t>(streams.main.read_bit_long());
  const std::int32_t bits = streams.main.read_bit_long();
  // A zero or negative bit count reads as no bits, and a large one is clamped to
  // kMaxEmbeddedEntityBits. A bad count therefore never asks for an unbounded read.
  const std::uint64_t count = bits <= 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(bits), kMaxEmbeddedEntityBits);
  return read_embedded_entity_bits(streams.main, type_code, count, kind, version);
}

// `count` embedded entities, of which only those that can start inside the record are read;
// those that decode to none are left out.
std::vector<EmbeddedEntity> read_embedded_list(RecordStreams& streams, std::int16_t count, StreamReaderKind kind,
                                               DwgVersion version) {
  // The count comes from a bit short cast to int16, so negative values are possible; they mean
  // none.
  const std::size_t wanted = count <= 0 ? 0 : static_cast<std::size_t>(count);
  // items_in_data cuts wanted down to n, given the fewest bits an item can take. An entry that
  // then decodes to nothing still uses its bits.
  const std::size_t n = items_in_data(streams.main, wanted, kEmbeddedEntityBits);
  std::vector<EmbeddedEntity> list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (auto entity = read_embedded(streams, kind, version)) list.push_back(std::move(*entity));
  }
  // When the count was cut, the main stream is moved to its end. The reads after this list, such
  // as a second list or the path, then find no data left.
  if (n < wanted) skip_to_end(streams.main);
  return list;
}

std::vector<Handle> read_nonzero_handles(RecordStreams& streams, std::int16_t count) {
  std::vector<Handle> handles = read_handles(streams, count <= 0 ? 0 : static_cast<std::size_t>(count));
  // Zero handles are dropped. For example, handles 0x71 and 0 read for two cross-sections become
  // {0x71}.
  std::erase(handles, Handle{0});
  return handles;
}

void read_draft_values(BitReader& main, LoftedSurfaceData& data) {
  data.start_draft_angle = main.read_bit_double();
  data.end_draft_angle = main.read_bit_double();
  data.start_draft_magnitude = main.read_bit_double();
  data.end_draft_magnitude = main.read_bit_double();
}

void read_loft_flags(BitReader& main, LoftedSurfaceData& data) {
  for (bool* flag : {&data.arc_length_parameterization, &data.no_twist, &data.align_direction, &data.simple_surfaces,
                     &data.closed_surfaces, &data.solid, &data.ruled_surface, &data.virtual_guide}) {
    *flag = main.read_bit();
  }
}

// Both layouts read the matrix first. AC21/AC24 streams refer to the curves by handle. Older
// streams embed the curves and give their counts and the path flag before the draft values.
LoftedSurfaceData read_lofted(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& main = streams.main;
  LoftedSurfaceData data;
  data.transform = read_matrix4_bd(streams);
  if (from_r2007(kind)) {
    data.class_version = main.read_bit_long();
    read_draft_values(main, data);
    read_loft_flags(main, data);
    const auto sections = static_cast<std::int16_t>(main.read_bit_short());
    const auto guides = static_cast<std::int16_t>(main.read_bit_short());
    data.cross_section_handles = read_nonzero_handles(streams, sections);
    data.guide_handles = read_nonzero_handles(streams, guides);
    data.path_handle = optional_handle(streams.read_handle_reference());
    return data;
  }
  const auto sections = static_cast<std::int16_t>(main.read_bit_short());
  const auto guides = static_cast<std::int16_t>(main.read_bit_short());
  const bool has_path = main.read_bit();
  read_draft_values(main, data);
  read_loft_flags(main, data);
  data.class_version = main.read_bit_long();
  data.cross_sections = read_embedded_list(streams, sections, kind, version);
  data.guides = read_embedded_list(streams, guides, kind, version);
  // The path is read only when its flag is set; otherwise it stays empty.
  if (has_path) data.path = read_embedded(streams, kind, version);
  return data;
}

void read_revolve_draft(BitReader& main, RevolvedSurfaceData& data) {
  data.draft_angle = main.read_bit_double();
  data.draft_start_distance = main.read_bit_double();
  data.draft_end_distance = main.read_bit_double();
  data.twist_angle = main.read_bit_double();
  data.solid = main.read_bit();
  data.close_to_axis = main.read_bit();
}

// The two layouts put the same draft block at opposite ends. AC21/AC24 streams read class version
// and entity id first and the draft block after the matrix. Older streams read the draft block
// first and an embedded profile last, which newer streams never have.
RevolvedSurfaceData read_revolved(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& main = streams.main;
  RevolvedSurfaceData data;
  const bool r2007 = from_r2007(kind);
  if (r2007) {
    data.class_version = main.read_bit_long();
    data.entity_id = main.read_bit_long();
  } else {
    read_revolve_draft(main, data);
  }
  data.axis_point = main.read_3bd();
  data.axis_vector = main.read_3bd();
  data.revolve_angle = main.read_bit_double();
  data.start_angle = main.read_bit_double();
  data.transform = read_matrix4_bd(streams);
  if (r2007) {
    read_revolve_draft(main, data);
  } else {
    data.profile = read_embedded(streams, kind, version);
  }
  return data;
}

// Newer streams give only a class version up front and the sweep options after the two embedded
// entities, and leave both transforms unread. Older streams give the options and both transforms
// first.
SweptSurfaceData read_swept(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  SweptSurfaceData data;
  const bool r2007 = from_r2007(kind);
  if (r2007) {
    data.class_version = streams.main.read_bit_long();
  } else {
    data.sweep_options = read_sweep_options(streams);
    data.sweep_entity_transform = read_matrix4_bd(streams);
    data.path_entity_transform = read_matrix4_bd(streams);
  }
  data.sweep_entity = read_embedded(streams, kind, version);
  data.path_entity = read_embedded(streams, kind, version);
  if (r2007) data.sweep_options = read_sweep_options(streams);
  return data;
}

}  // namespace

SurfaceClassData read_surface_class_data(RecordStreams& streams, int kind_index, StreamReaderKind kind,
                                         DwgVersion version) {
  BitReader& main = streams.main;
  SurfaceClassData data;
  // The format version is read only for the lofted, revolved and swept kinds (indexes 3 to 5) in
  // AC21/AC24 streams; elsewhere it keeps its default.
  if (kind_index >= 3 && kind_index <= 5 && from_r2007(kind)) data.modeler_format_version = main.read_bit_short();
  data.u_isolines = main.read_bit_short();
  data.v_isolines = main.read_bit_short();
  switch (kind_index) {
    // Plain and plane surfaces have no kind data after the isolines.
    case 0: data.kind = PlainSurfaceData{}; break;
    case 1: data.kind = PlaneSurfaceData{}; break;
    case 2: {
      ExtrudedSurfaceData extruded;
      extruded.sweep_options = read_sweep_options(streams);
      extruded.sweep_vector = main.read_3bd();
      extruded.transform = read_matrix4_bd(streams);
      extruded.profile = read_embedded(streams, kind, version);
      data.kind = std::move(extruded);
      break;
    }
    case 3: data.kind = read_lofted(streams, kind, version); break;
    case 4: data.kind = read_revolved(streams, kind, version); break;
    case 5: data.kind = read_swept(streams, kind, version); break;
    // Any index outside 0 to 5 is read as NURBS. Its extra values exist only from AC1027 on, so
    // earlier files leave them at their defaults.
    default: {
      NurbSurfaceData nurbs;
      if (version >= DwgVersion::AC1027) {
        nurbs.short_value = main.read_bit_short();
        nurbs.cv_hull_display = main.read_bit();
        nurbs.u_vector_1 = main.read_3bd();
        nurbs.v_vector_1 = main.read_3bd();
        nurbs.u_vector_2 = main.read_3bd();
        nurbs.v_vector_2 = main.read_3bd();
      }
      data.kind = nurbs;
      break;
    }
  }
  return data;
}

void decode_surface_record(EntityDispatchInput& in) {
  const bool has_ds_data = in.common.has_binary_data != 0;
  ModelerData modeler = read_modeler_geometry(in.streams, in.kind(), in.version(), has_ds_data, true);
  Surface surface = with_common(Surface{}, std::move(in.common));
  surface.acis = std::move(modeler.acis);
  // The format version follows the model's form: 2 for a binary model, 1 otherwise.
  surface.acis.format_version = surface.acis.is_binary ? 2 : 1;
  surface.wires = std::move(modeler.wires);
  surface.silhouettes = std::move(modeler.silhouettes);
  surface.point = modeler.point;  // as read: no point is taken from the model
  // The class data come after the modeler part in the same streams, so this read must follow
  // read_modeler_geometry.
  surface.surface_data = read_surface_class_data(in.streams, surface_kind_index(in.type_code), in.kind(), in.version());
  push_shared_entity(in.result.entities, std::move(surface));
}

}  // namespace quillmar
