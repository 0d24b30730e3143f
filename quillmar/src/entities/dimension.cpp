/*
 * Implements Dimension on top of the kind variant. The type code and type name come from static
 * members of whichever alternative is held, through std::visit. for_each_point is the one list of
 * each kind's defining points, and both the bounding box and translation use it, so the two always
 * cover the same points. transform keeps only the translation part of the matrix.
 */
#include "entities/dimension.hpp"

#include <type_traits>
#include <utility>

namespace quillmar {

namespace {

// Visits the defining points of the held kind, in box order (Data is the variant, const or not).
template <class Data, class F>
void for_each_point(Data& data, F&& f) {
  // The last branch's static_assert makes a new variant alternative without its own branch fail to
  // compile instead of being skipped.
  std::visit(
      [&](auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, DimensionAligned> || std::is_same_v<K, DimensionLinear>) {
          // The comma operator runs the calls left to right, which fixes the visiting order.
          f(k.point_13), f(k.point_14), f(k.point_10);
        } else if constexpr (std::is_same_v<K, DimensionRadius> || std::is_same_v<K, DimensionDiameter>) {
          f(k.point_10), f(k.point_15);
        } else if constexpr (std::is_same_v<K, DimensionAngular2Line>) {
          f(k.point_13), f(k.point_14), f(k.point_15), f(k.point_10);
        } else if constexpr (std::is_same_v<K, DimensionAngular3Point>) {
          f(k.point_10), f(k.point_13), f(k.point_14), f(k.point_15);
        } else if constexpr (std::is_same_v<K, DimensionOrdinate>) {
          f(k.point_10), f(k.point_13), f(k.point_14);
        } else if constexpr (std::is_same_v<K, ArcDimension>) {
          f(k.point_10), f(k.point_13), f(k.point_14), f(k.point_15), f(k.point_16), f(k.point_17);
        } else {
          static_assert(std::is_same_v<K, LargeRadialDimension>);
          f(k.point_10), f(k.point_15), f(k.override_center), f(k.jog_point);
        }
      },
      data);
}

// Only point_13 and point_14 are set, so point_10 stays at the origin. For (0,0,0) and (3,4,0) the
// measurement is 5.
template <class Kind>
Dimension from_two_points(const Vector3D& first, const Vector3D& second) {
  Kind kind;
  kind.point_13 = first;
  kind.point_14 = second;
  // Building from the kind alone gives the base the kind's own type code.
  Dimension dimension{kind};
  dimension.measurement = (second - first).length();
  return dimension;
}

}  // namespace

std::uint8_t dimension_type_code(const DimensionKindData& data) {
  return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::type_code; }, data);
}

// Deriving dimension_type from the data keeps the code and the held kind in agreement. The
// two-argument constructor keeps whatever code the base carries.
Dimension::Dimension(DimensionKindData data)
    : DimensionBase(dimension_type_code(data)), kind_data(std::move(data)) {}

Dimension::Dimension(DimensionBase base, DimensionKindData data)
    : DimensionBase(std::move(base)), kind_data(std::move(data)) {}

Dimension DimensionAligned::from_points(const Vector3D& first, const Vector3D& second) {
  return from_two_points<DimensionAligned>(first, second);
}

Dimension DimensionLinear::from_points(const Vector3D& first, const Vector3D& second) {
  return from_two_points<DimensionLinear>(first, second);
}

std::string_view Dimension::get_type_name() const {
  return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::type_name; }, kind_data);
}

// The first point seeds the box, so the default-constructed box never widens the result; every
// branch of for_each_point visits at least two points.
BoundingBox Dimension::get_bounding_box() const {
  BoundingBox box;
  bool first = true;
  for_each_point(kind_data, [&](const Vector3D& p) {
    if (first) {
      box = {p, p};
      first = false;
    } else {
      box.include(p);
    }
  });
  return box;
}

void Dimension::translate_points(const Vector3D& offset) {
  // text_midpoint moves with the points, but insertion_point, definition_point and the angular
  // arc_point do not.
  text_midpoint += offset;
  for_each_point(kind_data, [&](Vector3D& p) { p += offset; });
}

// The image of the origin is the matrix's translation, so a rotation or scale about the origin
// moves nothing. A translation by (5,0,0) shifts every defining point and text_midpoint by 5 in x.
void Dimension::transform(const Matrix4& m) { translate_points(m.transform_point({0.0, 0.0, 0.0})); }

}  // namespace quillmar
