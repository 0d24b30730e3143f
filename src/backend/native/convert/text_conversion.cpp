/*
 * Turns TEXT and ATTDEF entities into one Point each. `place` checks the chosen anchor and the
 * normal, then maps the anchor through the OCS basis and the block context. The converters then
 * push the text and its layout as properties in a fixed order. The same basis goes to
 * `text_rotation_degrees`, so inside a block the rotation follows the baseline's final direction.
 * Optional properties appear only when they differ from their defaults.
 */
#include "text_conversion.hpp"

#include <cmath>
#include <optional>

#include "conversion_support.hpp"
#include "geometry/ocs.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

// Codes 1 to 5 have names; any other code, 0 included, gives nullptr and so no property.
const char* horizontal_alignment_name(std::uint8_t code) {
  switch (code) {
    case 1: return "center";
    case 2: return "right";
    case 3: return "aligned";
    case 4: return "middle";
    case 5: return "fit";
    default: return nullptr;
  }
}

const char* vertical_alignment_name(std::uint8_t code) {
  switch (code) {
    case 1: return "bottom";
    case 2: return "middle";
    case 3: return "top";
    default: return nullptr;
  }
}

// The anchor in drawing coordinates as a Point with the z note, or the failure.
struct Placement {
  // The anchor's x and y after all transforms; its z is only reported through `warnings`.
  Vector2D point;
  quillmar::Matrix3 basis;
  std::vector<std::string> warnings;
};

// The anchor is checked before the normal, so an entity with both faults reports non-finite
// coordinates. A mapping with no result counts as the same failure. The tests see a z note at 1e-6
// and none at 1e-10.
std::variant<Placement, Failed> place(const Vector3D& anchor, const Vector3D& normal, const InsertContext& context) {
  if (!is_finite(anchor)) return Failed{kNonFiniteCoordinates};
  if (!is_usable_normal(normal)) return Failed{kBadExtrusionNormal};
  Placement out;
  out.basis = quillmar::compute_ocs_basis(normal);
  const auto w = map_to_drawing(context, out.basis.apply(anchor));
  if (!w) return Failed{kNonFiniteCoordinates};
  out.point = {w->x, w->y};
  warn_z_dropped(out.warnings, std::fabs(w->z));
  return out;
}

void push_alignments(std::vector<PropertyEntry>& props, std::uint8_t horizontal, std::uint8_t vertical) {
  if (horizontal != 0) {
    if (const char* name = horizontal_alignment_name(horizontal)) props.push_back({"text_h_align", name});
  }
  if (vertical != 0) {
    if (const char* name = vertical_alignment_name(vertical)) props.push_back({"text_v_align", name});
  }
}

void push_width_and_oblique(std::vector<PropertyEntry>& props, double width_factor, double oblique_angle) {
  // Written as `!(x == default)` so that a NaN is still written, as null, rather than taken for
  // the default. The oblique angle is in radians, so 0.5 gives about 28.648 degrees.
  if (!(width_factor == 1.0)) props.push_back({"text_width_factor", JsonValue(width_factor)});
  if (!(oblique_angle == 0.0)) props.push_back({"text_oblique_deg", JsonValue(oblique_angle * kDegreesPerRadian)});
}

}  // namespace

// Only a direction is turned, so the translation plays no part. Only the first two rows of the
// linear part matter for a plan angle.
double text_rotation_degrees(const quillmar::Matrix3& basis, const InsertContext& context, double rotation) {
  const double as_stored = rotation * kDegreesPerRadian;
  // At the top level the stored angle is not wrapped: 7 radians gives about 401.07 and -1 gives
  // about -57.30.
  if (context.block_path.empty()) return as_stored;
  const Vector3D w = basis.apply({std::cos(rotation), std::sin(rotation), 0.0});
  const auto& m = context.transform.linear;
  const double tx = m[0] * w.x + m[1] * w.y + m[2] * w.z;
  const double ty = m[3] * w.x + m[4] * w.y + m[5] * w.z;
  // A collapsed or non-finite direction, as from a zero scale or a NaN rotation, falls back to the
  // stored angle. fmod keeps the sign, so -57.30 becomes 302.70 below.
  if (!std::isfinite(tx) || !std::isfinite(ty) || !(std::hypot(tx, ty) > 2.220446049250313e-16)) return as_stored;
  const double r = std::fmod(std::atan2(ty, tx) * kDegreesPerRadian, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

EntityConversion convert_text(const quillmar::Text& text, const InsertContext& context) {
  // Either code makes the text aligned, but the alignment point is used only when it is also
  // present; otherwise the insertion point stays the anchor.
  const bool aligned = text.horizontal_alignment != 0 || text.vertical_alignment != 0;
  const bool at_alignment_point = aligned && text.alignment_point.has_value();
  const Vector3D anchor = at_alignment_point ? *text.alignment_point : text.insertion_point;

  auto placed = place(anchor, text.normal, context);
  if (auto* failed = std::get_if<Failed>(&placed)) return std::move(*failed);
  Placement& p = std::get<Placement>(placed);

  std::vector<PropertyEntry> props;
  // These four always come first and in this order; the tests pick properties by index.
  props.push_back({"text", text.value});
  props.push_back({"text_height", JsonValue(text.height)});
  props.push_back({"text_rotation_deg", JsonValue(text_rotation_degrees(p.basis, context, text.rotation))});
  props.push_back({"text_style", text.style_name});
  push_alignments(props, text.horizontal_alignment, text.vertical_alignment);
  // Also written where the choice is not obvious: an aligned text lacking its alignment point, or
  // an unaligned one that has it, reports `insertion`.
  if (aligned || text.alignment_point.has_value()) {
    props.push_back({"text_anchor", at_alignment_point ? "alignment" : "insertion"});
  }
  push_width_and_oblique(props, text.width_factor, text.oblique_angle);
  // Bits 2 and 4 give the mirror properties; other bits add nothing.
  if (text.generation_flags & 2) props.push_back({"text_mirrored_x", true});
  if (text.generation_flags & 4) props.push_back({"text_mirrored_y", true});
  return make_converted(PointGeometry{p.point}, std::move(props), std::move(p.warnings));
}

EntityConversion convert_attdef(const quillmar::AttDef& attdef, const InsertContext& context) {
  const bool aligned = attdef.horizontal_alignment != 0 || attdef.vertical_alignment != 0;
  // The alignment point is not optional here, so an aligned ATTDEF uses it even at the origin, and
  // `text_anchor` only ever says `alignment`.
  const Vector3D anchor = aligned ? attdef.alignment_point : attdef.insertion_point;

  auto placed = place(anchor, attdef.normal, context);
  if (auto* failed = std::get_if<Failed>(&placed)) return std::move(*failed);
  Placement& p = std::get<Placement>(placed);

  std::vector<PropertyEntry> props;
  props.push_back({"text", attdef.tag});
  props.push_back({"attribute_tag", attdef.tag});
  props.push_back({"attribute_default", attdef.value});
  props.push_back({"text_height", JsonValue(attdef.height)});
  props.push_back({"text_rotation_deg", JsonValue(text_rotation_degrees(p.basis, context, attdef.rotation))});
  props.push_back({"text_style", attdef.style_name});
  if (!attdef.prompt.empty()) props.push_back({"attribute_prompt", attdef.prompt});
  push_alignments(props, attdef.horizontal_alignment, attdef.vertical_alignment);
  if (aligned) props.push_back({"text_anchor", "alignment"});
  push_width_and_oblique(props, attdef.width_factor, attdef.oblique_angle);
  if (attdef.invisible) props.push_back({"attribute_invisible", true});
  if (attdef.constant) props.push_back({"attribute_constant", true});
  return make_converted(PointGeometry{p.point}, std::move(props), std::move(p.warnings));
}

}  // namespace tolvane
