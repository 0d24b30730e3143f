#pragma once
// Attribute values (ATTRIB) and the attribute definitions they are made from (ATTDEF): single-line
// text fields in the OCS of their normal, a tag, the attribute flags and, for multi-line
// attributes, an owned MText.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "entities/entity.hpp"
#include "entities/mtext.hpp"

namespace quillmar {

// The fields and operations that ATTRIB and ATTDEF share.
template <class Derived, EntityKind Kind>
struct AttributeEntity : EntityBase<Derived, Kind> {
  std::string tag;
  // The attribute's value (the default value of a definition); "\P" separates its lines.
  std::string value;
  std::string style_name = "Standard";
  // First alignment point (OCS); z is the elevation.
  Vector3D insertion_point;
  // Second alignment point (OCS); (0, 0, 0) when both alignments are 0.
  Vector3D alignment_point;
  double height = 2.5;
  double rotation = 0.0;
  double width_factor = 1.0;
  double oblique_angle = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  // The text of a multi-line attribute. It is neither moved nor transformed with the attribute.
  std::optional<MText> mtext;
  // The attribute flags: 1 invisible, 2 constant, 4 verify, 8 preset, 16, and 128 or more.
  bool invisible = false;
  bool constant = false;
  bool verify = false;
  bool preset = false;
  bool flag_bit_4 = false;
  bool flag_bit_7 = false;
  // As in Text: bit value 2 mirrored in X, 4 mirrored in Y.
  std::int16_t generation_flags = 0;
  std::int16_t field_length = 0;
  std::uint16_t line_count = 1;
  bool is_multiline = false;
  bool lock_position = false;
  // As in Text: 0 baseline, 1 bottom, 2 middle, 3 top.
  std::uint8_t vertical_alignment = 0;
  // 2 multi-line attribute, 4 multi-line attribute definition, 0 otherwise.
  std::uint8_t attribute_type = 0;
  // As in Text: 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit.
  std::uint8_t horizontal_alignment = 0;

  // Hidden when either the attribute's own flag or the common flag says so; set_invisible writes
  // the common flag only.
  bool is_invisible() const override;
  // The estimate of Text: 0.6 × height per byte of the value, from the insertion point.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override { translate_in_ocs(offset); }
  // Unlike Text, a mirrored attribute keeps the sign of its oblique angle: no fix-up.
  void transform(const Matrix4& m) override { apply_matrix(m); }

  // The world offset taken into the OCS and added to both alignment points (always both).
  void translate_in_ocs(const Vector3D& offset);
  // The transform body, also applied by an INSERT to each of its attributes.
  void apply_matrix(const Matrix4& m);

 protected:
  AttributeEntity(std::string tag_text, std::string value_text)
      : tag(std::move(tag_text)), value(std::move(value_text)) {}
};

struct Attrib : AttributeEntity<Attrib, EntityKind::Attrib> {
  static constexpr std::string_view type_name = "ATTRIB";

  Attrib(std::string tag, std::string value) : AttributeEntity(std::move(tag), std::move(value)) {}
};

struct AttDef : AttributeEntity<AttDef, EntityKind::AttDef> {
  static constexpr std::string_view type_name = "ATTDEF";

  // Shown when the attribute is filled in.
  std::string prompt;

  AttDef(std::string tag, std::string prompt_text, std::string default_value)
      : AttributeEntity(std::move(tag), std::move(default_value)), prompt(std::move(prompt_text)) {}
};

extern template struct AttributeEntity<Attrib, EntityKind::Attrib>;
extern template struct AttributeEntity<AttDef, EntityKind::AttDef>;

// The number of lines of an attribute value: 1 plus the non-overlapping occurrences of "\P".
std::uint16_t attribute_line_count(std::string_view value);

}  // namespace quillmar
