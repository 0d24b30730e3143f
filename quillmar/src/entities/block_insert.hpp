#pragma once
// Block definitions and their references: INSERT/MINSERT, the BLOCK and ENDBLK delimiters, the
// SEQEND marker, and the entity that keeps a record no reader understands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entities/attributes.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// A reference to a block definition, placed in the OCS of its normal, optionally repeated as a
// grid of rows and columns (MINSERT), with the attribute values that belong to it.
struct Insert : EntityBase<Insert, EntityKind::Insert> {
  // Only records of the view-representation block-reference class carry this further handle.
  std::optional<Handle> view_rep_handle;
  // The SEQEND record filed under this insert's handle, when there is one.
  std::optional<Handle> seqend_handle;
  std::string block_name;
  // In the order the document builder attached them.
  std::vector<Attrib> attributes;
  Vector3D insertion_point;  // OCS of `normal`
  // Along the block's own x, y and z axes; a factor read from a record is never 0.
  Vector3D scale{1.0, 1.0, 1.0};
  // Of the block's x axis about the normal, from the OCS X axis towards its Y axis.
  double rotation = 0.0;
  Vector3D normal{0.0, 0.0, 1.0};
  double column_spacing = 0.0;
  double row_spacing = 0.0;
  std::uint16_t column_count = 1;
  std::uint16_t row_count = 1;
  // The entity came from a MINSERT record.
  bool array_flag = false;

  Insert(std::string name, const Vector3D& point) : block_name(std::move(name)), insertion_point(point) {}

  // "MINSERT" for a grid (2 or more columns or rows, or the array flag), else "INSERT".
  std::string_view get_type_name() const override;
  // The insertion point as stored, in OCS coordinates: the block's contents play no part.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override { apply_matrix(m); }

  // The transform body. The normal follows the inverse transpose of the matrix; a reflection
  // shows up as a negative scale factor and a changed rotation. Each attribute is transformed
  // with the same matrix.
  void apply_matrix(const Matrix4& m);
};

// A scale factor as an insert keeps it: a magnitude below 1e-12 becomes +1e-12, so a stored
// factor is never 0 (NaN stays NaN).
double clamp_insert_scale(double factor);

// The entity that opens a block definition.
struct Block : EntityBase<Block, EntityKind::Block> {
  static constexpr std::string_view type_name = "BLOCK";

  std::string name;
  // The DWG record supplies none; only the operations move it.
  Vector3D base_point;

  explicit Block(std::string block_name) : name(std::move(block_name)) {}

  BoundingBox get_bounding_box() const override { return {base_point, base_point}; }
  void translate(const Vector3D& offset) override { base_point += offset; }
  void transform(const Matrix4& m) override { base_point = m.transform_point(base_point); }
};

// A marker without geometry: every geometric operation leaves it as it is and its box is the
// zero box.
template <class Derived, EntityKind Kind>
struct MarkerEntity : EntityBase<Derived, Kind> {
  BoundingBox get_bounding_box() const override { return {}; }
  void translate(const Vector3D&) override {}
  void transform(const Matrix4&) override {}
};

// Closes a block definition.
struct EndBlk : MarkerEntity<EndBlk, EntityKind::EndBlk> {
  static constexpr std::string_view type_name = "ENDBLK";
};

// Closes a sequence (the vertices of a POLYLINE, the attributes of an INSERT).
struct SeqEnd : MarkerEntity<SeqEnd, EntityKind::SeqEnd> {
  static constexpr std::string_view type_name = "SEQEND";
};

// An entity record that no reader understands, kept with its class name and its raw bytes so that
// nothing of the drawing silently disappears.
struct UnknownEntity : MarkerEntity<UnknownEntity, EntityKind::UnknownEntity> {
  static constexpr std::string_view type_name = "UNKNOWN";

  // The DXF name of the record's class, or "DWG_TYPE_" and the type code.
  std::string class_name;
  // A copy of the record's bytes.
  std::optional<std::vector<std::uint8_t>> raw_data;
  // Further bytes; nothing fills them yet.
  std::optional<std::vector<std::uint8_t>> extra_data;
  // The size of the record's handle stream in bits (AC1024 and later; 0 before).
  std::uint64_t handle_stream_bits = 0;
  std::uint16_t type_code = 0;
  // The DwgVersion code of the drawing the record came from.
  std::uint8_t version = 255;

  explicit UnknownEntity(std::string name) : class_name(std::move(name)) {}
};

// An UnknownEntity of the class name, every other field at its default.
UnknownEntity new_class_entity(std::string class_name);

// The class name an unknown entity record is kept under: the DXF name of its class when the
// drawing has a non-empty one, else "DWG_TYPE_" and the type code as a signed 16-bit number
// (0xFFFD gives "DWG_TYPE_-3").
std::string unknown_entity_class_name(std::string_view dxf_name, std::uint16_t type_code);

}  // namespace quillmar
