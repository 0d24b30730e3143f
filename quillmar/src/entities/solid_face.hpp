#pragma once
#include <string_view>

#include "entities/entity.hpp"

namespace quillmar {

// A filled quadrilateral or triangle (corner 4 equal to corner 3) with its corners in the OCS of
// its normal. SOLID and TRACE records both give one; `is_trace` tells which. Drawn 1-2-4-3.
struct Solid : EntityBase<Solid, EntityKind::Solid> {
  static constexpr std::string_view type_name = "SOLID";

  Vector3D corner_1;
  Vector3D corner_2;
  Vector3D corner_3;
  Vector3D corner_4;
  Vector3D normal{0.0, 0.0, 1.0};
  double thickness = 0.0;
  bool is_trace = false;

  Solid(const Vector3D& c1, const Vector3D& c2, const Vector3D& c3, const Vector3D& c4)
      : corner_1(c1), corner_2(c2), corner_3(c3), corner_4(c4) {}

  // The box of the corners (corner 4 left out of a triangle), mapped from the OCS to world.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;

 protected:
  // A reflection turns the 1-2-4-3 outline round; swapping 1 with 2 and 3 with 4 turns it back
  // and keeps a triangle a triangle (corners 3 and 4 stay equal).
  void apply_mirror_fixup() override;
};

// A three- or four-cornered face in world coordinates, drawn 1-2-3-4.
struct Face3D : EntityBase<Face3D, EntityKind::Face3D> {
  static constexpr std::string_view type_name = "3DFACE";

  Vector3D corner_1;
  Vector3D corner_2;
  Vector3D corner_3;
  Vector3D corner_4;
  // The record's invisible-edge flags, carried and copied only.
  std::uint8_t invisible_edges = 0;

  Face3D(const Vector3D& c1, const Vector3D& c2, const Vector3D& c3, const Vector3D& c4)
      : corner_1(c1), corner_2(c2), corner_3(c3), corner_4(c4) {}

  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override;

 protected:
  // 1-2-3-4 becomes 1-4-3-2: the winding a reflection reversed.
  void apply_mirror_fixup() override;
};

}  // namespace quillmar
