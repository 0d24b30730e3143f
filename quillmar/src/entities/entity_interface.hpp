#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/bounding_box.hpp"
#include "geometry/matrix.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// The 26 operations every entity type offers. The declaration order is the slot order (0 to 25)
// and is part of the interface. No operation fails or reports anything; degenerate input gives
// degenerate but finite results.
class EntityInterface {
 public:
  virtual ~EntityInterface() = default;

  // Slots 0 to 11: the common data.
  virtual Handle get_handle() const = 0;
  virtual void set_handle(Handle handle) = 0;
  virtual std::string_view get_layer() const = 0;
  virtual void set_layer(std::string layer) = 0;
  virtual Color get_color() const = 0;
  virtual void set_color(Color color) = 0;
  virtual LineWeight get_line_weight() const = 0;
  virtual void set_line_weight(LineWeight line_weight) = 0;
  virtual std::uint8_t get_transparency() const = 0;
  virtual void set_transparency(std::uint8_t transparency) = 0;
  virtual bool is_invisible() const = 0;
  virtual void set_invisible(bool invisible) = 0;

  // Slots 12 to 25: geometry.
  virtual BoundingBox get_bounding_box() const = 0;
  virtual void translate(const Vector3D& offset) = 0;
  virtual std::string_view get_type_name() const = 0;
  virtual void transform(const Matrix4& m) = 0;
  virtual void rotate(const Vector3D& axis, double angle) = 0;
  virtual void scale(double factor) = 0;
  virtual void scale_xyz(const Vector3D& factors) = 0;
  virtual void scale_about_point(const Vector3D& factors, const Vector3D& base) = 0;
  virtual void mirror_transform(const Matrix4& m) = 0;
  virtual void mirror_x() = 0;
  virtual void mirror_y() = 0;
  virtual void mirror_z() = 0;
  virtual void mirror_about_line(const Vector3D& first, const Vector3D& second) = 0;
  virtual void mirror_about_plane(const Vector3D& point, const Vector3D& normal) = 0;

 protected:
  EntityInterface() = default;
  EntityInterface(const EntityInterface&) = default;
  EntityInterface& operator=(const EntityInterface&) = default;
};

}  // namespace quillmar
