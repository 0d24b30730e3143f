#pragma once
// The entities that place a picture or an outside sheet in the drawing: raster images, wipeout
// frames (masks with the geometry of an image) and PDF, DWF and DGN underlays.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/handle.hpp"
#include "entities/entity.hpp"
#include "objects/underlay_definition.hpp"

namespace quillmar {

// What images and wipeouts share: the placement of a raster, its display values and its clip
// boundary. The defaults are those of an image.
struct RasterPlacement {
  Vector3D insertion_point;         // the first corner
  Vector3D u_vector{1.0, 0.0, 0.0};  // one pixel step along the width
  Vector3D v_vector{0.0, 1.0, 0.0};  // one pixel step along the height
  Vector2D size;                     // width and height in pixels
  std::int32_t class_version = 0;
  std::uint16_t display_flags = 5;  // the low four bits of the record's value
  bool clipping_enabled = false;
  std::uint8_t brightness = 50;
  std::uint8_t contrast = 50;
  std::uint8_t fade = 0;
  bool clip_mode = false;  // R2010 and later records; false before
  // 1: a rectangle given by two opposite corners; 2: a polygon.
  std::uint16_t clip_boundary_type = 1;
  std::vector<Vector2D> clip_boundary;  // pixel coordinates of the image
  std::optional<Handle> image_def_handle;
  std::optional<Handle> image_def_reactor_handle;

  friend bool operator==(const RasterPlacement&, const RasterPlacement&) = default;
};

// A raster image tied to its image definition object.
struct Image : EntityBase<Image, EntityKind::Image>, RasterPlacement {
  static constexpr std::string_view type_name = "IMAGE";

  // The file of the image definition, filled in by the document builder after the records.
  std::string file_path;

  // An image of `width` by `height` pixels at `insertion_point`, clipped to its whole extent.
  Image(const Vector3D& insertion_point, double width, double height);

  // The four corners p, p + w·u, p + w·u + h·v and p + h·v.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override { insertion_point += offset; }
  void transform(const Matrix4& m) override { apply_matrix(m); }
  // The insertion point as a point; u and v as directions, so their lengths follow the matrix.
  void apply_matrix(const Matrix4& m);
};

// A masking frame. Its vectors are the whole edges of the frame: the size in pixels is stored but
// takes no part in the geometry.
struct Wipeout : EntityBase<Wipeout, EntityKind::Wipeout>, RasterPlacement {
  static constexpr std::string_view type_name = "WIPEOUT";

  Wipeout();

  // The four corners p, p + u, p + u + v and p + v.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override { insertion_point += offset; }
  void transform(const Matrix4& m) override { apply_matrix(m); }
  void apply_matrix(const Matrix4& m);
};

// A PDF, DWF or DGN sheet placed by insertion point, scale, rotation and normal, clipped by a
// boundary in the sheet's own units and tied to its underlay definition object.
struct Underlay : EntityBase<Underlay, EntityKind::Underlay> {
  // PDF, DWF or DGN, from the record's class. Like `scale`, it hides the operation of that name:
  // ask the entity through `Entity&`.
  UnderlayKind kind = UnderlayKind::Pdf;
  Vector3D normal{0.0, 0.0, 1.0};
  Vector3D insertion_point;
  double rotation = 0.0;
  Vector3D scale{1.0, 1.0, 1.0};
  std::uint8_t flags = 2;  // the low five bits of the record's flags byte
  bool flag_16 = false;    // bit 4 of that byte, on its own as well
  std::uint8_t contrast = 100;
  std::uint8_t fade = 0;
  Handle definition_handle = 0;  // 0: none
  std::vector<Vector2D> clip_boundary;  // before scale and rotation

  explicit Underlay(UnderlayKind underlay_kind = UnderlayKind::Pdf) : kind(underlay_kind) {}

  // "PDFUNDERLAY", "DWFUNDERLAY" or "DGNUNDERLAY" by the kind.
  std::string_view get_type_name() const override;
  // The clip points scaled, rotated and placed at the insertion point (its z); without clip
  // points, the insertion point alone.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override { insertion_point += offset; }
  void transform(const Matrix4& m) override { apply_matrix(m); }
  // The insertion point as a point, the normal as a normal, every scale factor times the length of
  // the image of the X axis; the rotation and the clip boundary stay.
  void apply_matrix(const Matrix4& m);
};

}  // namespace quillmar
