/*
 * Tests the two polyline meshes: their defaults, that box, translate and the transforms act on
 * vertex locations only, and how a polyface mesh reorders its four-index faces on a mirror. The
 * helpers build a polyface mesh from index quadruples and read them back, so whole face lists
 * compare directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numbers>
#include <vector>

#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using Indices = std::array<std::int16_t, 4>;

PolyfaceMesh mesh_with_faces(const std::vector<Indices>& faces) {
  PolyfaceMesh mesh;
  for (const Indices& f : faces) {
    PolyfaceFace face;
    face.vertex_indices = f;
    mesh.faces.push_back(face);
  }
  return mesh;
}

std::vector<Indices> faces_of(const PolyfaceMesh& mesh) {
  std::vector<Indices> out;
  for (const PolyfaceFace& f : mesh.faces) out.push_back(f.vertex_indices);
  return out;
}

TEST(Meshes, DefaultsAndTypeNames) {
  const PolygonMesh grid;
  EXPECT_EQ(grid.flags, 16);
  EXPECT_EQ(grid.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(grid.smooth_surface_type, CurveType::None);
  EXPECT_EQ(grid.m_vertex_count + grid.n_vertex_count + grid.m_density + grid.n_density, 0);
  EXPECT_EQ(grid.get_type_name(), "POLYLINE");
  EXPECT_EQ(grid.kind(), EntityKind::PolygonMesh);

  const PolyfaceMesh mesh;
  EXPECT_EQ(mesh.flags, 64);
  EXPECT_EQ(mesh.normal, (Vector3D{0, 0, 1}));
  EXPECT_FALSE(mesh.seqend_handle.has_value());
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.faces.empty());
  EXPECT_EQ(mesh.get_type_name(), "POLYLINE");
  EXPECT_EQ(mesh.kind(), EntityKind::PolyfaceMesh);

  // The vertices and faces carry whole common data of their own, with the library defaults.
  const PolyfaceVertex v;
  EXPECT_EQ(v.common, EntityCommon{});
  EXPECT_EQ(v.start_width + v.end_width + v.bulge + v.tangent_direction, 0.0);
  EXPECT_EQ(v.id, 0);
  EXPECT_EQ(PolyfaceFace{}.vertex_indices, (Indices{0, 0, 0, 0}));
  EXPECT_EQ(PolygonMeshVertex{}.common.layer, "0");
  EXPECT_EQ(polygon_mesh_flag_mask & 0x00FF, 0x00B7);
}

TEST(Meshes, BoxTranslateAndTransformUseTheVertices) {
  PolyfaceMesh mesh;
  EXPECT_EQ(mesh.get_bounding_box(), BoundingBox{});
  // The first of the two new vertices stays at the origin, so the box spans (0, 0, 0) to (1, 1,
  // 1).
  mesh.vertices.resize(2);
  mesh.vertices[1].location = {1, 1, 1};
  mesh.vertices[1].common.layer = "Faces";
  EXPECT_EQ(mesh.get_bounding_box(), (BoundingBox{{0, 0, 0}, {1, 1, 1}}));
  mesh.translate({1, 2, 3});
  EXPECT_EQ(mesh.vertices[1].location, (Vector3D{2, 3, 4}));
  EXPECT_EQ(mesh.normal, (Vector3D{0, 0, 1}));
  mesh.normal = {0, 0, 3};
  mesh.scale(2);
  EXPECT_EQ(mesh.vertices[1].location, (Vector3D{4, 6, 8}));
  EXPECT_EQ(mesh.normal, (Vector3D{0, 0, 1}));  // renormalised
  EXPECT_EQ(mesh.vertices[1].common.layer, "Faces");

  PolygonMesh grid;
  EXPECT_EQ(grid.get_bounding_box(), BoundingBox{});
  grid.vertices.resize(2);
  grid.vertices[0].location = {1, 2, 3};
  grid.vertices[1].location = {-1, 0, 5};
  EXPECT_EQ(grid.get_bounding_box(), (BoundingBox{{-1, 0, 3}, {1, 2, 5}}));
  grid.rotate({1, 0, 0}, std::numbers::pi / 2);
  // Rotating (1, 2, 3) by 90° about X gives (1, -3, 2): y becomes -z and z becomes y.
  testing_support::expect_near(grid.vertices[0].location, {1, -3, 2});
  EXPECT_EQ(grid.normal, (Vector3D{0, 0, 1}));  // never changed
  // After a mirror and a zero scale the grid's normal is still (0, 0, 1) and its vertex sits at
  // the origin.
  grid.mirror_x();
  grid.scale(0);
  EXPECT_EQ(grid.normal, (Vector3D{0, 0, 1}));
  EXPECT_EQ(grid.vertices[0].location, (Vector3D{0, 0, 0}));
}

TEST(PolyfaceMesh, MirrorReversesEveryFace) {
  // {1, 2, 3, 0} and {1, 2, 3, -3} are treated as triangles: their first three indices reverse and
  // the fourth stays last; a quad reverses whole.
  PolyfaceMesh mesh = mesh_with_faces({{1, 2, 3, 4}, {1, 2, 3, 0}, {1, 2, 3, -3}, {-1, 2, 3, 4}});
  mesh.mirror_x();
  // {-1, 2, 3, 4} becomes {4, 3, 2, -1}: the minus sign moves with the index 1.
  EXPECT_EQ(faces_of(mesh), (std::vector<Indices>{{4, 3, 2, 1}, {3, 2, 1, 0}, {3, 2, 1, -3}, {4, 3, 2, -1}}));
}

TEST(PolyfaceMesh, MirrorFixupRunsWhateverTheMatrix) {
  PolyfaceMesh mesh = mesh_with_faces({{1, 2, 3, 4}, {1, 2, 3, 0}, {1, 2, 3, -3}});
  // The identity moves nothing, so only the fix-up acts on the faces.
  mesh.mirror_transform(Matrix4::identity());
  EXPECT_EQ(faces_of(mesh), (std::vector<Indices>{{4, 3, 2, 1}, {3, 2, 1, 0}, {3, 2, 1, -3}}));
  mesh.mirror_transform(Matrix4::identity());
  // The quad and the plain triangle come back; the triangle whose fourth index repeats the third
  // becomes a quad on the second pass.
  EXPECT_EQ(faces_of(mesh), (std::vector<Indices>{{1, 2, 3, 4}, {1, 2, 3, 0}, {-3, 1, 2, 3}}));
}

// Scale -1, the negative scale_xyz and scale_about_point factors and the z reflection all have
// negative determinants, yet the faces must still end in their first order.
TEST(PolyfaceMesh, OtherSlotsNeverReorderFaces) {
  const std::vector<Indices> faces{{1, 2, 3, 4}, {1, 2, 3, 0}};
  PolyfaceMesh mesh = mesh_with_faces(faces);
  mesh.scale(-1);
  mesh.rotate({0, 0, 1}, 1.0);
  mesh.scale_xyz({-1, 2, 3});
  mesh.scale_about_point({-2, 1, 1}, {1, 1, 1});
  mesh.transform(Matrix4::scaling(1, 1, -1));
  mesh.translate({1, 2, 3});
  EXPECT_EQ(faces_of(mesh), faces);
}

}  // namespace
}  // namespace quillmar
