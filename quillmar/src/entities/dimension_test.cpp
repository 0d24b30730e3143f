/*
 * Checks Dimension against its nine kinds: base defaults, each kind's index, code and name, and
 * construction from two points. It also checks that the box covers only defining points and that
 * every geometric operation just shifts those points. A builder makes one dimension of each kind
 * with defining points (1,0,0), (2,0,0), … and every ignored point at (100,100,100). With those
 * points, the expected box and shift can be written from a per-kind point count alone.
 */
#include "entities/dimension.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

TEST(Dimension, BaseDefaults) {
  // The constructor argument sets only dimension_type; every other field keeps its declared
  // default.
  const DimensionBase base(2);
  EXPECT_EQ(base.user_text, "");
  EXPECT_EQ(base.dimension_style_name, "Standard");
  EXPECT_EQ(base.block_name, "");
  EXPECT_FALSE(base.block_record_missing);
  EXPECT_EQ(base.definition_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(base.text_midpoint, (Vector3D{0, 0, 0}));
  EXPECT_EQ(base.insertion_point, (Vector3D{0, 0, 0}));
  EXPECT_EQ(base.normal, (Vector3D{0, 0, 1}));
  // Summing the four doubles checks that all of them are zero in a single assertion.
  EXPECT_EQ(base.text_rotation + base.horizontal_direction + base.measurement + base.insertion_rotation, 0.0);
  EXPECT_EQ(base.line_spacing_factor, 1.0);
  EXPECT_EQ(base.insertion_scale, (Vector3D{1, 1, 1}));
  EXPECT_EQ(base.line_spacing_style, 1);
  EXPECT_FALSE(base.flag_73 || base.flip_arrow_1 || base.flip_arrow_2 || base.flag_bit_0);
  EXPECT_EQ(base.attachment_point, 5);
  EXPECT_EQ(base.dimension_type, 2);
  EXPECT_EQ(base.version, 0);
  EXPECT_EQ(base.flags, 0);
}

// The variant index and the type code differ: aligned is index 0 but code 1, and linear is index 1
// but code 0, so neither can stand in for the other.
TEST(Dimension, EachKindHasItsNameAndCode) {
  struct Case {
    DimensionKindData kind;
    std::size_t index;
    std::uint8_t code;
    std::string_view name;
  };
  const Case cases[] = {
      {DimensionAligned{}, 0, 1, "DIMENSION_ALIGNED"},
      {DimensionLinear{}, 1, 0, "DIMENSION_LINEAR"},
      {DimensionRadius{}, 2, 4, "DIMENSION_RADIUS"},
      {DimensionDiameter{}, 3, 3, "DIMENSION_DIAMETER"},
      {DimensionAngular2Line{}, 4, 2, "DIMENSION_ANGULAR_2LINE"},
      {DimensionAngular3Point{}, 5, 5, "DIMENSION_ANGULAR_3POINT"},
      {DimensionOrdinate{}, 6, 6, "DIMENSION_ORDINATE"},
      {ArcDimension{}, 7, 8, "ARC_DIMENSION"},
      {LargeRadialDimension{}, 8, 9, "LARGE_RADIAL_DIMENSION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dimension d(c.kind);
    EXPECT_EQ(d.kind(), EntityKind::Dimension);
    EXPECT_EQ(d.kind_index(), c.index);
    EXPECT_EQ(d.dimension_type, c.code);
    EXPECT_EQ(d.as_interface().get_type_name(), c.name);
    EXPECT_EQ(d.attachment_point, 5);
  }
  // The held kind names the dimension, whatever the stored code says.
  EXPECT_EQ(Dimension(DimensionBase(9), DimensionOrdinate{}).get_type_name(), "DIMENSION_ORDINATE");
}

// (0,0,0) to (3,4,0) is a 3-4-5 triangle, so the measurement is 5. The aligned pair differs only
// in z, so its measurement is 2.
TEST(Dimension, FromPointsMeasuresTheDistance) {
  const Dimension linear = DimensionLinear::from_points({0, 0, 0}, {3, 4, 0});
  EXPECT_EQ(linear.measurement, 5.0);
  EXPECT_EQ(linear.dimension_type, 0);
  EXPECT_EQ(linear.attachment_point, 5);
  EXPECT_EQ(linear.dimension_style_name, "Standard");
  EXPECT_EQ(linear.get_type_name(), "DIMENSION_LINEAR");
  const auto& l = std::get<DimensionLinear>(linear.kind_data);
  EXPECT_EQ(l.point_13, (Vector3D{0, 0, 0}));
  EXPECT_EQ(l.point_14, (Vector3D{3, 4, 0}));
  EXPECT_EQ(l.point_10, (Vector3D{0, 0, 0}));
  EXPECT_EQ(l.rotation + l.extension_line_rotation, 0.0);

  const Dimension aligned = DimensionAligned::from_points({1, 1, 1}, {1, 1, 3});
  EXPECT_EQ(aligned.measurement, 2.0);
  EXPECT_EQ(aligned.dimension_type, 1);
  EXPECT_EQ(aligned.get_type_name(), "DIMENSION_ALIGNED");
  EXPECT_EQ(std::get<DimensionAligned>(aligned.kind_data).point_14, (Vector3D{1, 1, 3}));
}

// A dimension of each kind whose defining points are (k, 0, 0) for k = 1, 2, ... in box order,
// with every point the box ignores set far away.
std::vector<Dimension> one_of_each_kind() {
  const Vector3D far{100, 100, 100};
  std::vector<Dimension> out;
  // Aggregate initialisation follows field declaration order, so for Angular2Line the leading
  // `far` lands in arc_point, which the box ignores.
  out.emplace_back(DimensionAligned{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0.5});
  out.emplace_back(DimensionLinear{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0.5, 0.25});
  out.emplace_back(DimensionRadius{{1, 0, 0}, {2, 0, 0}, 4});
  out.emplace_back(DimensionDiameter{{1, 0, 0}, {2, 0, 0}, 4});
  out.emplace_back(DimensionAngular2Line{far, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  out.emplace_back(DimensionAngular3Point{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  out.emplace_back(DimensionOrdinate{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, true});
  out.emplace_back(
      ArcDimension{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, 0.1, 0.2, {5, 0, 0}, {6, 0, 0}, true, true});
  out.emplace_back(LargeRadialDimension{{1, 0, 0}, {2, 0, 0}, 3, {3, 0, 0}, {4, 0, 0}});
  for (Dimension& d : out) {
    d.text_midpoint = far;
    d.insertion_point = far;
    d.definition_point = far;
  }
  return out;
}

// The number of defining points per kind index, in DimensionKindData order; the box's max x equals
// this count.
const std::size_t point_counts[] = {3, 3, 2, 2, 4, 4, 3, 6, 4};

TEST(Dimension, BoxOfTheDefiningPointsOnly) {
  const std::vector<Dimension> dims = one_of_each_kind();
  for (std::size_t k = 0; k < dims.size(); ++k) {
    SCOPED_TRACE(dims[k].get_type_name());
    EXPECT_EQ(dims[k].get_bounding_box(), (BoundingBox{{1, 0, 0}, {double(point_counts[k]), 0, 0}}));
  }
  // Only the defining points (0,0,0), (3,0,0) and (3,2,0) count, so the distant text_midpoint
  // leaves the box at (0,0,0)–(3,2,0).
  Dimension aligned(DimensionAligned{{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, 0});
  aligned.text_midpoint = {-50, 50, 9};
  EXPECT_EQ(aligned.get_bounding_box(), (BoundingBox{{0, 0, 0}, {3, 2, 0}}));
}

TEST(Dimension, OperationsMoveTheDefiningPointsByTheImageOfTheOrigin) {
  struct Case {
    const char* name;
    std::function<void(Dimension&)> call;
    Vector3D shift;
  };
  // Each shift is where the operation sends the origin. Scaling by 2 about (1,1,1) sends it to
  // (-1,-1,-1). The plane through (1,0,0) with normal x sends it to (2,0,0). The line through
  // (0,1,0) and (1,1,0) sends it to (0,2,0).
  const Case cases[] = {
      {"translate", [](Dimension& d) { d.translate({1, 2, 3}); }, {1, 2, 3}},
      {"transform by a translation", [](Dimension& d) { d.transform(Matrix4::translation({5, 0, 0})); }, {5, 0, 0}},
      {"rotate about the origin", [](Dimension& d) { d.rotate({0, 0, 1}, std::numbers::pi / 2); }, {0, 0, 0}},
      {"scale about the origin", [](Dimension& d) { d.scale(2); }, {0, 0, 0}},
      {"scale_about_point", [](Dimension& d) { d.scale_about_point({2, 2, 2}, {1, 1, 1}); }, {-1, -1, -1}},
      {"mirror_x", [](Dimension& d) { d.mirror_x(); }, {0, 0, 0}},
      {"mirror_about_plane", [](Dimension& d) { d.mirror_about_plane({1, 0, 0}, {1, 0, 0}); }, {2, 0, 0}},
      {"mirror_about_line", [](Dimension& d) { d.mirror_about_line({0, 1, 0}, {1, 1, 0}); }, {0, 2, 0}},
  };
  const Vector3D far{100, 100, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Dimension> dims = one_of_each_kind();
    for (std::size_t k = 0; k < dims.size(); ++k) {
      SCOPED_TRACE(dims[k].get_type_name());
      Dimension& d = dims[k];
      c.call(d);
      // The box shifts rigidly, so rotation, scaling and mirroring never change its size or
      // orientation.
      testing_support::expect_near(d.get_bounding_box(),
                                   {Vector3D{1, 0, 0} + c.shift, Vector3D{double(point_counts[k]), 0, 0} + c.shift});
      // text_midpoint follows the shift while insertion_point, definition_point and the normal
      // never change.
      testing_support::expect_near(d.text_midpoint, far + c.shift);
      EXPECT_EQ(d.insertion_point, far);
      EXPECT_EQ(d.definition_point, far);
      EXPECT_EQ(d.normal, (Vector3D{0, 0, 1}));
    }
  }
}

// arc_point stays (7,8,0) through both moves, while point_10 goes from (4,0,0) to (6,2,2).
TEST(Dimension, Angular2LineKeepsItsArcPoint) {
  Dimension d(DimensionAngular2Line{{7, 8, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  d.translate({1, 1, 1});
  d.transform(Matrix4::translation({1, 1, 1}));
  const auto& k = std::get<DimensionAngular2Line>(d.kind_data);
  EXPECT_EQ(k.arc_point, (Vector3D{7, 8, 0}));
  EXPECT_EQ(k.point_10, (Vector3D{6, 2, 2}));
}

// Changing the clone's block name and point must leave the original alone, while the layer set
// before cloning is carried over.
TEST(Dimension, CopiesAreIndependent) {
  Dimension d = DimensionLinear::from_points({0, 0, 0}, {1, 0, 0});
  d.block_name = "*D1";
  d.set_layer("Dims");
  SharedEntity copy = d.clone();
  auto& c = copy->as<Dimension>();
  c.block_name = "*D2";
  std::get<DimensionLinear>(c.kind_data).point_10 = {9, 9, 9};
  EXPECT_EQ(d.block_name, "*D1");
  EXPECT_EQ(std::get<DimensionLinear>(d.kind_data).point_10, (Vector3D{0, 0, 0}));
  EXPECT_EQ(copy->get_layer(), "Dims");
  EXPECT_EQ(copy->get_type_name(), "DIMENSION_LINEAR");
}

}  // namespace
}  // namespace quillmar
