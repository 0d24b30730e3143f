#pragma once
// The reader of MESH records (a class-based entity): a subdivision mesh with its vertices, its
// face list, its edges and their creases.

#include <array>
#include <cstdint>
#include <vector>

#include "entities/entity_common.hpp"
#include "entities/mesh.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

struct MeshRecord {
  std::uint16_t version = 0;
  bool blend_crease = false;
  std::uint32_t subdivision_level = 0;
  std::vector<Vector3D> vertices;
  std::vector<std::vector<std::int32_t>> faces;  // only faces that passed the checks
  std::vector<std::array<std::int32_t, 2>> edges;
  std::vector<double> creases;
  std::uint32_t overridden_subentity_count = 0;  // the record's last value read
};

// The limits of the face list: faces and vertex indices kept in all.
inline constexpr std::size_t kMaxMeshFaces = 250000;
inline constexpr std::size_t kMaxMeshFaceIndices = 1000000;

// Vertex, edge and crease counts are clamped to 0..100000, and items that would lie wholly past
// the end of the record are not made. The face list is a flat list of BL entries, each face's
// vertex count before its indices: it is bounded by the entries the record's data can still hold,
// by 250000 faces and 1000000 indices; a face count outside the entries left ends it (the rest of
// its entries are read and dropped), and faces with fewer than three vertices, more than the
// mesh has or an index outside the vertex list are dropped.
MeshRecord read_mesh(RecordStreams& streams);

// Each face's indices widened to 64 bits, in order.
std::vector<std::vector<std::int64_t>> collect_mesh_faces(std::vector<std::vector<std::int32_t>> faces);
// Edge i takes crease i when there is one and it is not 0.0; creases beyond the edges are lost.
std::vector<MeshEdge> collect_mesh_edges(std::vector<std::array<std::int32_t, 2>> edges,
                                         const std::vector<double>& creases);

Mesh build_mesh(MeshRecord record, EntityCommon common);

}  // namespace quillmar
