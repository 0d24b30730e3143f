#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"

#include <array>
#include <utility>

#include "entities/block_insert.hpp"
#include "entities/extended_entity.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/block_sequence_records.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/curve_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/lwpolyline_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/ole_frame_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_entity_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/text_reader.hpp"

namespace quillmar {

namespace {

// Reader and builder of the records whose entity is made from the reader's values alone.
template <auto Read, auto Build>
void plain_entity(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, Build(Read(in.streams, in.kind()), std::move(in.common)));
}

void decode_text_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities,
                     build_text(read_text(in.streams, in.kind()), in.context.names, std::move(in.common)));
}

void decode_mtext_record(EntityDispatchInput& in) {
  MTextData data = read_mtext(in.streams, in.kind(), in.version());
  push_shared_entity(in.result.entities, build_mtext(std::move(data), std::move(in.common), in.context.names));
}

void decode_lwpolyline_record(EntityDispatchInput& in) {
  LwPolylineRecord record = read_lwpolyline(in.streams, in.kind(), false);
  push_shared_entity(in.result.entities, build_lwpolyline(std::move(record), std::move(in.common)));
}

void decode_oleframe_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, ExtendedEntity(std::move(in.common), read_oleframe(in.streams, in.kind())));
}

void decode_ole2frame_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_ole2frame(read_ole2frame(in.streams, in.kind()), std::move(in.common)));
}

// The branches of the fixed type codes 0 to 78; a code without one is kept as an unknown entity.
constexpr std::array<EntityBranch, 79> make_fixed_branches() {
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
  table[12] = decode_vertex_record;
  table[13] = decode_vertex_record;
  table[14] = decode_face_record;
  table[15] = decode_polyline_2d_record;
  table[16] = decode_polyline_3d_record;
  table[17] = plain_entity<read_arc, build_arc>;
  table[18] = plain_entity<read_circle, build_circle>;
  table[19] = plain_entity<read_line, build_line>;
  table[27] = plain_entity<read_point, build_point>;
  table[29] = decode_polyface_mesh_record;
  table[30] = decode_polygon_mesh_record;
  table[35] = plain_entity<read_ellipse, build_ellipse>;
  table[40] = plain_entity<read_ray_xline, build_ray>;
  table[41] = plain_entity<read_ray_xline, build_xline>;
  table[43] = decode_oleframe_record;
  table[44] = decode_mtext_record;
  table[74] = decode_ole2frame_record;
  table[77] = decode_lwpolyline_record;
  return table;
}

constexpr std::array<EntityBranch, 79> kFixedBranches = make_fixed_branches();

void decode_acad_table_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities,
                     build_acad_table(read_table_entity(in.streams, in.kind(), in.version()), std::move(in.common)));
}

// The branches of the class codes 0xFFE4 to 0xFFFF that the class type map gives the class-based
// entity types the reader knows, by code; a code without one is kept as an unknown entity.
constexpr std::uint16_t kFirstClassCode = 0xFFE4;

constexpr std::array<EntityBranch, 0x10000 - kFirstClassCode> make_class_branches() {
  std::array<EntityBranch, 0x10000 - kFirstClassCode> table{};
  table[0xFFF0 - kFirstClassCode] = decode_acad_table_record;  // ACAD_TABLE
  return table;
}

constexpr std::array<EntityBranch, 0x10000 - kFirstClassCode> kClassBranches = make_class_branches();

}  // namespace

EntityBranch entity_branch(std::uint16_t type_code) {
  if (type_code >= kFirstClassCode) return kClassBranches[type_code - kFirstClassCode];
  return type_code < kFixedBranches.size() ? kFixedBranches[type_code] : nullptr;
}

void dispatch_entity(EntityDispatchInput& input) {
  if (const EntityBranch branch = entity_branch(input.type_code)) {
    branch(input);
  } else {
    keep_unknown_entity(input);
  }
}

void keep_unknown_entity(EntityDispatchInput& in) {
  const std::string* dxf_name = find_dxf_name(in.context.classes, in.type_code);
  UnknownEntity entity = new_class_entity(unknown_entity_class_name(dxf_name ? *dxf_name : "", in.type_code));
  entity.get_common_mut() = std::move(in.common);
  entity.type_code = in.type_code;
  entity.handle_stream_bits = in.streams.handle_stream_bits;
  const SharedBytes& bytes = in.streams.main.data();
  entity.raw_data = copy_shared_bytes(bytes, bytes ? bytes->size() : 0);
  entity.version = static_cast<std::uint8_t>(in.result.version);
  push_shared_entity(in.result.entities, std::move(entity));
}

}  // namespace quillmar
