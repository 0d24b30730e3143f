#pragma once
// The entity branches of records that are not complete by themselves: BLOCK and ENDBLK around a
// block's entities, INSERT and MINSERT with the ATTRIB records that follow them, ATTDEF, and the
// POLYLINE headers with their VERTEX, face and SEQEND records. A record that belongs to another
// is filed in the chunk's pending records under its owner key; the document builder joins them
// once every record is decoded.

#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"

namespace quillmar {

void decode_attrib_record(EntityDispatchInput& input);        // 2
void decode_attdef_record(EntityDispatchInput& input);        // 3
void decode_block_record(EntityDispatchInput& input);         // 4
void decode_endblk_record(EntityDispatchInput& input);        // 5
void decode_seqend_record(EntityDispatchInput& input);        // 6
void decode_insert_record(EntityDispatchInput& input);        // 7
void decode_minsert_record(EntityDispatchInput& input);       // 8
void decode_vertex_2d_record(EntityDispatchInput& input);     // 10
void decode_vertex_record(EntityDispatchInput& input);        // 11, 12, 13
void decode_face_record(EntityDispatchInput& input);          // 14
void decode_polyline_2d_record(EntityDispatchInput& input);   // 15
void decode_polyline_3d_record(EntityDispatchInput& input);   // 16
void decode_polyface_mesh_record(EntityDispatchInput& input); // 29
void decode_polygon_mesh_record(EntityDispatchInput& input);  // 30

}  // namespace quillmar
