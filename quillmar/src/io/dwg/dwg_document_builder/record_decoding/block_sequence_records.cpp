/*
 * Decodes the entity records of block and sequence structures. Each function reads its record's
 * fields from in.streams and builds the entity from them together with the common data already in
 * in.common. The result is either appended to the chunk's entity list or filed in
 * in.result.pending. ATTRIB, VERTEX and face records are filed under in.owner_key, polyline
 * headers under their own handle, and SEQEND keeps only its handle per owner key. Most functions
 * move from in.common, so a caller must not read it after the call.
 */
#include "io/dwg/dwg_document_builder/record_decoding/block_sequence_records.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/attribute_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/block_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/polyline_readers.hpp"

namespace quillmar {

namespace {

// Appends to the pending list of the current owner key, so every vertex and face filed under one
// owner key ends up in the same list.
void park_vertex(EntityDispatchInput& in, PendingVertex vertex) {
  push_pending_vertex(in.result.pending.pending_vertices[in.owner_key], std::move(vertex));
}

template <class T>
void park_polyline(EntityDispatchInput& in, T polyline) {
  // The handle is copied out first because the order in which the two arguments are evaluated is
  // unspecified, and the move into the parameter could happen before the handle is read.
  const Handle handle = polyline.get_common().handle;
  push_pending_polyline(in.result.pending.pending_polylines, handle, std::move(polyline));
}

}  // namespace

void decode_attrib_record(EntityDispatchInput& in) {
  AttributeRecord record = read_attribute(in.streams, in.kind(), in.version());
  Attrib attrib = build_attrib(std::move(record), in.context.names, std::move(in.common));
  // An attribute belongs to the INSERT before it and never stands alone.
  push_pending_attribute(in.result.pending.pending_attributes[in.owner_key], std::move(attrib));
}

void decode_attdef_record(EntityDispatchInput& in) {
  AttributeRecord record = read_attribute_definition(in.streams, in.kind(), in.version());
  // Unlike an ATTRIB, an ATTDEF goes straight into the entity list.
  push_shared_entity(in.result.entities, build_attdef(std::move(record), in.context.names, std::move(in.common)));
}

void decode_block_record(EntityDispatchInput& in) {
  std::string name = read_block_name(in.streams);
  push_shared_entity(in.result.entities, build_block(std::move(name), std::move(in.common)));
}

void decode_endblk_record(EntityDispatchInput& in) {
  push_shared_entity(in.result.entities, build_endblk(std::move(in.common)));
}

void decode_seqend_record(EntityDispatchInput& in) {
  // Only the handle is kept; insert_or_assign means a second SEQEND under the same owner key
  // replaces the first.
  in.result.pending.seqend_handles.insert_or_assign(in.owner_key, in.common.handle);
}

void decode_insert_record(EntityDispatchInput& in) {
  const InsertRecord record = read_insert(in.streams, in.kind());
  // References of the view-representation class carry one more handle.
  std::optional<Handle> view_rep_handle;
  // A null result means the raw type has no class entry, and then no extra handle is read.
  const std::string* dxf_name = find_dxf_name(in.context.classes, in.raw_type);
  if (dxf_name != nullptr && names_viewrep_block_reference(*dxf_name)) {
    view_rep_handle = read_handle_from_handle_stream(in.streams);
  }
  Insert insert = build_insert(record, in.context.names, std::move(in.common));
  // build_insert does not take the extra handle, so it is set on the built Insert afterwards.
  insert.view_rep_handle = view_rep_handle;
  push_shared_entity(in.result.entities, std::move(insert));
}

void decode_minsert_record(EntityDispatchInput& in) {
  const MInsertRecord record = read_minsert(in.streams, in.kind());
  push_shared_entity(in.result.entities, build_minsert(record, in.context.names, std::move(in.common)));
}

void decode_vertex_2d_record(EntityDispatchInput& in) {
  Vertex2DRecord record = read_vertex_2d(in.streams, in.kind());
  // The entity's handle is copied from the common data into the record; the 2D vertex keeps no
  // other common data.
  record.handle = in.common.handle;
  park_vertex(in, PendingVertex{PendingVertex::Vertex2D{record}});
}

void decode_vertex_record(EntityDispatchInput& in) {
  VertexRecord record = read_vertex_3d(in.streams);
  record.handle = in.common.handle;
  // Unlike the 2D vertex, the 3D vertex keeps the whole common data along with the record.
  park_vertex(in, PendingVertex{PendingVertex::Vertex{std::move(in.common), record}});
}

void decode_face_record(EntityDispatchInput& in) {
  FaceRecord record = read_pface_face(in.streams);
  record.handle = in.common.handle;
  park_vertex(in, PendingVertex{PendingVertex::Face{std::move(in.common), record}});
}

void decode_polyline_2d_record(EntityDispatchInput& in) {
  park_polyline(in, build_polyline_2d(read_polyline_2d(in.streams, in.kind()), std::move(in.common)));
}

void decode_polyline_3d_record(EntityDispatchInput& in) {
  park_polyline(in, build_polyline_3d(read_polyline_3d(in.streams, in.kind()), std::move(in.common)));
}

void decode_polyface_mesh_record(EntityDispatchInput& in) {
  park_polyline(in, build_polyface_mesh(read_polyface_mesh(in.streams, in.kind()), std::move(in.common)));
}

void decode_polygon_mesh_record(EntityDispatchInput& in) {
  park_polyline(in, build_polygon_mesh(read_polygon_mesh(in.streams, in.kind()), std::move(in.common)));
}

}  // namespace quillmar
