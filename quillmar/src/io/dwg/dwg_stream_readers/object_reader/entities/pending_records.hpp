#pragma once
// The records one decoding batch parks until the document builder can join them: polylines
// waiting for their vertices, vertex and face records and ATTRIB values filed under their
// owner's handle, and the SEQEND handles filed under theirs. Each batch has its own store; the
// builder merges the stores in record order and attaches the parked records afterwards.

#include <utility>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "entities/attributes.hpp"
#include "entities/entity.hpp"
#include "entities/entity_common.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/polyline_readers.hpp"

namespace quillmar {

// A POLYLINE of any of the four kinds, built without its vertices.
struct PendingPolyline {
  Handle handle = 0;  // the polyline's own handle
  SharedEntity entity;
};

// A parked VERTEX or face record.
struct PendingVertex {
  // Types 11, 12 and 13 (3D-polyline, polygon-mesh and polyface-mesh vertices).
  struct Vertex {
    EntityCommon common;
    VertexRecord record;
    friend bool operator==(const Vertex&, const Vertex&) = default;
  };
  // Type 10: a 2D vertex keeps nothing of its record's common data.
  struct Vertex2D {
    Vertex2DRecord record;
    friend bool operator==(const Vertex2D&, const Vertex2D&) = default;
  };
  // Type 14: a polyface face.
  struct Face {
    EntityCommon common;
    FaceRecord record;
    friend bool operator==(const Face&, const Face&) = default;
  };

  std::variant<Vertex, Vertex2D, Face> value;
  friend bool operator==(const PendingVertex&, const PendingVertex&) = default;
};

// One batch's parked records; every list keeps record order.
struct PendingRecords {
  std::vector<PendingPolyline> pending_polylines;
  HandleMap<std::vector<PendingVertex>> pending_vertices;  // by owner handle
  HandleMap<Handle> seqend_handles;                        // owner handle -> SEQEND's own handle
  HandleMap<std::vector<Attrib>> pending_attributes;       // by owner handle
};

template <class T>
void push_pending_polyline(std::vector<PendingPolyline>& polylines, Handle handle, T entity) {
  polylines.push_back(PendingPolyline{handle, make_shared_entity(std::move(entity))});
}

// The caller finds or creates the list of the owner handle.
void push_pending_vertex(std::vector<PendingVertex>& vertices, PendingVertex vertex);
void push_pending_attribute(std::vector<Attrib>& attributes, Attrib attribute);

// Gives a parked polyline the vertex and face records filed under its handle, in list order:
// a 2D polyline takes the 2D vertices, a 3D polyline and a polygon mesh the other vertices, a
// polyface mesh the other vertices and the faces; the records a polyline does not take are
// dropped, and so is the list for an entity that is no polyline.
void attach_pending_vertices(Entity& polyline, std::vector<PendingVertex> vertices);

}  // namespace quillmar
