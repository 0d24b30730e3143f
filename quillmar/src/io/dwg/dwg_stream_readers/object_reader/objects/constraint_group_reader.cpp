/*
 * Reads a constraint group: the associative action's shared fields, the group's own fields, and
 * then a graph of nodes. The first node has an id, links and a bit. A list of class names follows,
 * then entries that pair a 1-based name index with a value. For each entry a node is read: its
 * common part, whose bit comes before or after the links depending on the version, then data of
 * the kind its class name selects, found by a case-insensitive lookup in kNodeNames. An unknown or
 * empty name gives kind None and reads no data.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/constraint_group_reader.hpp"

#include <algorithm>
#include <array>

#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "util/ascii.hpp"

namespace quillmar {

namespace {

using Kind = ConstraintNodeKind;

struct NamedNodeKind {
  std::string_view name;
  Kind kind;
};

// The geometry and explicit-constraint names, then the plain constraints.
constexpr std::array<NamedNodeKind, 35> kNodeNames{{
    {"ACANGLECONSTRAINT", Kind::AngleConstraint},
    {"AC3POINTANGLECONSTRAINT", Kind::AngleConstraint},
    {"ACPARALLELCONSTRAINT", Kind::ParallelConstraint},
    {"ACDISTANCECONSTRAINT", Kind::DistanceConstraint},
    {"ACRADIUSDIAMETERCONSTRAINT", Kind::RadiusDiameterConstraint},
    {"ACCONSTRAINEDIMPLICITPOINT", Kind::ImplicitPoint},
    {"ACCONSTRAINEDPOINT", Kind::Point},
    {"ACCONSTRAINEDLINE", Kind::Line},
    {"ACCONSTRAINEDDATUMLINE", Kind::Line},
    {"ACCONSTRAINEDCONSTRUCTIONLINE", Kind::Line},
    {"ACCONSTRAINED2POINTSCONSTRUCTIONLINE", Kind::Line},
    {"ACCONSTRAINEDBOUNDEDLINE", Kind::BoundedLine},
    {"ACCONSTRAINEDCIRCLE", Kind::Circle},
    {"ACCONSTRAINEDARC", Kind::Arc},
    {"ACCONSTRAINEDELLIPSE", Kind::Ellipse},
    {"ACCONSTRAINEDBOUNDEDELLIPSE", Kind::BoundedEllipse},
    {"ACFIXEDCONSTRAINT", Kind::Constraint},
    {"ACEQUALHELPPARAMETERCONSTRAINT", Kind::Constraint},
    {"ACSYMMETRICCONSTRAINT", Kind::Constraint},
    {"ACCONCENTRICCONSTRAINT", Kind::Constraint},
    {"ACHORIZONTALCONSTRAINT", Kind::Constraint},
    {"ACPOINTCURVECONSTRAINT", Kind::Constraint},
    {"ACCOLINEARCONSTRAINT", Kind::Constraint},
    {"ACMIDPOINTCONSTRAINT", Kind::Constraint},
    {"ACVERTICALCONSTRAINT", Kind::Constraint},
    {"ACTANGENTCONSTRAINT", Kind::Constraint},
    {"ACNORMALCONSTRAINT", Kind::Constraint},
    {"ACCENTERPOINTCONSTRAINT", Kind::Constraint},
    {"ACEQUALLENGTHCONSTRAINT", Kind::Constraint},
    {"ACEQUALRADIUSCONSTRAINT", Kind::Constraint},
    {"ACEQUALDISTANCECONSTRAINT", Kind::Constraint},
    {"ACPERPENDICULARCONSTRAINT", Kind::Constraint},
    {"ACPOINTCOINCIDENCECONSTRAINT", Kind::Constraint},
    {"ACEQUALCURVATURECONSTRAINT", Kind::Constraint},
    {"", Kind::None},
}};

// Linear search; the first entry that matches ignoring ASCII case wins. For example,
// "acconstrainedline" gives Line, while any name not in the table gives None.
Kind node_kind(std::string_view name) {
  if (name.empty()) return Kind::None;
  for (const NamedNodeKind& entry : kNodeNames) {
    // The table's last entry has an empty name; skipping it means it can never match.
    if (!entry.name.empty() && equals_ascii_ignoring_case(name, entry.name)) return entry.kind;
  }
  return Kind::None;
}

// Appends rather than replaces, so two calls build one list; a bounded line ends up with 6 + 6 =
// 12 doubles.
void read_doubles(BitReader& in, ConstraintNodeData& d, int count) {
  for (int i = 0; i < count; ++i) d.doubles.push_back(in.read_bit_double());
}

// BL, B, B: the start of every constraint and of the two ellipse kinds.
void read_flags(BitReader& in, ConstraintNodeData& d) {
  // Both bits are stored as 0 or 1 in bytes[0] and bytes[1].
  d.longs[0] = in.read_bit_long();
  d.bytes[0] = in.read_bit() ? 1 : 0;
  d.bytes[1] = in.read_bit() ? 1 : 0;
}

// BL, B, B, H, H: the start of the three explicit constraints.
void read_refs(RecordStreams& streams, ConstraintNodeData& d) {
  read_flags(streams.main, d);
  d.handles[0] = streams.read_handle_reference();
  d.handles[1] = streams.read_handle_reference();
}

}  // namespace

ConstraintNodeData map_constraint_node_kind(RecordStreams& streams, std::string_view class_name) {
  BitReader& in = streams.main;
  ConstraintNodeData d;
  d.kind = node_kind(class_name);
  switch (d.kind) {
    case Kind::None: break;
    case Kind::Constraint:
    case Kind::ParallelConstraint: read_flags(in, d); break;
    case Kind::AngleConstraint:
    case Kind::RadiusDiameterConstraint:
      read_refs(streams, d);
      // Angle and radius constraints end with one raw byte after the two handles.
      d.bytes[2] = in.read_raw_char();
      break;
    case Kind::DistanceConstraint:
      read_refs(streams, d);
      d.bytes[2] = in.read_raw_char();
      // A distance constraint carries a 3-BD point only when its raw byte is nonzero.
      if (d.bytes[2] != 0) {
        d.has_point = true;
        read_doubles(in, d, 3);
      }
      break;
    case Kind::ImplicitPoint:
      d.handles[0] = streams.read_handle_reference();
      d.longs[0] = in.read_bit_long();
      // An implicit point holds coordinates only when its handle is nonzero; its raw byte and two
      // BL are read either way.
      if (d.handles[0] != 0) {
        d.has_point = true;
        read_doubles(in, d, 3);
      }
      d.bytes[0] = in.read_raw_char();
      d.longs[1] = in.read_bit_long();
      d.longs[2] = in.read_bit_long();
      break;
    case Kind::Point:
    case Kind::Line:
    case Kind::Circle:
    case Kind::Arc:
    case Kind::BoundedLine: {
      d.handles[0] = streams.read_handle_reference();
      d.longs[0] = in.read_bit_long();
      // Doubles by kind: Point 3, Circle 13, Arc 19, and Line and BoundedLine 6 each. A bounded
      // line then adds a bit and 6 more.
      const int count = d.kind == Kind::Point ? 3 : d.kind == Kind::Circle ? 13 : d.kind == Kind::Arc ? 19 : 6;
      read_doubles(in, d, count);
      if (d.kind == Kind::BoundedLine) {
        d.bytes[0] = in.read_bit() ? 1 : 0;
        read_doubles(in, d, 6);
      }
      break;
    }
    case Kind::Ellipse:
      read_flags(in, d);
      // An ellipse has 7 doubles after the shared flags and a bounded ellipse has 13, in the same
      // list.
      read_doubles(in, d, 7);
      break;
    case Kind::BoundedEllipse:
      read_flags(in, d);
      read_doubles(in, d, 13);
      break;
  }
  return d;
}

ConstraintNodeCommon read_constraint_node_common(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  ConstraintNodeCommon c;
  c.id = in.read_bit_long();
  // Before AC1027 the node's bit comes ahead of the link list; from AC1027 on it comes after it.
  const bool flag_first = version < DwgVersion::AC1027;
  if (flag_first) c.flag_1 = in.read_bit() ? 1 : 0;
  c.links = read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
  if (!flag_first) c.flag_1 = in.read_bit() ? 1 : 0;
  return c;
}

AssocConstraintGroup read_assoc_constraint_group(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  AssocConstraintGroup g;
  g.action = read_assoc_action_common(streams);
  // Group fields read in stream order: class version, a bit, the group's vectors, one handle and a
  // BL-counted handle list.
  g.class_version = in.read_bit_long();
  g.flag = in.read_bit();
  for (Vector3D& v : g.vectors) v = in.read_3bd();
  g.handle = streams.read_handle_reference();
  g.handles = read_assoc_handle_list(streams, in.read_bit_long());

  // A count of zero ends the group after the action and the group fields, with no names or entries
  // read.
  const std::size_t node_count = clamp_entity_count(in.read_bit_long());
  if (node_count == 0) return g;

  // The first node has no entry, class name or data, and its bit always follows its links,
  // whatever the version.
  ConstraintNode first;
  first.id = in.read_bit_long();
  first.links = read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
  first.flag_1 = in.read_bit() ? 1 : 0;
  g.nodes.push_back(std::move(first));

  const std::vector<std::string> names =
      read_main_list(streams, in.read_bit_long(), [&] { return streams.read_text(); });

  struct Entry {
    std::uint8_t flag_2 = 0;
    std::int32_t name_index = 0;
    std::int32_t value = 0;
  };
  // The first node already accounts for one of the counted nodes, so there are at most node_count
  // - 1 entries. With node_count 3 and a stored count of 10, two entries are read.
  const std::size_t entry_limit = std::min(clamp_entity_count(in.read_bit_long()), node_count - 1);
  const std::vector<Entry> entries = read_main_list(streams, static_cast<std::int64_t>(entry_limit), [&] {
    Entry e;
    e.flag_2 = in.read_bit() ? 1 : 0;
    e.name_index = in.read_bit_long();
    e.value = in.read_bit_long();
    return e;
  });

  for (const Entry& e : entries) {
    // Stops once the main stream is used up, so a damaged entry count cannot produce nodes made
    // from missing data.
    if (!main_bits_remain(streams)) break;
    ConstraintNodeCommon common = read_constraint_node_common(streams, version);
    ConstraintNode node;
    // An id of 0 falls back to the entry's value.
    node.id = common.id != 0 ? common.id : e.value;
    node.links = std::move(common.links);
    node.flag_1 = common.flag_1;
    node.flag_2 = e.flag_2;
    // Name indexes are 1-based: with names {"A", "B"}, index 2 selects "B". An index of 0 or one
    // past the list leaves the name empty, so the node gets kind None and no data is read for it.
    if (e.name_index >= 1 && static_cast<std::size_t>(e.name_index) <= names.size()) {
      node.class_name = names[static_cast<std::size_t>(e.name_index) - 1];
    }
    node.data = map_constraint_node_kind(streams, node.class_name);
    g.nodes.push_back(std::move(node));
  }
  return g;
}

}  // namespace quillmar
