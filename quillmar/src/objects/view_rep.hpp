/*
 * Plain value types holding view-representation records as read, each field in the order the
 * record stores it, with no behaviour beyond defaults and a defaulted operator== that compares
 * member by member, through nested vectors, arrays, variants and optionals. A ViewRep nests a
 * ViewRepSourcePart, a list of ViewRepComponent (each with ViewRepMember entries and a
 * ViewRepCurve), ViewRepNamedList entries and an optional ViewRepBlock. ViewRepModelSpaceSource
 * reuses ViewRepSourcePart, and ViewRepNurbs builds its lists from the ViewRepNurbsList template.
 */
#pragma once
// View-representation objects: the model-documentation views generated from model space, with
// their components and curve geometry, model-space source, source manager, orientations,
// section definitions, standards and selection sets. Most values carry no known meaning and are
// named by their place in the record.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// Equality compares raw as well as the three values, so two parts that agree on value_a to value_c
// but differ in raw are unequal.
struct ViewRepSourcePart {
  std::int32_t value_a = 0;
  std::int16_t value_b = 0;
  std::int16_t value_c = 0;
  std::uint64_t raw = 0;  // eight bytes, little-endian
  friend bool operator==(const ViewRepSourcePart&, const ViewRepSourcePart&) = default;
};

// One entry of ViewRepComponent::members: a handle paired with a flag.
struct ViewRepMember {
  Handle handle = 0;
  bool flag = false;
  friend bool operator==(const ViewRepMember&, const ViewRepMember&) = default;
};

// Thirteen doubles kept in stored order, all zero by default.
struct ViewRepArc {
  std::array<double, 13> values{};
  friend bool operator==(const ViewRepArc&, const ViewRepArc&) = default;
};

// Geometry codes 19 and 23.
struct ViewRepLine {
  // Records which of the two geometry codes produced this line, so equality tells a code-19 line
  // from a code-23 line with the same values.
  std::int32_t code = 0;
  std::array<double, 6> values{};
  friend bool operator==(const ViewRepLine&, const ViewRepLine&) = default;
};

// A list of a NURBS curve with the two values stored after its count.
template <class T>
struct ViewRepNurbsList {
  // The stored count is not kept as a field; items.size() stands for it.
  std::vector<T> items;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  friend bool operator==(const ViewRepNurbsList&, const ViewRepNurbsList&) = default;
};

struct ViewRepNurbs {
  bool flag_a = false;
  bool flag_b = false;
  std::int16_t degree = 0;
  double value = 0.0;
  // Knots, weights and control points each carry their own pair of trailing values.
  ViewRepNurbsList<double> knots;
  ViewRepNurbsList<double> weights;
  ViewRepNurbsList<Vector3D> control_points;
  friend bool operator==(const ViewRepNurbs&, const ViewRepNurbs&) = default;
};

// None for a geometry code the reader does not know (such a component carries no values).
using ViewRepCurve = std::variant<std::monostate, ViewRepArc, ViewRepLine, ViewRepNurbs>;

// A default component holds std::monostate in geometry, the variant's first alternative, so it
// compares equal only to components whose geometry is also unknown.
struct ViewRepComponent {
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::vector<ViewRepMember> members;
  std::int32_t value_3 = 0;
  bool flag_1 = false;
  ViewRepCurve geometry;
  bool flag_2 = false;
  friend bool operator==(const ViewRepComponent&, const ViewRepComponent&) = default;
};

struct ViewRepNamedList {
  std::string name;
  std::vector<Handle> handles;  // at least one
  friend bool operator==(const ViewRepNamedList&, const ViewRepNamedList&) = default;
};

struct ViewRepBlock {
  std::string name;
  std::int32_t value = 0;
  std::vector<Handle> handles;
  friend bool operator==(const ViewRepBlock&, const ViewRepBlock&) = default;
};

// "ACDBVIEWREP", fields in read order.
struct ViewRep {
  std::array<std::int32_t, 5> ints_a{};
  std::string name_a;
  std::array<std::int32_t, 2> ints_b{};
  std::string name_b;
  std::uint64_t id_a = 0;
  bool flag_a = false;
  std::int32_t int_c = 0;
  std::uint64_t id_b = 0;
  ViewRepSourcePart source;
  std::uint8_t byte_a = 0;
  // Sixteen doubles kept flat in stored order; no row or column layout is imposed here.
  std::array<double, 16> matrix{};
  std::int32_t int_d = 0;
  std::uint64_t id_c = 0;
  std::int32_t int_e = 0;
  std::int32_t int_f = 0;
  std::vector<ViewRepComponent> components;
  // Eight handles, zero until read.
  std::array<Handle, 8> handles_a{};
  Vector2D point;
  double value_a = 0.0;
  Handle handle_b = 0;
  bool flag_b = false;
  std::int16_t short_a = 0;
  Handle handle_c = 0;
  Handle handle_d = 0;
  std::vector<ViewRepNamedList> named_lists;
  // Left as nullopt when the record has no such handle; two absent values compare equal, an absent
  // and a present one unequal.
  std::optional<Handle> optional_handle;
  bool flag_c = false;
  Handle handle_e = 0;
  std::int32_t tail_int_1 = 0;
  std::int32_t tail_int_2 = 0;
  std::uint64_t tail_id_1 = 0;
  std::int32_t tail_int_3 = 0;
  std::int32_t tail_int_4 = 0;
  std::uint64_t tail_id_2 = 0;
  // Absent when the record carries no block; equality then ignores the block's contents entirely.
  std::optional<ViewRepBlock> optional_block;
  Handle handle_f = 0;
  friend bool operator==(const ViewRep&, const ViewRep&) = default;
};

struct ViewRepModelSpaceSource {
  bool flag = false;
  std::array<std::int32_t, 6> ints{};
  std::array<double, 16> matrix{};
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  Handle handle_1 = 0;
  ViewRepSourcePart source;
  Handle handle_2 = 0;
  Handle handle_3 = 0;
  std::int32_t value_3 = 0;
  std::int32_t value_4 = 0;
  Handle handle_4 = 0;
  friend bool operator==(const ViewRepModelSpaceSource&, const ViewRepModelSpaceSource&) = default;
};

struct ViewRepSourceMgr {
  bool flag = false;
  Handle source = 0;
  std::int32_t value = 0;
  friend bool operator==(const ViewRepSourceMgr&, const ViewRepSourceMgr&) = default;
};

struct ViewRepStandard {
  std::array<std::int32_t, 6> values{};
  friend bool operator==(const ViewRepStandard&, const ViewRepStandard&) = default;
};

// Holds nothing: the record's data is not read.
struct ViewRepOrientationDef {
  // With no members, every instance compares equal to every other.
  friend bool operator==(const ViewRepOrientationDef&, const ViewRepOrientationDef&) = default;
};

struct ViewRepOrientation {
  std::array<Vector3D, 3> vectors{};
  friend bool operator==(const ViewRepOrientation&, const ViewRepOrientation&) = default;
};

struct ViewRepSectionDefinition {
  std::int32_t value_1 = 0;
  double value_2 = 0.0;
  std::int32_t value_3 = 0;
  std::int32_t value_4 = 0;
  friend bool operator==(const ViewRepSectionDefinition&, const ViewRepSectionDefinition&) = default;
};

// Holds a class version and a handle list read in stored order.
struct SyModelSpaceViewSelSet {
  std::int32_t class_version = 0;
  std::vector<Handle> handles;
  friend bool operator==(const SyModelSpaceViewSelSet&, const SyModelSpaceViewSelSet&) = default;
};

}  // namespace quillmar
