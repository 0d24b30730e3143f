/*
 * Holds associative-framework objects as plain data: each struct keeps its fields as read, with
 * fixed-size arrays and vectors in read order. Most structs compare with a defaulted memberwise
 * operator==. Shared blocks such as AssocDependencyData, AssocActionData, AssocActionBodyPart,
 * AssocParamPart, AssocSingleDependencyParam and AssocCompoundParam are embedded by value in the
 * kinds that use them. The AssocData variant has one alternative per kind, and AssocObject pairs
 * that variant with the object's class names, handles, reactors and drawing version. Nothing here
 * reads, checks or writes the values; the structs only carry them.
 */
#pragma once
// Associative-framework objects (actions, dependencies, action bodies and parameters,
// constraint groups, DIMASSOC and the persistent sub-entity managers), kept as data as read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

// A value typed by a DXF group code.
struct AssocValue {
  using None = GroupCodeValue::None;
  using HandleValue = GroupCodeValue::HandleValue;
  // The DXF group code that typed the value, kept beside it. A default AssocValue has code 0 and a
  // variant holding None, its first alternative, so it carries no value.
  std::uint16_t code = 0;
  // None, Double, Long, Short, Byte, Handle, Text.
  std::variant<None, double, std::int32_t, std::int16_t, std::uint8_t, HandleValue, std::string> value;
  // Variant equality compares the held alternative first, so the number 5 stored as std::int16_t
  // and the same 5 stored as std::int32_t compare unequal. Two values are equal only when the
  // code, the alternative and the content all match.
  friend bool operator==(const AssocValue&, const AssocValue&) = default;
};

struct AssocValueParam {
  std::int32_t class_version = 0;
  std::string name;
  std::int32_t value_kind = 0;
  // Each value is paired with a handle in read order. The defaulted comparison is order-sensitive,
  // so the same pairs in a different order make two parameters unequal.
  std::vector<std::pair<AssocValue, Handle>> values;
  Handle handle = 0;
  friend bool operator==(const AssocValueParam&, const AssocValueParam&) = default;
};

struct AssocDependencyData {
  std::uint16_t class_version = 0;
  std::int32_t status = 0;
  // Four booleans, value-initialised to false by the empty braces; the three links below start
  // zeroed the same way.
  std::array<bool, 4> flags{};
  std::int32_t order = 0;
  Handle object = 0;
  std::optional<std::string> name;
  std::array<Handle, 3> links{};
  std::int32_t tail_value = 0;
  friend bool operator==(const AssocDependencyData&, const AssocDependencyData&) = default;
};

struct AssocActionData {
  std::int16_t class_version = 0;
  std::int32_t status = 0;
  Handle network = 0;
  Handle body = 0;
  std::int32_t index = 0;
  std::int32_t max_dependency_index = 0;
  // Each dependency handle is paired with a boolean, in read order, in a list kept apart from
  // param_handles and value_params.
  std::vector<std::pair<Handle, bool>> dependencies;
  std::vector<Handle> param_handles;
  std::vector<AssocValueParam> value_params;
  friend bool operator==(const AssocActionData&, const AssocActionData&) = default;
};

// The common part of action bodies up to AC1024; empty from AC1027.
struct AssocActionBodyPart {
  std::int32_t class_version = 0;
  std::int32_t value_1 = 0;
  std::vector<Handle> handles;
  std::int32_t value_2 = 0;
  // A stored integer of its own. Nothing here ties it to value_params.size(), so the two are free
  // to differ.
  std::int32_t param_count = 0;
  std::int32_t extra_value = 0;
  Handle extra_handle = 0;
  std::vector<AssocValueParam> value_params;
  friend bool operator==(const AssocActionBodyPart&, const AssocActionBodyPart&) = default;
};

// ---- Action parameter parts ----------------------------------------------------------------

struct AssocParamPart {
  std::int16_t class_version = 0;
  std::int32_t value_1 = 0;  // AC1027 and later
  std::string name;
  friend bool operator==(const AssocParamPart&, const AssocParamPart&) = default;
};

struct AssocSingleDependencyParam {
  // The shared parameter part is embedded by value, so every single-dependency and compound
  // parameter starts with the same class version, value and name.
  AssocParamPart param;
  std::int32_t value_2 = 0;
  Handle dependency = 0;
  std::int32_t value_3 = 0;
  friend bool operator==(const AssocSingleDependencyParam&, const AssocSingleDependencyParam&) = default;
};

struct AssocCompoundParam {
  AssocParamPart param;
  std::int16_t value_2 = 0;
  std::int16_t value_3 = 0;
  std::vector<Handle> params;
  // Point-reference parameters only.
  std::int16_t value_4 = 0;
  std::int32_t count_2 = 0;
  Handle handle_1 = 0;
  Handle handle_2 = 0;
  std::int32_t value_5 = 0;
  Handle handle_3 = 0;
  friend bool operator==(const AssocCompoundParam&, const AssocCompoundParam&) = default;
};

// ---- DIMASSOC ------------------------------------------------------------------------------

struct AssocPointRef {
  std::string class_name;
  std::uint8_t osnap_type = 0;
  std::vector<Handle> main_objects;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::vector<std::string> names_1;
  // Four doubles that start at zero. Doubles compare with ==, so a NaN here makes the struct
  // unequal even to a copy of itself.
  std::array<double, 4> values{};
  // With the intersection snaps (6, 11) only.
  std::vector<Handle> intersect_objects;
  std::int32_t value_3 = 0;
  std::int32_t value_4 = 0;
  std::vector<std::string> names_2;
  bool has_next = false;
  friend bool operator==(const AssocPointRef&, const AssocPointRef&) = default;
};

// ---- Constraint groups ---------------------------------------------------------------------

enum class ConstraintNodeKind : std::uint8_t {
  // The values are fixed explicitly and fit the uint8_t base, so a stored byte converts back with
  // static_cast. A byte above 13 still converts but names no enumerator.
  None = 0,
  Constraint = 1,
  AngleConstraint = 2,
  ParallelConstraint = 3,
  DistanceConstraint = 4,
  RadiusDiameterConstraint = 5,
  ImplicitPoint = 6,
  Point = 7,
  Line = 8,
  BoundedLine = 9,
  Circle = 10,
  Arc = 11,
  Ellipse = 12,
  BoundedEllipse = 13,
};

struct ConstraintNodeData {
  // kind defaults to None and every array below starts zeroed, so a node read without data
  // compares equal to a default ConstraintNodeData.
  ConstraintNodeKind kind = ConstraintNodeKind::None;
  std::array<Handle, 2> handles{};
  std::array<std::int32_t, 3> longs{};
  std::array<std::uint8_t, 3> bytes{};
  std::vector<double> doubles;  // up to 19, in read order
  bool has_point = false;       // the optional point of distance constraints and implicit points
  friend bool operator==(const ConstraintNodeData&, const ConstraintNodeData&) = default;
};

struct ConstraintNode {
  // An integer id and a list of further integers, both kept as read; nothing here checks that the
  // listed values match the ids of other nodes.
  std::int32_t id = 0;
  std::vector<std::int32_t> links;
  std::uint8_t flag_1 = 0;
  std::uint8_t flag_2 = 0;
  std::string class_name;
  ConstraintNodeData data;
  friend bool operator==(const ConstraintNode&, const ConstraintNode&) = default;
};

// ---- Array parameters ----------------------------------------------------------------------

struct ArrayItem {
  // Four integers and sixteen doubles, all zero in a default item.
  std::array<std::int32_t, 4> values{};
  std::int32_t flags = 0;
  std::array<double, 16> matrix{};
  // std::optional keeps an absent second matrix or handle distinct from a present one that is all
  // zeros or 0. For example, ArrayItem{}.handle is empty, not a handle of 0.
  std::optional<std::array<double, 16>> second_matrix;
  std::optional<Handle> handle;
  friend bool operator==(const ArrayItem&, const ArrayItem&) = default;
};

enum class AnnotationBodyKind : std::uint8_t {
  // The explicit values 0 to 5 let the kind survive a round trip through its uint8_t base; a
  // default AssocAnnotationActionBody holds RestoreEntityState.
  RestoreEntityState = 0,
  MLeader = 1,
  AlignedDim = 2,
  ThreePointAngularDim = 3,
  OrdinateDim = 4,
  RotatedDim = 5,
};

enum class SurfaceBodyKind : std::uint8_t {
  // The explicit values 0 to 13 fit the uint8_t base; a default AssocSurfaceActionBody holds
  // Plane.
  Plane = 0, Extend = 1, Extruded = 2, Lofted = 3, Network = 4, Offset = 5, Revolved = 6,
  Trim = 7, Blend = 8, Patch = 9, Fillet = 10, Swept = 11, EdgeChamfer = 12, EdgeFillet = 13,
};

// ---- The kinds, in declaration order -------------------------------------------------------

struct AssocDependency {
  // Each kind wraps its shared block as a member rather than inheriting from it, so code reaches
  // the common fields through .dependency, .action, .part or .param.
  AssocDependencyData dependency;
  friend bool operator==(const AssocDependency&, const AssocDependency&) = default;
};
struct AssocValueDependency {
  AssocDependencyData dependency;
  std::int32_t value_1 = 0;
  std::string name;
  AssocValue value;
  friend bool operator==(const AssocValueDependency&, const AssocValueDependency&) = default;
};
struct AssocGeomDependency {
  AssocDependencyData dependency;
  std::int16_t class_version = 0;
  bool flag_1 = false;
  std::string name;
  std::array<std::int32_t, 3> sub_entity{};  // up to AC1024
  bool flag_2 = false;
  friend bool operator==(const AssocGeomDependency&, const AssocGeomDependency&) = default;
};
struct AssocSurfaceActionBody {
  std::int32_t class_version = 0;
  AssocActionBodyPart part;
  std::int32_t value_1 = 0;
  Handle surface = 0;
  bool flag_1 = false;
  std::int32_t value_2 = 0;
  bool flag_2 = false;
  std::int16_t value_3 = 0;
  std::int32_t value_4 = 0;
  std::int32_t value_5 = 0;
  std::uint8_t byte_1 = 0;
  // std::vector<bool> is packed, and its elements are proxies rather than bool&, so code that
  // needs element references must copy the values out.
  std::vector<bool> flags;
  std::int16_t short_1 = 0;
  std::int16_t short_2 = 0;
  double double_1 = 0.0;
  Vector2D point_1;
  Vector2D point_2;
  SurfaceBodyKind kind = SurfaceBodyKind::Plane;
  friend bool operator==(const AssocSurfaceActionBody&, const AssocSurfaceActionBody&) = default;
};
struct AssocAction {
  AssocActionData action;
  friend bool operator==(const AssocAction&, const AssocAction&) = default;
};
struct AssocNetwork {
  AssocActionData action;
  std::int16_t value_1 = 0;
  std::int32_t value_2 = 0;
  // Pairs of handle and boolean, kept apart both from owned_actions and from the dependencies
  // inside action.
  std::vector<std::pair<Handle, bool>> actions;
  std::vector<Handle> owned_actions;
  friend bool operator==(const AssocNetwork&, const AssocNetwork&) = default;
};
struct AssocAnnotationActionBody {
  AnnotationBodyKind kind = AnnotationBodyKind::RestoreEntityState;
  AssocActionBodyPart part;
  std::int32_t body_version_long = 0;
  std::uint16_t body_version_short = 0;
  std::int32_t body_value = 0;  // the BL after the version from AC1027
  Handle body_handle = 0;
  std::int32_t value = 0;
  std::array<Handle, 3> handles{};
  // Each handle is paired with a 32-bit integer, in read order; the three handles above are a
  // separate fixed array that starts zeroed.
  std::vector<std::pair<Handle, std::int32_t>> items;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  Handle entity = 0;
  friend bool operator==(const AssocAnnotationActionBody&, const AssocAnnotationActionBody&) = default;
};
struct AssocPersSubentManager {
  std::array<std::int32_t, 4> values{};
  std::vector<std::int32_t> ids;
  std::int32_t value_5 = 0;
  std::vector<std::int32_t> tail_ids;
  bool flag = false;
  friend bool operator==(const AssocPersSubentManager&, const AssocPersSubentManager&) = default;
};
struct AssocEdgeActionParam {
  AssocSingleDependencyParam param;
  Handle handle = 0;
  bool flag = false;
  std::uint8_t curve_kind = 0;
  friend bool operator==(const AssocEdgeActionParam&, const AssocEdgeActionParam&) = default;
};
struct AssocConstraintGroup {
  AssocActionData action;
  std::int32_t class_version = 0;
  bool flag = false;
  // Three vectors, value-initialised by the empty braces.
  std::array<Vector3D, 3> vectors{};
  Handle handle = 0;
  std::vector<Handle> handles;
  std::vector<ConstraintNode> nodes;
  friend bool operator==(const AssocConstraintGroup&, const AssocConstraintGroup&) = default;
};
struct AssocVariable {
  AssocActionData action;
  std::int32_t class_version = 0;
  std::string text_1, text_2, text_3, text_4;
  AssocValue value;
  std::string text_5;
  bool flag = false;
  std::int32_t tail_value = 0;
  friend bool operator==(const AssocVariable&, const AssocVariable&) = default;
};
struct AssocActionParam {
  AssocParamPart param;
  friend bool operator==(const AssocActionParam&, const AssocActionParam&) = default;
};
struct AssocCompoundActionParam {
  AssocCompoundParam param;
  friend bool operator==(const AssocCompoundActionParam&, const AssocCompoundActionParam&) = default;
};
struct AssocOsnapPointRefActionParam {
  AssocCompoundParam param;
  std::int16_t value_1 = 0;
  std::uint8_t osnap_mode = 0;
  double parameter = 0.0;
  friend bool operator==(const AssocOsnapPointRefActionParam&, const AssocOsnapPointRefActionParam&) = default;
};
struct AssocPointRefActionParam {
  AssocCompoundParam param;
  friend bool operator==(const AssocPointRefActionParam&, const AssocPointRefActionParam&) = default;
};
struct AssocObjectActionParam {
  AssocSingleDependencyParam param;
  friend bool operator==(const AssocObjectActionParam&, const AssocObjectActionParam&) = default;
};
struct AssocPathActionParam {
  AssocCompoundParam param;
  std::int32_t value = 0;
  friend bool operator==(const AssocPathActionParam&, const AssocPathActionParam&) = default;
};
struct AssocDimDependencyBody {
  std::int16_t value_1 = 0;
  std::int16_t value_2 = 0;
  std::string text;
  std::int16_t value_3 = 0;
  friend bool operator==(const AssocDimDependencyBody&, const AssocDimDependencyBody&) = default;
};
struct AssocFaceActionParam {
  AssocSingleDependencyParam param;
  std::int32_t value = 0;
  friend bool operator==(const AssocFaceActionParam&, const AssocFaceActionParam&) = default;
};
struct AssocVertexActionParam {
  AssocSingleDependencyParam param;
  Vector3D point;
  friend bool operator==(const AssocVertexActionParam&, const AssocVertexActionParam&) = default;
};
struct AssocAsmBodyActionParam {
  AssocSingleDependencyParam param;
  // Held by value, so copying the parameter copies the body with it.
  SolidHistoryBody body;
  std::uint16_t format_version = 0;
  Handle handle = 0;
};
struct AssocArrayParameters {
  std::int32_t class_version = 0;
  std::string name;
  std::vector<ArrayItem> items;
  std::array<std::int32_t, 3> tail{};
  friend bool operator==(const AssocArrayParameters&, const AssocArrayParameters&) = default;
};
struct AssocArrayActionBody {
  std::int32_t class_version = 0;
  AssocActionBodyPart part;
  std::int32_t value_1 = 0;
  std::string name;
  std::array<double, 16> matrix{};
  friend bool operator==(const AssocArrayActionBody&, const AssocArrayActionBody&) = default;
};
struct AssocArrayModifyActionBody {
  AssocArrayActionBody body;
  std::int16_t value_2 = 0;
  std::vector<std::array<std::int32_t, 3>> items;
  friend bool operator==(const AssocArrayModifyActionBody&, const AssocArrayModifyActionBody&) = default;
};
struct DimAssoc {
  // A fixed count of four slots, each a vector of point references that may be empty; equality
  // compares slot by slot and then reference by reference, in order.
  std::array<std::vector<AssocPointRef>, 4> slots;
  Handle dimension = 0;
  std::int32_t associativity = 0;
  std::uint8_t trans_space = 0;
  std::uint8_t rotated_type = 0;
  friend bool operator==(const DimAssoc&, const DimAssoc&) = default;
};
struct PersSubentMgr {
  // Five integers, against the four of AssocPersSubentManager; the two manager layouts are
  // separate types and never convert into each other.
  std::array<std::int32_t, 5> values{};
  std::vector<std::int32_t> ids;
  std::vector<std::int32_t> extra_ids;
  friend bool operator==(const PersSubentMgr&, const PersSubentMgr&) = default;
};
struct AssocViewRepActionBody {
  std::int32_t value_1 = 0;
  std::int16_t value_2 = 0;
  Handle handle = 0;
  std::int32_t value_3 = 0;
  double value_4 = 0.0;
  friend bool operator==(const AssocViewRepActionBody&, const AssocViewRepActionBody&) = default;
};
struct AssocViewActionParam {
  AssocSingleDependencyParam param;
  std::int16_t value = 0;
  friend bool operator==(const AssocViewActionParam&, const AssocViewActionParam&) = default;
};
struct ViewRepHatchEntry {
  std::uint64_t value_1 = 0;
  std::uint64_t value_2 = 0;
  std::int32_t value_3 = 0;
  Handle handle = 0;
  friend bool operator==(const ViewRepHatchEntry&, const ViewRepHatchEntry&) = default;
};
struct AssocViewRepHatchManager {
  AssocCompoundParam param;
  std::int16_t value = 0;
  // Entries in read order, each with two unsigned 64-bit values, a 32-bit value and a handle.
  std::vector<ViewRepHatchEntry> entries;
  friend bool operator==(const AssocViewRepHatchManager&, const AssocViewRepHatchManager&) = default;
};
struct AssocViewRepHatchActionParam {
  AssocSingleDependencyParam param;
  std::int16_t value = 0;
  Vector3D point;
  std::int32_t value_2 = 0;
  std::int32_t value_3 = 0;
  friend bool operator==(const AssocViewRepHatchActionParam&, const AssocViewRepHatchActionParam&) = default;
};
struct AssocViewLabelActionParam {
  AssocSingleDependencyParam param;
  std::int16_t value_1 = 0;
  std::int16_t value_2 = 0;
  Vector2D point;
  std::uint8_t value_3 = 0;
  friend bool operator==(const AssocViewLabelActionParam&, const AssocViewLabelActionParam&) = default;
};

using AssocData = std::variant<
    AssocDependency,
    AssocValueDependency,
    AssocGeomDependency,
    AssocSurfaceActionBody,
    AssocAction,
    AssocNetwork,
    AssocAnnotationActionBody,
    AssocPersSubentManager,
    AssocEdgeActionParam,
    AssocConstraintGroup,
    AssocVariable,
    AssocActionParam,
    AssocCompoundActionParam,
    AssocOsnapPointRefActionParam,
    AssocPointRefActionParam,
    AssocObjectActionParam,
    AssocPathActionParam,
    AssocDimDependencyBody,
    AssocFaceActionParam,
    AssocVertexActionParam,
    AssocAsmBodyActionParam,
    AssocArrayParameters,
    AssocArrayActionBody,
    AssocArrayModifyActionBody,
    DimAssoc,
    PersSubentMgr,
    AssocViewRepActionBody,
    AssocViewActionParam,
    AssocViewRepHatchManager,
    AssocViewRepHatchActionParam,
    AssocViewLabelActionParam>;

// An associative-framework object with its class's names.
struct AssocObject {
  // AssocDependency is the variant's first alternative, so a default AssocObject holds an empty
  // AssocDependency. data.index() follows the order of the kinds listed above.
  AssocData data;
  std::string dxf_name;    // upper-cased class DXF name
  std::string class_name;  // the class record's name, else the family's name for the DXF name
  Handle handle = 0;
  Handle owner_handle = 0;
  // Reactor handles in read order.
  std::vector<Handle> reactors;
  // Optional, so an object without this handle can be told apart from one whose handle is 0.
  std::optional<Handle> xdictionary_handle;
  // Starts as Unknown until a version is assigned.
  DwgVersion version = DwgVersion::Unknown;
};

}  // namespace quillmar
