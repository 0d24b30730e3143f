#pragma once
// The entities that carry an ACIS solid model instead of explicit geometry: 3DSOLID, REGION and
// BODY (one layout, `ModelerGeometry`) and SURFACE (the same modeler part behind its surface
// class data).
//
// Beside the model they keep the wire-frame the drawing stored for display and a point of the
// entity. The model is never evaluated: the box comes from the stored wires, and moving the
// entity moves the points and rewrites the model (`AcisData::apply_transform`).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/color.hpp"
#include "entities/acis/types.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// One stored wire, fields in the order the record holds them.
struct Wire {
  std::uint8_t wire_type = 0;  // a value above 4 is stored as 0
  std::uint32_t marker = 0;
  Color color = Color::by_layer();
  std::uint32_t index = 0;
  std::vector<Vector3D> points;  // world coordinates
  // The wire's own placement; the entity's operations never change it.
  bool transform_present = false;
  Vector3D x_axis{1.0, 0.0, 0.0};
  Vector3D y_axis{0.0, 1.0, 0.0};
  Vector3D z_axis{0.0, 0.0, 1.0};
  Vector3D translation;
  Vector3D scale{1.0, 1.0, 1.0};
  std::array<bool, 3> transform_flags{};

  friend bool operator==(const Wire&, const Wire&) = default;
};

// One stored view silhouette.
struct Silhouette {
  std::uint64_t view_id = 0;
  Vector3D target;        // moved like a point
  Vector3D direction;     // turned like a direction
  Vector3D up_direction;  // turned like a direction
  bool perspective = false;
  bool has_wires = false;
  std::vector<Wire> wires;

  friend bool operator==(const Silhouette&, const Silhouette&) = default;
};

// The stored wire-frame and point of a modeler entity, moved together with its model.
struct ModelerParts {
  AcisData acis;
  std::vector<Wire> wires;
  std::vector<Silhouette> silhouettes;
  Vector3D point;

  // The box of every point of every wire (silhouettes and `point` do not count): the zero box
  // without wires. With wires but no point in them, `zero_without_points` gives the zero box,
  // otherwise the box keeps its start values (min at the largest double, max at its negative).
  BoundingBox wire_box(bool zero_without_points) const;
  void translate(const Vector3D& offset);
  void transform(const Matrix4& m);

  friend bool operator==(const ModelerParts&, const ModelerParts&) = default;
};

// The layout of 3DSOLID, REGION and BODY.
template <class Derived, EntityKind Kind>
struct ModelerGeometry : EntityBase<Derived, Kind>, ModelerParts {
  // 3DSOLID and BODY: the history handle of R2007 and later records, when not 0.
  std::optional<std::uint64_t> extra_value;
  std::string extra_text;  // empty in every entity the reader builds

  // Region and body: wires without points keep the box at its start values.
  BoundingBox get_bounding_box() const override { return wire_box(false); }
  void translate(const Vector3D& offset) override { ModelerParts::translate(offset); }
  void transform(const Matrix4& m) override { ModelerParts::transform(m); }
};

struct Solid3D : ModelerGeometry<Solid3D, EntityKind::Solid3D> {
  static constexpr std::string_view type_name = "3DSOLID";
  BoundingBox get_bounding_box() const override { return wire_box(true); }
};

struct Region : ModelerGeometry<Region, EntityKind::Region> {
  static constexpr std::string_view type_name = "REGION";
};

struct Body : ModelerGeometry<Body, EntityKind::Body> {
  static constexpr std::string_view type_name = "BODY";
};

// The data of one of the seven surface classes, as the surface records hold it.
struct SurfaceClassData {
  friend bool operator==(const SurfaceClassData&, const SurfaceClassData&) = default;
};

struct Surface : EntityBase<Surface, EntityKind::Surface>, ModelerParts {
  static constexpr std::string_view type_name = "SURFACE";

  SurfaceClassData surface_data;

  BoundingBox get_bounding_box() const override { return wire_box(false); }
  void translate(const Vector3D& offset) override { ModelerParts::translate(offset); }
  void transform(const Matrix4& m) override { ModelerParts::transform(m); }
};

// The modeler part of a 3DSOLID, REGION, BODY or SURFACE; null for every other entity.
ModelerParts* modeler_parts(Entity& entity);
const ModelerParts* modeler_parts(const Entity& entity);

}  // namespace quillmar
