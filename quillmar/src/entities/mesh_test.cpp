/*
 * Tests a subdivision mesh's defaults and, on a fresh four-vertex mesh per case, that each
 * operation maps the vertices. Of these cases only mirror_x and mirror_transform reverse the
 * faces, and edges with their creases never change.
 */
#include "entities/mesh.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using Faces = std::vector<std::vector<std::int64_t>>;

TEST(Mesh, Defaults) {
  const Mesh m;
  EXPECT_EQ(m.get_type_name(), "MESH");
  EXPECT_EQ(m.kind(), EntityKind::Mesh);
  EXPECT_EQ(m.version, 2);
  EXPECT_TRUE(m.blend_crease);
  EXPECT_EQ(m.subdivision_level, 0);
  EXPECT_EQ(m.extra_value, 0);
  EXPECT_TRUE(m.vertices.empty() && m.faces.empty() && m.edges.empty());
  EXPECT_EQ(m.get_bounding_box(), BoundingBox{});
}

// Vertices (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 2); faces [0, 1, 2, 3], [0, 1] and [2].
TEST(Mesh, Geometry) {
  const Faces original = {{0, 1, 2, 3}, {0, 1}, {2}};
  // Reversing leaves the single-index face [2] as it is.
  const Faces reversed = {{3, 2, 1, 0}, {1, 0}, {2}};
  struct Case {
    std::string name;
    std::function<void(Mesh&)> apply;
    std::vector<Vector3D> vertices;
    Faces faces;
  };
  Matrix4 projective = Matrix4::identity();
  // Row 3 makes w = z + 1, so the vertices at z 0 keep w 1 and (0, 1, 2) gets w 3, giving (0, 1/3,
  // 2/3).
  projective.m[3] = {0, 0, 1, 1};
  // The reflection through transform maps the vertices but leaves the faces; mirror_x maps them
  // the same way and also reverses the faces.
  const Case cases[] = {
      {"transform by a reflection leaves the faces", [](Mesh& m) { m.transform(Matrix4::scaling(-1, 1, 1)); },
       {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 2}}, original},
      {"mirror_x also reverses each face", [](Mesh& m) { m.mirror_x(); },
       {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 2}}, reversed},
      {"mirror_transform by the identity reverses the faces only",
       [](Mesh& m) { m.mirror_transform(Matrix4::identity()); }, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}},
       reversed},
      {"a vertex is divided by its w", [&](Mesh& m) { m.transform(projective); },
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1 / 3.0, 2 / 3.0}}, original},
      {"scale keeps the face order", [](Mesh& m) { m.scale(2); }, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 4}},
       original},
      {"translate", [](Mesh& m) { m.translate({1, 1, 1}); }, {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 3}}, original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}};
    m.faces = original;
    m.edges = {{0.5, 0, 1}};
    // Before the operation the box spans the four vertices, reaching z 2 from the last one.
    EXPECT_EQ(m.get_bounding_box(), (BoundingBox{{0, 0, 0}, {1, 1, 2}}));
    c.apply(m);
    ASSERT_EQ(m.vertices.size(), c.vertices.size());
    for (std::size_t i = 0; i < c.vertices.size(); ++i) testing_support::expect_near(m.vertices[i], c.vertices[i]);
    EXPECT_EQ(m.faces, c.faces);
    // The edge with crease 0.5 between vertices 0 and 1 stays, even when the faces were reversed.
    EXPECT_EQ(m.edges, (std::vector<MeshEdge>{{0.5, 0, 1}}));
  }
}

}  // namespace
}  // namespace quillmar
