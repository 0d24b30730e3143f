/*
 * Reads a MESH record: header values, vertices, a flat face list, edges, creases and a final
 * count. build_mesh then turns the record into a Mesh entity. Vertex, edge and crease lists go
 * through read_items, which clamps each count, stops at what the remaining data can start, and
 * skips to the end when it cuts a list so that later reads give zeros. read_faces bounds the face
 * list by itself. It must consume the entries it announced so that the edge count read next lines
 * up, and it checks indices against the vertex list, which therefore has to be read first.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/mesh_reader.hpp"

#include <algorithm>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"

namespace quillmar {

namespace {

// The shortest forms: a BD is 2 bits, a BL 2 bits.
constexpr std::uint64_t kMinVertexBits = 6;
constexpr std::uint64_t kMinEdgeBits = 4;
constexpr std::uint64_t kMinCreaseBits = 2;

// Up to `count` items (clamped to 100000) that can start inside the record; when the list is
// cut, everything after it lies past the end as well.
template <class Item, class Read>
std::vector<Item> read_items(BitReader& in, std::int32_t stored_count, std::uint64_t min_bits, Read read) {
  const std::size_t count = clamp_entity_count(stored_count);
  const std::size_t n = items_in_data(in, count, min_bits);
  std::vector<Item> items;
  items.reserve(n);
  // read() runs once per item in order, so each lambda's reads follow the previous item's bits.
  for (std::size_t i = 0; i < n; ++i) items.push_back(read());
  if (n < count) skip_to_end(in);
  return items;
}

void read_faces(RecordStreams& streams, MeshRecord& r) {
  BitReader& in = streams.main;
  const std::int64_t entries = in.read_bit_long();
  // Each BL takes at least two bits, and the three BL values after the list at least six.
  const auto left = static_cast<std::int64_t>(streams.bits_left_in_data());
  // With fewer than five bits left, no entry is read at all. For example, with 4 bits left the
  // list is not entered, and those bits are read next as the edge and crease counts.
  if (left < 5) return;
  // An example: 8 entries with 100 bits left give a limit of min(8, (100 - 6) / 2 = 47) = 8.
  // 1000000 entries with 206 bits left give 100. A negative entry count gives 0.
  const std::int64_t limit = std::min(std::max<std::int64_t>(entries, 0), (left - 6) / 2);
  const std::uint64_t vertex_count = r.vertices.size();
  std::size_t kept_indices = 0;
  std::int64_t consumed = 0;
  while (consumed < limit) {
    const std::int64_t k = in.read_bit_long();
    ++consumed;
    // An example: with entries {3,0,1,2,9,...} the limit is 9. The first face brings consumed to
    // 4. Reading 9 brings it to 5, and 9 > 4, so the four entries left are read and dropped.
    if (k < 0 || k > limit - consumed) {
      // The entries the list announced are still read, so that the edges follow them.
      for (; consumed < limit; ++consumed) (void)in.read_bit_long();
      return;
    }
    // A zero count is an empty entry; the loop goes on to the next count.
    if (k == 0) continue;
    const auto size = static_cast<std::uint64_t>(k);
    // A face that is not wanted still has its indices read below, so the list stays aligned. Only
    // the kept copy is skipped.
    const bool wanted = size >= 3 && size <= vertex_count && r.faces.size() < kMaxMeshFaces &&
                        kept_indices + size <= kMaxMeshFaceIndices;
    std::vector<std::int32_t> face;
    if (wanted) face.reserve(size);
    bool inside = true;
    for (std::int64_t i = 0; i < k; ++i) {
      const std::int32_t index = in.read_bit_long();
      // The cast turns a negative index into a huge unsigned value (-1 becomes 4294967295), so one
      // comparison rejects both negatives and indices at or past the vertex count.
      inside = inside && static_cast<std::uint32_t>(index) < vertex_count;
      if (wanted) face.push_back(index);
    }
    consumed += k;
    if (wanted && inside) {
      kept_indices += size;
      r.faces.push_back(std::move(face));
    }
  }
}

}  // namespace

MeshRecord read_mesh(RecordStreams& streams) {
  BitReader& in = streams.main;
  MeshRecord r;
  r.version = in.read_bit_short();
  r.blend_crease = in.read_bit();
  r.subdivision_level = static_cast<std::uint32_t>(in.read_bit_long());
  r.vertices = read_items<Vector3D>(in, in.read_bit_long(), kMinVertexBits, [&] { return in.read_3bd(); });
  read_faces(streams, r);
  r.edges = read_items<std::array<std::int32_t, 2>>(in, in.read_bit_long(), kMinEdgeBits, [&] {
    const std::int32_t start = in.read_bit_long();
    return std::array<std::int32_t, 2>{start, in.read_bit_long()};
  });
  r.creases = read_items<double>(in, in.read_bit_long(), kMinCreaseBits, [&] { return in.read_bit_double(); });
  r.overridden_subentity_count = static_cast<std::uint32_t>(in.read_bit_long());
  return r;
}

std::vector<std::vector<std::int64_t>> collect_mesh_faces(std::vector<std::vector<std::int32_t>> faces) {
  std::vector<std::vector<std::int64_t>> out;
  out.reserve(faces.size());
  for (const std::vector<std::int32_t>& face : faces) out.emplace_back(face.begin(), face.end());
  return out;
}

std::vector<MeshEdge> collect_mesh_edges(std::vector<std::array<std::int32_t, 2>> edges,
                                         const std::vector<double>& creases) {
  std::vector<MeshEdge> out;
  out.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    MeshEdge edge;
    edge.start = edges[i][0];
    edge.end = edges[i][1];
    // A NaN crease is kept: it is not 0.0.
    if (i < creases.size() && creases[i] != 0.0) edge.crease = creases[i];
    out.push_back(edge);
  }
  return out;
}

Mesh build_mesh(MeshRecord record, EntityCommon common) {
  Mesh mesh;
  // Narrowing reinterprets the stored bits: a version of 0xFFFE becomes -2.
  mesh.version = static_cast<std::int16_t>(record.version);
  mesh.blend_crease = record.blend_crease;
  mesh.subdivision_level = static_cast<std::int32_t>(record.subdivision_level);
  mesh.vertices = std::move(record.vertices);
  mesh.faces = collect_mesh_faces(std::move(record.faces));
  mesh.edges = collect_mesh_edges(std::move(record.edges), record.creases);
  // 0xFFFFFFFF becomes -1.
  mesh.extra_value = static_cast<std::int32_t>(record.overridden_subentity_count);
  return with_common(std::move(mesh), std::move(common));
}

}  // namespace quillmar
