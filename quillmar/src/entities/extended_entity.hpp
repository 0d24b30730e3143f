#pragma once
// The entity that holds the rarer class-based records for which the data model has no entity
// type of its own. Whatever it holds, its type name is "EXTENDED_ENTITY".

#include <string_view>
#include <variant>

#include "entities/entity.hpp"
#include "entities/ole2frame.hpp"

namespace quillmar {

// The kinds an extended entity holds, one per record family.
using ExtendedEntityData = std::variant<OleFrame>;

struct ExtendedEntity : EntityBase<ExtendedEntity, EntityKind::ExtendedEntity> {
  static constexpr std::string_view type_name = "EXTENDED_ENTITY";

  ExtendedEntityData data;

  ExtendedEntity() = default;
  ExtendedEntity(EntityCommon common, ExtendedEntityData value) : data(std::move(value)) {
    get_common_mut() = std::move(common);
  }

  // The kinds without a position (an OLE frame among them) have the zero box.
  BoundingBox get_bounding_box() const override;
  // Moves the kinds that carry a position; the others stay.
  void translate(const Vector3D& offset) override;
  // Nothing is rotated or scaled: the entity moves by the image of the origin, whatever the
  // matrix (so the mirror and scale slots move it as their matrix moves the origin).
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
