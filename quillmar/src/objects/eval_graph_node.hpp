/*
 * Declares the data shapes for dynamic-block and solid-history objects, and one variant that can
 * hold any of them. Small shared pieces nest into one another: a GroupCodeValue sits inside the
 * EvalExpr header. That header heads BlockElement for grips, parameters and actions, and
 * SolidHistoryNode for solid-history nodes, and each concrete kind derives from or contains one of
 * these. A local macro gives every kind a static kind number, and EvalGraphNodeData gathers the
 * kinds. eval_graph_node_kind reads the number back from whichever alternative is held, and
 * EvalGraphNode wraps the data with its class names and handles.
 */
#pragma once
// Dynamic-block objects (parameters, grips, actions, the evaluation graph and their bookkeeping
// objects) and solid-history objects, kept as data as read. Each kind carries the fixed number
// the format gives it (`kind`); the choice lists the kinds in that order.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "entities/acis/types.hpp"
#include "entities/modeler_geometry.hpp"
#include "geometry/matrix.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/embedded_entity.hpp"

namespace quillmar {

// A value whose type a DXF group code read just before it chooses.
struct GroupCodeValue {
  // As the variant's first alternative, None is what a default-constructed GroupCodeValue holds.
  // All None values compare equal.
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  // Wrapping the handle gives it an alternative of its own, so which alternative is held, not the
  // number's type, marks the value as a handle.
  struct HandleValue {
    Handle handle = 0;
    friend bool operator==(const HandleValue&, const HandleValue&) = default;
  };
  // None, Double, Point2D, Long, Handle, Short, Text.
  std::variant<None, double, Vector2D, std::int32_t, HandleValue, std::int16_t, std::string> value;
  // Defaulted equality compares the held alternative first and then the value. A Long 5 and a
  // Short 5 are unequal, as are two HandleValues with different handles.
  friend bool operator==(const GroupCodeValue&, const GroupCodeValue&) = default;
};

// The evaluation-expression header.
struct EvalExpr {
  std::int32_t id = 0;
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int16_t value_code = 0;  // a DXF group code
  // value_code and value are set together by whoever fills this struct, so changing one means
  // changing the other to match.
  GroupCodeValue value;
  std::int32_t node = 0;
  friend bool operator==(const EvalExpr&, const EvalExpr&) = default;
};

// The header of every grip, parameter and action.
struct BlockElement {
  // Every grip, parameter and action starts with the evaluation-expression header, so its id and
  // node are reached through element.expr.
  EvalExpr expr;
  std::string name;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::int32_t value_3 = 0;
  friend bool operator==(const BlockElement&, const BlockElement&) = default;
};

// Pairs a number with a name. Parameters and actions hold these by value, either in fixed slots or
// in lists.
struct BlockValueLink {
  std::int32_t id = 0;
  std::string name;
  friend bool operator==(const BlockValueLink&, const BlockValueLink&) = default;
};

struct BlockValueSet {
  std::int32_t flags = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double increment = 0.0;
  std::vector<double> values;
  std::string text;  // no drawing fills it
  friend bool operator==(const BlockValueSet&, const BlockValueSet&) = default;
};

// ---- Parameters ----------------------------------------------------------------------------

struct BlockOnePointParameter {
  // One-point parameters carry a single point. Kinds 30, 33, 34 and 37 derive from this struct and
  // add their fields after it.
  BlockElement element;
  bool flag_1 = false;
  bool flag_2 = false;
  Vector3D point;
  std::vector<BlockValueLink> links_1;
  std::vector<BlockValueLink> links_2;
  std::int32_t value = 0;
  friend bool operator==(const BlockOnePointParameter&, const BlockOnePointParameter&) = default;
};

struct BlockTwoPointParameter {
  // Two-point parameters derive as kinds 29, 31, 32, 35, 36 and 39, and the constraint headers
  // below embed one by value.
  BlockElement element;
  bool flag_1 = false;
  bool flag_2 = false;
  Vector3D first_point;
  Vector3D second_point;
  std::vector<BlockValueLink> links_1;
  std::vector<BlockValueLink> links_2;
  std::vector<BlockValueLink> links_3;
  std::vector<BlockValueLink> links_4;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::int32_t value_3 = 0;
  std::int32_t value_4 = 0;
  std::int16_t short_value = 0;
  friend bool operator==(const BlockTwoPointParameter&, const BlockTwoPointParameter&) = default;
};

struct BlockConstraintParameter {
  // The two-point parameter is held as a member, not a base. The constraint kinds 41 to 46
  // therefore reach the points through two_point, e.g. c.two_point.first_point.
  BlockTwoPointParameter two_point;
  Handle handle = 0;
  std::string text_1;
  std::string text_2;
  double value = 0.0;
  BlockValueSet value_set;
  friend bool operator==(const BlockConstraintParameter&, const BlockConstraintParameter&) = default;
};

// The angular layout: two more points and a flag.
struct BlockAngularConstraint {
  // Kinds 40 and 65 both use this layout, so the two differ only by their kind number.
  BlockTwoPointParameter two_point;
  Handle handle = 0;
  Vector3D point_1;
  Vector3D point_2;
  std::string text_1;
  std::string text_2;
  double value = 0.0;
  bool flag = false;
  BlockValueSet value_set;
  friend bool operator==(const BlockAngularConstraint&, const BlockAngularConstraint&) = default;
};

// ---- Grips and actions ---------------------------------------------------------------------

struct BlockGrip {
  // Grips carry their own header and a position. Kinds 20 to 28 derive from this struct, and six
  // of them add nothing but a number.
  BlockElement element;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  Vector3D position;
  bool flag = false;
  std::int32_t value_3 = 0;
  friend bool operator==(const BlockGrip&, const BlockGrip&) = default;
};

struct BlockAction {
  // Actions share a position and two plain lists. Kinds 48, 49, 52, 53, 54 and 55 derive from this
  // directly, and 50 and 51 derive through BlockActionWithBasePoint.
  BlockElement element;
  Vector3D position;
  std::vector<Handle> handles;
  std::vector<std::int32_t> values;
  friend bool operator==(const BlockAction&, const BlockAction&) = default;
};

struct BlockActionWithBasePoint {
  // Contains its BlockAction as a member rather than deriving from it, so rotate and scale actions
  // reach the shared fields as a.action.element or a.action.handles.
  BlockAction action;
  Vector3D offset;
  BlockValueLink link_1;
  BlockValueLink link_2;
  bool flag = false;
  Vector3D base_point;
  friend bool operator==(const BlockActionWithBasePoint&, const BlockActionWithBasePoint&) = default;
};

struct BlockLookupEntry {
  BlockValueLink link_1;
  BlockValueLink link_2;
  BlockValueLink link_3;
  bool flag_1 = false;
  bool flag_2 = false;
  friend bool operator==(const BlockLookupEntry&, const BlockLookupEntry&) = default;
};

// Stretch entries come in two forms, keyed either by handle or by id, and each form has its own
// index list.
struct BlockStretchHandleEntry {
  Handle handle = 0;
  std::vector<std::int32_t> indices;
  friend bool operator==(const BlockStretchHandleEntry&, const BlockStretchHandleEntry&) = default;
};

struct BlockStretchIdEntry {
  std::int32_t id = 0;
  std::vector<std::int32_t> indices;
  friend bool operator==(const BlockStretchIdEntry&, const BlockStretchIdEntry&) = default;
};

// ---- Evaluation graph ----------------------------------------------------------------------

struct EvalGraphNodeEntry {
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::int32_t value_3 = 0;
  Handle handle = 0;
  std::int32_t value_4 = 0;
  std::int32_t value_5 = 0;
  std::int32_t value_6 = 0;
  std::int32_t value_7 = 0;
  // Defaulted equality includes marker, so an entry whose marker was changed from its default of 2
  // compares unequal to one with otherwise identical fields.
  std::uint8_t marker = 2;  // not stored in drawings
  friend bool operator==(const EvalGraphNodeEntry&, const EvalGraphNodeEntry&) = default;
};

struct EvalGraphEdge {
  // Ten integers, zero-initialised. Defaulted equality compares them element by element, so two
  // edges are equal only when all ten match.
  std::int32_t values[10] = {};
  friend bool operator==(const EvalGraphEdge&, const EvalGraphEdge&) = default;
};

struct EvalGraph {
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::vector<EvalGraphNodeEntry> nodes;
  std::vector<EvalGraphEdge> edges;
  friend bool operator==(const EvalGraph&, const EvalGraph&) = default;
};

// ---- Solid history -------------------------------------------------------------------------

// The header of every solid-history node.
struct SolidHistoryNode {
  // Every solid-history kind from 1 to 15 derives from this header, whose expr, matrix and colour
  // come before the kind's own fields.
  EvalExpr expr;
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  Matrix4 matrix;  // sixteen BD in read order, row by row
  Color color;
  std::int32_t value_3 = 0;
  Handle handle = 0;
  friend bool operator==(const SolidHistoryNode&, const SolidHistoryNode&) = default;
};

// A sweep or extrusion: two BL, a vector, the sweep options and the two embedded curves.
struct SweepData {
  // Shared by the sweep (12) and extrusion (13) kinds, which hold it as a member named sweep.
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  Vector3D direction;
  SweepOptions options;
  // Both curves start empty, so a default SweepData holds neither.
  std::optional<EmbeddedEntity> sweep_entity;
  std::optional<EmbeddedEntity> path_entity;
};

// The modeler data a body node keeps.
struct SolidHistoryBody {
  // Only the brep kind (9) holds one of these.
  AcisData acis;
  std::vector<Wire> wires;
  std::vector<Silhouette> silhouettes;
  Vector3D point;
};

// ---- The kinds, by number ------------------------------------------------------------------

#define QUILLMAR_NODE_KIND(N) \
  static constexpr std::uint8_t kind = N;

// The macro adds a static constexpr kind, which takes no storage in the object and is left out of
// defaulted comparisons. These major and minor fields belong to the kind itself and are separate
// from expr.major and expr.minor in the base header.
struct AcshBox : SolidHistoryNode {
  QUILLMAR_NODE_KIND(1)
  std::int32_t major = 0, minor = 0;
  double length = 0.0, width = 0.0, height = 0.0;
};
struct AcshWedge : SolidHistoryNode {
  QUILLMAR_NODE_KIND(2)
  std::int32_t major = 0, minor = 0;
  double length = 0.0, width = 0.0, height = 0.0;
};
struct AcshSphere : SolidHistoryNode {
  QUILLMAR_NODE_KIND(3)
  std::int32_t major = 0, minor = 0;
  double radius = 0.0;
};
struct AcshCylinder : SolidHistoryNode {
  QUILLMAR_NODE_KIND(4)
  std::int32_t major = 0, minor = 0;
  double height = 0.0, major_radius = 0.0, minor_radius = 0.0, x_radius = 0.0;
};
struct AcshCone : SolidHistoryNode {
  QUILLMAR_NODE_KIND(5)
  std::int32_t major = 0, minor = 0;
  double height = 0.0, major_radius = 0.0, minor_radius = 0.0, x_radius = 0.0;
};
struct AcshPyramid : SolidHistoryNode {
  QUILLMAR_NODE_KIND(6)
  std::int32_t major = 0, minor = 0;
  double height = 0.0;
  std::int32_t sides = 0;
  double radius = 0.0, top_radius = 0.0;
};
struct AcshTorus : SolidHistoryNode {
  QUILLMAR_NODE_KIND(7)
  std::int32_t major = 0, minor = 0;
  double major_radius = 0.0, minor_radius = 0.0;
};
struct AcshBoolean : SolidHistoryNode {
  QUILLMAR_NODE_KIND(8)
  std::int32_t major = 0, minor = 0;
  std::uint8_t operation = 0;
  std::int32_t operand_1 = 0, operand_2 = 0;
};
struct AcshBrep : SolidHistoryNode {
  QUILLMAR_NODE_KIND(9)
  std::int32_t major = 0, minor = 0;
  SolidHistoryBody body;
};
// The edge list and the three radius lists are independent vectors, and this struct ties none of
// their sizes to another.
struct AcshFillet : SolidHistoryNode {
  QUILLMAR_NODE_KIND(10)
  std::int32_t major = 0, minor = 0, value = 0;
  std::vector<std::int32_t> edges;
  std::vector<double> radii_1;
  std::vector<double> radii_2;
  std::vector<double> radii_3;  // its count is read before the list above
};
struct AcshChamfer : SolidHistoryNode {
  QUILLMAR_NODE_KIND(11)
  std::int32_t major = 0, minor = 0, value = 0;
  double base_distance = 0.0, other_distance = 0.0;
  std::vector<std::int32_t> edges;
  std::int32_t face = 0;
};
// Kinds 12 and 13 have the same shape and are told apart only by their kind number. Unlike the
// other solid-history kinds, they add no major and minor of their own.
struct AcshSweep : SolidHistoryNode {
  QUILLMAR_NODE_KIND(12)
  SweepData sweep;
};
struct AcshExtrusion : SolidHistoryNode {
  QUILLMAR_NODE_KIND(13)
  SweepData sweep;
};
// Cross sections and guides are held by value as embedded entities, in two lists that may be
// empty.
struct AcshLoft : SolidHistoryNode {
  QUILLMAR_NODE_KIND(14)
  std::int32_t major = 0, minor = 0;
  std::vector<EmbeddedEntity> cross_sections;
  std::vector<EmbeddedEntity> guides;
};
struct AcshRevolve : SolidHistoryNode {
  QUILLMAR_NODE_KIND(15)
  std::int32_t major = 0, minor = 0;
  Vector3D axis_point;
  Vector2D direction;
  // Six doubles, all zero until set.
  double values[6] = {};
  bool flag_1 = false, flag_2 = false;
  // The profile curve is optional and absent by default.
  std::optional<EmbeddedEntity> profile;
};

// This kind has no shared header. The kind numbering jumps from 15 to 17, so kind numbers are not
// variant indices: this struct is alternative 15 but kind 17.
struct BlockRepresentationData {
  QUILLMAR_NODE_KIND(17)
  std::int16_t value = 0;
  Handle block_handle = 0;
  friend bool operator==(const BlockRepresentationData&, const BlockRepresentationData&) = default;
};
struct DynamicBlockProxyNode {
  // Carries nothing but the evaluation-expression header.
  QUILLMAR_NODE_KIND(18)
  EvalExpr expr;
  friend bool operator==(const DynamicBlockProxyNode&, const DynamicBlockProxyNode&) = default;
};
struct BlockGripLocationComponent {
  // Holds the header directly, not through BlockElement, so it has no name and no value_1 to
  // value_3.
  QUILLMAR_NODE_KIND(19)
  EvalExpr expr;
  std::int32_t value = 0;
  std::string text;
  friend bool operator==(const BlockGripLocationComponent&, const BlockGripLocationComponent&) = default;
};
// Defaulted equality compares the BlockGrip base first and then orientation.
struct BlockAlignmentGrip : BlockGrip {
  QUILLMAR_NODE_KIND(20)
  Vector3D orientation;
  friend bool operator==(const BlockAlignmentGrip&, const BlockAlignmentGrip&) = default;
};
struct BlockFlipGrip : BlockGrip {
  QUILLMAR_NODE_KIND(21)
  std::int32_t flip_state = 0;
  Vector3D orientation;
  friend bool operator==(const BlockFlipGrip&, const BlockFlipGrip&) = default;
};
struct BlockLinearGrip : BlockGrip {
  QUILLMAR_NODE_KIND(22)
  Vector3D orientation;
  friend bool operator==(const BlockLinearGrip&, const BlockLinearGrip&) = default;
};
// These six kinds add only a number. Comparing two of one kind uses BlockGrip's equality, since
// they declare none of their own.
struct BlockLookupGrip : BlockGrip { QUILLMAR_NODE_KIND(23) };
struct BlockPolarGrip : BlockGrip { QUILLMAR_NODE_KIND(24) };
struct BlockRotationGrip : BlockGrip { QUILLMAR_NODE_KIND(25) };
struct BlockVisibilityGrip : BlockGrip { QUILLMAR_NODE_KIND(26) };
struct BlockXyGrip : BlockGrip { QUILLMAR_NODE_KIND(27) };
struct BlockPropertiesTableGrip : BlockGrip { QUILLMAR_NODE_KIND(28) };
struct BlockAlignmentParameter : BlockTwoPointParameter {
  QUILLMAR_NODE_KIND(29)
  bool align_perpendicular = false;
  friend bool operator==(const BlockAlignmentParameter&, const BlockAlignmentParameter&) = default;
};
// Adds two points after the one-point fields. point_1 and point_2 are distinct from the inherited
// point.
struct BlockBasePointParameter : BlockOnePointParameter {
  QUILLMAR_NODE_KIND(30)
  Vector3D point_1;
  Vector3D point_2;
  friend bool operator==(const BlockBasePointParameter&, const BlockBasePointParameter&) = default;
};
struct BlockFlipParameter : BlockTwoPointParameter {
  QUILLMAR_NODE_KIND(31)
  std::string text_1, text_2, text_3, text_4;
  Vector3D point;
  std::int32_t value = 0;
  std::string text_5;
  friend bool operator==(const BlockFlipParameter&, const BlockFlipParameter&) = default;
};
struct BlockLinearParameter : BlockTwoPointParameter {
  QUILLMAR_NODE_KIND(32)
  std::string text_1, text_2;
  double distance = 0.0;
  BlockValueSet value_set;
  friend bool operator==(const BlockLinearParameter&, const BlockLinearParameter&) = default;
};
struct BlockLookupParameter : BlockOnePointParameter {
  QUILLMAR_NODE_KIND(33)
  std::int32_t lookup_value = 0;
  std::string text_1, text_2, text_3;
  friend bool operator==(const BlockLookupParameter&, const BlockLookupParameter&) = default;
};
struct BlockPointParameter : BlockOnePointParameter {
  QUILLMAR_NODE_KIND(34)
  std::string text_1, text_2;
  Vector3D label_point;
  friend bool operator==(const BlockPointParameter&, const BlockPointParameter&) = default;
};
struct BlockPolarParameter : BlockTwoPointParameter {
  QUILLMAR_NODE_KIND(35)
  std::string text_1, text_2, text_3, text_4;
  double offset = 0.0;
  BlockValueSet value_set_1;
  BlockValueSet value_set_2;
  friend bool operator==(const BlockPolarParameter&, const BlockPolarParameter&) = default;
};
struct BlockRotationParameter : BlockTwoPointParameter {
  QUILLMAR_NODE_KIND(36)
  Vector3D point;
  std::string text_1, text_2;
  double angle = 0.0;
  BlockValueSet value_set;
  friend bool operator==(const BlockRotationParameter&, const BlockRotationParameter&) = default;
};
// value_code and value repeat EvalExpr's pairing: the group code picks the alternative that value
// holds.
struct BlockUserParameter : BlockOnePointParameter {
  QUILLMAR_NODE_KIND(37)
  std::int16_t short_1 = 0;
  Handle handle = 0;
  std::string text;
  std::int16_t value_code = 0;
  GroupCodeValue value;
  std::int16_t short_2 = 0;
  friend bool operator==(const BlockUserParameter&, const BlockUserParameter&) = default;
};
// Kind 38 does not appear, so the kind after the user parameter (37) is 39.
struct BlockXyParameter : BlockTwoPointParameter {
  QUILLMAR_NODE_KIND(39)
  std::string text_1, text_2, text_3, text_4;
  double horizontal_offset = 0.0;
  double vertical_offset = 0.0;
  BlockValueSet value_set_1;
  BlockValueSet value_set_2;
  friend bool operator==(const BlockXyParameter&, const BlockXyParameter&) = default;
};
// Kinds 40 to 46 add only their number. The six constraint kinds 41 to 46 share one layout, so a
// value's kind is the only way to tell them apart.
struct BlockAngularConstraintParameter : BlockAngularConstraint { QUILLMAR_NODE_KIND(40) };
struct BlockDiametricConstraintParameter : BlockConstraintParameter { QUILLMAR_NODE_KIND(41) };
struct BlockRadialConstraintParameter : BlockConstraintParameter { QUILLMAR_NODE_KIND(42) };
struct BlockAlignedConstraintParameter : BlockConstraintParameter { QUILLMAR_NODE_KIND(43) };
struct BlockLinearConstraintParameter : BlockConstraintParameter { QUILLMAR_NODE_KIND(44) };
struct BlockHorizontalConstraintParameter : BlockConstraintParameter { QUILLMAR_NODE_KIND(45) };
struct BlockVerticalConstraintParameter : BlockConstraintParameter { QUILLMAR_NODE_KIND(46) };
struct BlockParamDependencyBody {
  QUILLMAR_NODE_KIND(47)
  std::int16_t short_1 = 0;
  std::int16_t short_2 = 0;
  std::string name;
  std::int16_t short_3 = 0;
  friend bool operator==(const BlockParamDependencyBody&, const BlockParamDependencyBody&) = default;
};
struct BlockMoveAction : BlockAction {
  QUILLMAR_NODE_KIND(48)
  BlockValueLink link_1, link_2;
  Vector3D offset;
  friend bool operator==(const BlockMoveAction&, const BlockMoveAction&) = default;
};
struct BlockFlipAction : BlockAction {
  QUILLMAR_NODE_KIND(49)
  BlockValueLink link_1, link_2, link_3, link_4;
  friend bool operator==(const BlockFlipAction&, const BlockFlipAction&) = default;
};
struct BlockRotateAction : BlockActionWithBasePoint {
  QUILLMAR_NODE_KIND(50)
  BlockValueLink link;
  friend bool operator==(const BlockRotateAction&, const BlockRotateAction&) = default;
};
struct BlockScaleAction : BlockActionWithBasePoint {
  QUILLMAR_NODE_KIND(51)
  BlockValueLink link_1, link_2, link_3;
  friend bool operator==(const BlockScaleAction&, const BlockScaleAction&) = default;
};
struct BlockArrayAction : BlockAction {
  QUILLMAR_NODE_KIND(52)
  BlockValueLink link_1, link_2, link_3, link_4;
  double column_offset = 0.0;
  double row_offset = 0.0;
  friend bool operator==(const BlockArrayAction&, const BlockArrayAction&) = default;
};
// cells is a flat list of texts kept beside rows and columns, and this struct does not reshape it
// into a grid.
struct BlockLookupAction : BlockAction {
  QUILLMAR_NODE_KIND(53)
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<std::string> cells;
  std::vector<BlockLookupEntry> entries;
  bool flag = false;
  friend bool operator==(const BlockLookupAction&, const BlockLookupAction&) = default;
};
// Stretch targets are split into handle entries and id entries, and points holds 2D points only.
struct BlockStretchAction : BlockAction {
  QUILLMAR_NODE_KIND(54)
  BlockValueLink link_1, link_2;
  std::vector<Vector2D> points;
  std::vector<BlockStretchHandleEntry> handle_entries;
  std::vector<BlockStretchIdEntry> id_entries;
  Vector3D offset;
  friend bool operator==(const BlockStretchAction&, const BlockStretchAction&) = default;
};
// Six links in a fixed array, default-constructed and compared element by element.
struct BlockPolarStretchAction : BlockAction {
  QUILLMAR_NODE_KIND(55)
  BlockValueLink links[6];
  std::vector<Vector2D> points;
  std::vector<Handle> entity_handles;
  std::vector<std::int16_t> entity_codes;  // one per handle
  std::vector<std::int32_t> values;
  friend bool operator==(const BlockPolarStretchAction&, const BlockPolarStretchAction&) = default;
};
// Carries no fields, so only its kind number distinguishes it.
struct BlockPropertiesTable {
  QUILLMAR_NODE_KIND(56)
  friend bool operator==(const BlockPropertiesTable&, const BlockPropertiesTable&) = default;
};
// Same layout as kind 40, listed separately under kind 65.
struct BlockAngularConstraintParameterEntity : BlockAngularConstraint { QUILLMAR_NODE_KIND(65) };
// Adds only a number to EvalGraph, so equality uses the base's operator.
struct EvaluationGraph : EvalGraph { QUILLMAR_NODE_KIND(72) };
// Has no evaluation-expression header and no base. owner is a field of this data, separate from
// EvalGraphNode::owner_handle.
struct AcshHistory {
  QUILLMAR_NODE_KIND(73)
  std::int32_t major = 0, minor = 0;
  Handle owner = 0;
  std::int32_t value = 0;
  bool record_history = false, show_history = false;
  friend bool operator==(const AcshHistory&, const AcshHistory&) = default;
};

#undef QUILLMAR_NODE_KIND

// One alternative per line, in kind order.
using EvalGraphNodeData = std::variant<
    AcshBox,
    AcshWedge,
    AcshSphere,
    AcshCylinder,
    AcshCone,
    AcshPyramid,
    AcshTorus,
    AcshBoolean,
    AcshBrep,
    AcshFillet,
    AcshChamfer,
    AcshSweep,
    AcshExtrusion,
    AcshLoft,
    AcshRevolve,
    BlockRepresentationData,
    DynamicBlockProxyNode,
    BlockGripLocationComponent,
    BlockAlignmentGrip,
    BlockFlipGrip,
    BlockLinearGrip,
    BlockLookupGrip,
    BlockPolarGrip,
    BlockRotationGrip,
    BlockVisibilityGrip,
    BlockXyGrip,
    BlockPropertiesTableGrip,
    BlockAlignmentParameter,
    BlockBasePointParameter,
    BlockFlipParameter,
    BlockLinearParameter,
    BlockLookupParameter,
    BlockPointParameter,
    BlockPolarParameter,
    BlockRotationParameter,
    BlockUserParameter,
    BlockXyParameter,
    BlockAngularConstraintParameter,
    BlockDiametricConstraintParameter,
    BlockRadialConstraintParameter,
    BlockAlignedConstraintParameter,
    BlockLinearConstraintParameter,
    BlockHorizontalConstraintParameter,
    BlockVerticalConstraintParameter,
    BlockParamDependencyBody,
    BlockMoveAction,
    BlockFlipAction,
    BlockRotateAction,
    BlockScaleAction,
    BlockArrayAction,
    BlockLookupAction,
    BlockStretchAction,
    BlockPolarStretchAction,
    BlockPropertiesTable,
    BlockAngularConstraintParameterEntity,
    EvaluationGraph,
    AcshHistory>;

// The kind number of a value.
inline std::uint8_t eval_graph_node_kind(const EvalGraphNodeData& data) {
  // Returns the format's kind number, not the variant index: a held BlockRepresentationData gives
  // 17, though it is alternative 15. decay_t strips the const reference so that ::kind names the
  // struct's static member. Every alternative must declare kind for this to compile.
  return std::visit([](const auto& v) { return std::decay_t<decltype(v)>::kind; }, data);
}

// A dynamic-block or solid-history object with the names of its class.
struct EvalGraphNode {
  // The kind of the held alternative comes from eval_graph_node_kind(data). dxf_name and
  // class_name are stored alongside it, not derived from it.
  EvalGraphNodeData data;
  std::string dxf_name;    // upper-cased class DXF name
  std::string class_name;  // the class record's name; empty when it has none
  Handle handle = 0;
  Handle owner_handle = 0;
  // reactors may hold any number of handles, including none. xdictionary_handle stays empty when
  // no extension dictionary handle is set.
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

}  // namespace quillmar
