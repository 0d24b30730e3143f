/*
 * ObjectContextData pairs a common header of handles, class version and default flag with a
 * ContextData variant whose alternative is the per-kind payload. Payloads nest:
 * MTextAttributeContext can embed an MTEXT context together with its own ContextDataHandles,
 * HatchViewContext extends a HatchScaleContext, and the MLEADER kind wraps the entity-side
 * MLeaderContext. Every payload has defaulted equality, so two payloads compare equal only when
 * all their members do, optional parts included.
 */
#pragma once
// Annotation-scale context data: one object per annotation scale of an annotative entity,
// holding what the entity looks like at that scale.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "entities/mleader_context.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// Has no members, so any two instances compare equal and the record carries only its header.
struct AnnotScaleContext {
  friend bool operator==(const AnnotScaleContext&, const AnnotScaleContext&) = default;
};

struct BlockReferenceContext {
  std::array<double, 7> values{};
  friend bool operator==(const BlockReferenceContext&, const BlockReferenceContext&) = default;
};

struct TextContext {
  std::array<double, 4> raw_values{};  // the four RD
  double value = 0.0;
  std::int16_t short_value = 0;
  friend bool operator==(const TextContext&, const TextContext&) = default;
};

// The columns of an MTEXT context (absent for column type 0).
struct MTextColumns {
  std::vector<double> heights;  // column type 2 and not auto height only
  double width = 0.0;
  double gutter = 0.0;
  std::int32_t count = 0;
  bool auto_height = false;
  bool flow_reversed = false;
  friend bool operator==(const MTextColumns&, const MTextColumns&) = default;
};

struct MTextContext {
  // An empty optional and a present one holding default columns compare unequal under the
  // defaulted ==.
  std::optional<MTextColumns> columns;
  std::array<double, 10> values{};
  std::int32_t first_value = 0;
  std::int32_t column_type = 0;
  friend bool operator==(const MTextContext&, const MTextContext&) = default;
};

// Subkinds: 0 aligned, 1 angular, 2 diametric, 3 radial, 4 large radial, 5 ordinate.
struct DimensionContext {
  std::uint8_t subkind = 0;
  Vector3D first_point;
  std::optional<Vector3D> second_point;  // two-point subkinds
  double raw_value_1 = 0.0;
  double raw_value_2 = 0.0;
  double value = 0.0;
  Handle second_handle = 0;
  std::array<bool, 10> flags{};
  std::uint8_t byte_value = 0;
  friend bool operator==(const DimensionContext&, const DimensionContext&) = default;
};

struct MLeaderObjectContext {
  MLeaderContext context;
  friend bool operator==(const MLeaderObjectContext&, const MLeaderObjectContext&) = default;
};

// What `read_context_data_handles` completes: the handle part of a context-data record.
struct ContextDataHandles {
  // Read extra_handle only when this is true.
  bool has_extra_handle = false;
  Handle extra_handle = 0;
  std::vector<Handle> handles;
  Handle first_handle = 0;
  Handle last_handle = 0;
  std::int16_t short_value = 0;
  std::array<std::uint8_t, 3> bytes{};  // the first is the extra-handle marker
  friend bool operator==(const ContextDataHandles&, const ContextDataHandles&) = default;
};

// The MTEXT context embedded in an MTEXTATTRIBUTE context.
struct EmbeddedMTextContext {
  bool flag_1 = false;
  bool flag_2 = false;  // AC1027 and later
  std::int16_t short_value = 0;
  bool flag_3 = false;
  MTextContext mtext;
  // Carries its own handle part, separate from the outer ObjectContextData header.
  ContextDataHandles handles;
  friend bool operator==(const EmbeddedMTextContext&, const EmbeddedMTextContext&) = default;
};

struct MTextAttributeContext {
  std::optional<EmbeddedMTextContext> embedded;
  double value = 0.0;
  std::array<double, 4> raw_values{};
  std::int16_t short_value = 0;
  bool embedded_flag = false;
  friend bool operator==(const MTextAttributeContext&, const MTextAttributeContext&) = default;
};

struct LeaderContext {
  std::vector<Vector3D> points;
  Vector3D point_1;
  Vector3D point_2;
  Vector3D point_3;
  bool flag = false;
  friend bool operator==(const LeaderContext&, const LeaderContext&) = default;
};

struct FeatureControlFrameContext {
  std::array<double, 6> values{};
  friend bool operator==(const FeatureControlFrameContext&, const FeatureControlFrameContext&) = default;
};

struct HatchContextItem {
  std::vector<double> values;
  std::array<double, 5> doubles{};
  friend bool operator==(const HatchContextItem&, const HatchContextItem&) = default;
};

struct HatchScaleContext {
  std::vector<HatchContextItem> items;
  std::vector<std::int32_t> longs;
  std::array<double, 4> values{};
  bool flag = false;
  friend bool operator==(const HatchScaleContext&, const HatchScaleContext&) = default;
};

struct HatchViewContext {
  // The scale part comes first, so a view context holds everything a scale context does plus the
  // view values and second handle.
  HatchScaleContext scale;
  Handle second_handle = 0;
  std::array<double, 4> view_values{};
  bool view_flag = false;
  friend bool operator==(const HatchViewContext&, const HatchViewContext&) = default;
};

using ContextData = std::variant<AnnotScaleContext, BlockReferenceContext, TextContext, MTextContext,
                                 DimensionContext, MLeaderObjectContext, MTextAttributeContext, LeaderContext,
                                 FeatureControlFrameContext, HatchScaleContext, HatchViewContext>;

// Unlike its payloads it declares no ==, so comparing records means comparing the data and the
// header fields separately.
struct ObjectContextData {
  std::optional<Handle> xdictionary_handle;
  // The alternative index gives the kind, from AnnotScaleContext at 0 through HatchViewContext at
  // 10; a default-built record holds an empty AnnotScaleContext, since a variant starts at its
  // first alternative.
  ContextData data;
  std::vector<Handle> reactors;
  // Read through object_handle and object_owner_handle in object.hpp; object_type_name gives
  // "OBJECTCONTEXTDATA" whatever data holds.
  Handle handle = 0;
  Handle owner_handle = 0;
  Handle context_handle = 0;
  std::int16_t class_version = 0;
  bool is_default = false;
};

}  // namespace quillmar
