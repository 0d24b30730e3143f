#pragma once
// The entity value: one of 48 kinds behind one polymorphic base.
//
// Every concrete entity type derives from EntityBase<Self, EntityKind::Self>, which supplies its
// kind, deep copy and (from a static `type_name`) its type name. The base Entity holds the
// common data and implements the accessors (slots 0 to 11) and the derived geometry (slots 16 to
// 25) once, on top of the type's own get_bounding_box, translate and transform and its optional
// mirror fix-up. A new kind is therefore one header/source pair and nothing else.
//
// Entities live in a drawing as SharedEntity: shared, reference-counted and copied on write
// (make_entity_mut) so that other holders never see a change.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "entities/entity_common.hpp"
#include "entities/entity_interface.hpp"
#include "entities/entity_kind.hpp"

namespace quillmar {

class Entity;
using SharedEntity = std::shared_ptr<Entity>;

class Entity : public EntityInterface {
 public:
  EntityKind kind() const noexcept { return kind_; }

  const EntityCommon& get_common() const noexcept { return common_; }
  EntityCommon& get_common_mut() noexcept { return common_; }

  EntityInterface& as_interface() noexcept { return *this; }
  const EntityInterface& as_interface() const noexcept { return *this; }

  // A deep copy of the whole entity (all strings and lists) in a new shared value.
  virtual SharedEntity clone() const = 0;

  // The entity as the concrete type T when it holds T's kind, else null.
  template <class T>
  T* get_if() noexcept {
    return kind_ == T::entity_kind ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* get_if() const noexcept {
    return kind_ == T::entity_kind ? static_cast<const T*>(this) : nullptr;
  }
  // The entity as T; asking for the wrong kind is a programming error and throws std::bad_cast.
  template <class T>
  T& as() {
    if (T* t = get_if<T>()) return *t;
    throw std::bad_cast();
  }
  template <class T>
  const T& as() const {
    if (const T* t = get_if<T>()) return *t;
    throw std::bad_cast();
  }

  // Slots 0 to 11.
  Handle get_handle() const final { return common_.handle; }
  void set_handle(Handle handle) final { common_.handle = handle; }
  std::string_view get_layer() const final { return common_.layer; }
  void set_layer(std::string layer) final { common_.layer = std::move(layer); }
  Color get_color() const final { return common_.color; }
  void set_color(Color color) final { common_.color = color; }
  LineWeight get_line_weight() const final { return common_.line_weight; }
  void set_line_weight(LineWeight line_weight) final { common_.line_weight = line_weight; }
  std::uint8_t get_transparency() const final { return common_.transparency; }
  void set_transparency(std::uint8_t transparency) final { common_.transparency = transparency; }
  // Attributes widen this with a flag of their own.
  bool is_invisible() const override { return common_.invisible != 0; }
  void set_invisible(bool invisible) final { common_.invisible = invisible ? 1 : 0; }

  // Slots 16 to 25: a matrix applied through the type's own transform (slot 15); the mirror slots
  // then apply the type's mirror fix-up, whatever the matrix was.
  void rotate(const Vector3D& axis, double angle) final;
  void scale(double factor) final;
  void scale_xyz(const Vector3D& factors) final;
  void scale_about_point(const Vector3D& factors, const Vector3D& base) final;
  void mirror_transform(const Matrix4& m) final;
  void mirror_x() final;
  void mirror_y() final;
  void mirror_z() final;
  void mirror_about_line(const Vector3D& first, const Vector3D& second) final;
  void mirror_about_plane(const Vector3D& point, const Vector3D& normal) final;

 protected:
  explicit Entity(EntityKind kind) noexcept : kind_(kind) {}
  Entity(const Entity&) = default;
  Entity(Entity&&) = default;
  Entity& operator=(const Entity&) = default;
  Entity& operator=(Entity&&) = default;

  // The extra step of the mirror slots; most types have none.
  virtual void apply_mirror_fixup() {}

 private:
  void mirror_with(const Matrix4& m);

  EntityKind kind_;
  EntityCommon common_;
};

// The base of every concrete entity type. Derived declares `static constexpr std::string_view
// type_name` unless it overrides get_type_name to choose among several names.
template <class Derived, EntityKind Kind>
class EntityBase : public Entity {
 public:
  static constexpr EntityKind entity_kind = Kind;

  SharedEntity clone() const override { return std::make_shared<Derived>(static_cast<const Derived&>(*this)); }

  std::string_view get_type_name() const override {
    if constexpr (requires { Derived::type_name; }) {
      return Derived::type_name;
    } else {
      return {};  // never reached: Derived overrides get_type_name
    }
  }

 protected:
  EntityBase() noexcept : Entity(Kind) {}
};

// A new shared entity holding `value`.
template <class T>
SharedEntity make_shared_entity(T value) {
  static_assert(std::is_base_of_v<Entity, T>);
  return std::make_shared<T>(std::move(value));
}

// Copy on write: the entity in `slot` ready for change. A value that other holders share is
// replaced by a private copy first; an unshared one is changed in place.
inline Entity& make_entity_mut(SharedEntity& slot) {
  if (slot.use_count() > 1) slot = slot->clone();
  return *slot;
}

}  // namespace quillmar
