/*
 * Shared members of the attribute entity template, written once and instantiated at the end for
 * Attrib and AttDef, plus a line counter for attribute values. Geometry lives in the OCS of the
 * normal, and the box and moves work there. apply_matrix carries both points through frames built
 * from the old and new normal, before the normal is replaced.
 */
#include "entities/attributes.hpp"

#include "entities/text.hpp"
#include "geometry/ocs.hpp"

namespace quillmar {

template <class Derived, EntityKind Kind>
bool AttributeEntity<Derived, Kind>::is_invisible() const {
  return (((invisible ? 1u : 0u) | this->get_common().invisible) & 1u) != 0;
}

template <class Derived, EntityKind Kind>
BoundingBox AttributeEntity<Derived, Kind>::get_bounding_box() const {
  // The width is an estimate from the byte count: "AB" at height 2.5 and width factor 1 is 2 × 1.5
  // = 3 wide.
  const double bytes = static_cast<double>(value.size());
  const double width = bytes * ((0.6 * height) * width_factor);
  const BoundingBox ocs_box{insertion_point, insertion_point + Vector3D{width, height, 0.0}};
  return ocs_box_to_world_box(ocs_box, normal);
}

template <class Derived, EntityKind Kind>
void AttributeEntity<Derived, Kind>::translate_in_ocs(const Vector3D& offset) {
  const Vector3D d = world_offset_to_ocs(offset, normal);
  insertion_point += d;
  alignment_point += d;
}

template <class Derived, EntityKind Kind>
void AttributeEntity<Derived, Kind>::apply_matrix(const Matrix4& m) {
  const Vector3D new_normal = m.transform_normal(normal);
  const OcsFrames frames = ocs_frames_for_transform(normal, new_normal);
  insertion_point = frames.carry(m, insertion_point);
  alignment_point = frames.carry(m, alignment_point);
  height *= m.x_axis_scale();
  normal = new_normal;
  rotation = mapped_text_rotation(m, rotation);
}

template struct AttributeEntity<Attrib, EntityKind::Attrib>;
template struct AttributeEntity<AttDef, EntityKind::AttDef>;

// Counts "\P" breaks plus one. The search resumes after each pair, so "a\P\Pb" gives 3, and an
// empty value gives 1.
std::uint16_t attribute_line_count(std::string_view value) {
  std::uint32_t lines = 1;
  for (std::size_t pos = value.find("\\P"); pos != std::string_view::npos; pos = value.find("\\P", pos + 2)) {
    ++lines;
  }
  // A value with 65535 or more breaks is absurd; saturate rather than wrap.
  return lines > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(lines);
}

}  // namespace quillmar
