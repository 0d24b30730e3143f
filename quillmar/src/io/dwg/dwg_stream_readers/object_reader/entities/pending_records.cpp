/*
 * Appends parked records to their lists. Once a polyline's vertex list is complete, it checks
 * which of the four polyline types the entity is and converts each record that type takes into
 * that type's vertex or face.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"

namespace quillmar {

void push_pending_vertex(std::vector<PendingVertex>& vertices, PendingVertex vertex) {
  vertices.push_back(std::move(vertex));
}

void push_pending_attribute(std::vector<Attrib>& attributes, Attrib attribute) {
  attributes.push_back(std::move(attribute));
}

// The list is taken by value so that the polyface branch can move each record's common data out
// instead of copying it.
void attach_pending_vertices(Entity& polyline, std::vector<PendingVertex> vertices) {
  if (auto* p = polyline.get_if<Polyline2D>()) {
    for (const PendingVertex& v : vertices) {
      if (const auto* vertex = std::get_if<PendingVertex::Vertex2D>(&v.value))
        p->vertices.push_back(to_polyline_2d_vertex(vertex->record));
    }
  } else if (auto* p3 = polyline.get_if<Polyline3D>()) {
    for (const PendingVertex& v : vertices) {
      if (const auto* vertex = std::get_if<PendingVertex::Vertex>(&v.value))
        p3->vertices.push_back(to_polyline_3d_vertex(vertex->record));
    }
  } else if (auto* face_mesh = polyline.get_if<PolyfaceMesh>()) {
    // This loop is non-const because it moves common out of each record.
    for (PendingVertex& v : vertices) {
      if (auto* vertex = std::get_if<PendingVertex::Vertex>(&v.value)) {
        face_mesh->vertices.push_back(to_polyface_vertex(std::move(vertex->common), vertex->record));
      } else if (auto* face = std::get_if<PendingVertex::Face>(&v.value)) {
        face_mesh->faces.push_back(to_polyface_face(std::move(face->common), face->record));
      }
    }
  } else if (auto* grid = polyline.get_if<PolygonMesh>()) {
    // A polygon mesh takes only the vertex record; that record's common data is dropped.
    for (const PendingVertex& v : vertices) {
      if (const auto* vertex = std::get_if<PendingVertex::Vertex>(&v.value))
        grid->vertices.push_back(to_polygon_mesh_vertex(vertex->record));
    }
  }
}

}  // namespace quillmar
