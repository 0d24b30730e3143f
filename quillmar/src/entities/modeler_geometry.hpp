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
#include <variant>
#include <vector>

#include "document/color.hpp"
#include "entities/acis/types.hpp"
#include "entities/entity.hpp"
#include "geometry/matrix.hpp"
#include "io/dwg/embedded_entity.hpp"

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

// The kind data of the seven surface classes, as their records hold it. Embedded curves (profiles,
// paths, cross sections, guides) are absent when the record gives none or cannot be decoded.
struct PlainSurfaceData {};
struct PlaneSurfaceData {};

struct ExtrudedSurfaceData {
  SweepOptions sweep_options;
  Vector3D sweep_vector;
  Matrix4 transform = Matrix4::identity();
  std::optional<EmbeddedEntity> profile;
};

struct LoftedSurfaceData {
  Matrix4 transform = Matrix4::identity();
  std::int32_t class_version = 0;
  double start_draft_angle = 0.0;
  double end_draft_angle = 0.0;
  double start_draft_magnitude = 0.0;
  double end_draft_magnitude = 0.0;
  bool arc_length_parameterization = false;
  bool no_twist = false;
  bool align_direction = false;
  bool simple_surfaces = false;
  bool closed_surfaces = false;
  bool solid = false;
  bool ruled_surface = false;
  bool virtual_guide = false;
  // R2007 and later records name their curves by handle (zeros dropped) ...
  std::vector<Handle> cross_section_handles;
  std::vector<Handle> guide_handles;
  std::optional<Handle> path_handle;
  // ... older ones embed them.
  std::vector<EmbeddedEntity> cross_sections;
  std::vector<EmbeddedEntity> guides;
  std::optional<EmbeddedEntity> path;
};

struct RevolvedSurfaceData {
  std::int32_t class_version = 0;  // R2007 and later
  std::int32_t entity_id = 0;      // R2007 and later
  Vector3D axis_point;
  Vector3D axis_vector;
  double revolve_angle = 0.0;
  double start_angle = 0.0;
  Matrix4 transform = Matrix4::identity();
  double draft_angle = 0.0;
  double draft_start_distance = 0.0;
  double draft_end_distance = 0.0;
  double twist_angle = 0.0;
  bool solid = false;
  bool close_to_axis = false;
  std::optional<EmbeddedEntity> profile;  // before R2007 only
};

struct SweptSurfaceData {
  std::int32_t class_version = 0;  // R2007 and later
  std::optional<EmbeddedEntity> sweep_entity;
  std::optional<EmbeddedEntity> path_entity;
  SweepOptions sweep_options;
  // Read before R2007 only; identity from R2007.
  Matrix4 sweep_entity_transform = Matrix4::identity();
  Matrix4 path_entity_transform = Matrix4::identity();
};

struct NurbSurfaceData {  // R2013 and later records; zeros before
  std::uint16_t short_value = 0;
  bool cv_hull_display = false;
  Vector3D u_vector_1;
  Vector3D v_vector_1;
  Vector3D u_vector_2;
  Vector3D v_vector_2;
};

struct SurfaceClassData {
  // Read for lofted, revolved and swept surfaces of R2007 and later; 1 otherwise.
  std::uint16_t modeler_format_version = 1;
  std::uint16_t u_isolines = 4;
  std::uint16_t v_isolines = 4;
  // In the order of the classes SURFACE, PLANESURFACE, EXTRUDEDSURFACE, LOFTEDSURFACE,
  // REVOLVEDSURFACE, SWEPTSURFACE, NURBSURFACE.
  std::variant<PlainSurfaceData, PlaneSurfaceData, ExtrudedSurfaceData, LoftedSurfaceData, RevolvedSurfaceData,
               SweptSurfaceData, NurbSurfaceData>
      kind;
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
