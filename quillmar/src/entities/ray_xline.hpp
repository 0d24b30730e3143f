#pragma once
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A line through base_point along a unit direction: half-infinite for a RAY, infinite both ways
// for an XLINE (construction line). The two kinds share their fields and every operation but the
// box and the type name.
template <EntityKind Kind>
struct InfiniteLine : EntityBase<InfiniteLine<Kind>, Kind> {
  static_assert(Kind == EntityKind::Ray || Kind == EntityKind::XLine);
  static constexpr std::string_view type_name = Kind == EntityKind::Ray ? "RAY" : "XLINE";

  Vector3D base_point;
  // Unit length, or the zero vector when the record gave a zero direction.
  Vector3D direction;

  // There is no default line: the caller always gives both vectors. The direction is normalised
  // here (a zero direction stays zero).
  InfiniteLine(const Vector3D& base, const Vector3D& dir) : base_point(base), direction(dir.normalized()) {}

  // 1e10 drawing units along the direction stand in for infinity.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  // The direction is mapped as a normal, so it stays unit length (or zero).
  void transform(const Matrix4& m) override;
};

using Ray = InfiniteLine<EntityKind::Ray>;
using XLine = InfiniteLine<EntityKind::XLine>;

extern template struct InfiniteLine<EntityKind::Ray>;
extern template struct InfiniteLine<EntityKind::XLine>;

}  // namespace quillmar
