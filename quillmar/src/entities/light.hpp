#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/color.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// The photometric values of a light in a drawing that uses photometric lighting units, in record
// order.
struct LightPhotometricData {
  bool has_web_file = false;
  std::string web_file;
  std::uint16_t physical_intensity_method = 0;
  double physical_intensity = 0.0;
  double illuminance_distance = 0.0;
  std::uint16_t lamp_color_type = 0;
  double lamp_color_temperature = 0.0;
  std::uint16_t lamp_color_preset = 0;
  Vector3D web_rotation;
  std::uint16_t extended_light_shape = 0;
  double extended_light_length = 0.0;
  double extended_light_width = 0.0;
  double extended_light_radius = 0.0;
  std::uint16_t web_file_type = 0;
  std::uint16_t web_symmetry = 0;
  std::uint16_t has_target_grip = 0;
  double web_flux = 0.0;
  std::array<double, 5> web_angles{};
  std::uint16_t glyph_display_type = 0;

  friend bool operator==(const LightPhotometricData&, const LightPhotometricData&) = default;
};

// A rendering light. Nothing in the library interprets its values: they are stored as the record
// gives them, and only the position and the target take part in the geometry.
struct Light : EntityBase<Light, EntityKind::Light> {
  static constexpr std::string_view type_name = "LIGHT";

  std::int32_t class_version = 1;
  std::string name;
  std::int32_t light_type = 2;
  bool status = true;  // switched on
  Color color = Color::index(7);
  bool plot_glyph = false;
  double intensity = 1.0;
  Vector3D position;
  Vector3D target;
  std::int32_t attenuation_type = 0;
  bool use_attenuation_limits = false;
  double attenuation_start_limit = 0.0;
  double attenuation_end_limit = 0.0;
  double hotspot_angle = 0.0;  // as stored
  double falloff_angle = 0.0;
  bool cast_shadows = false;
  std::int32_t shadow_type = 0;
  std::uint16_t shadow_map_size = 0;
  std::uint8_t shadow_map_softness = 0;
  // The drawing used photometric lighting units when it was read; only then can the record carry
  // the photometric block.
  bool photometric_units = false;
  std::optional<LightPhotometricData> photometric;

  // The point box at the position; the target does not enter.
  BoundingBox get_bounding_box() const override { return {position, position}; }
  void translate(const Vector3D& offset) override;
  // Position and target mapped as points; the angles, the intensity and the web rotation stay.
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
