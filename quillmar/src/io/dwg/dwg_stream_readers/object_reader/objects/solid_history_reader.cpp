/*
 * Decodes the solid-history (ACSH) objects: the class DXF name is matched without regard to case
 * against a table of sixteen names to get a kind number. A history object is read directly, and
 * every other kind goes through read_node, which reads the shared node header and then the kind's
 * own fields. Sweep, extrusion, loft and revolve nodes embed whole entities, read as a BL type and
 * a clamped BL bit count by read_embedded_entity_block.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/solid_history_reader.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"
#include "util/ascii.hpp"

namespace quillmar {

namespace {

struct NamedKind {
  std::string_view name;
  std::uint8_t kind;
};

// The DXF name for each node kind; solid_history_kind scans it in order and returns the first name
// that matches.
constexpr std::array<NamedKind, 16> kSolidHistoryNames{{
    {"ACSH_BOX_CLASS", AcshBox::kind},
    {"ACSH_WEDGE_CLASS", AcshWedge::kind},
    {"ACSH_SPHERE_CLASS", AcshSphere::kind},
    {"ACSH_CYLINDER_CLASS", AcshCylinder::kind},
    {"ACSH_CONE_CLASS", AcshCone::kind},
    {"ACSH_PYRAMID_CLASS", AcshPyramid::kind},
    {"ACSH_TORUS_CLASS", AcshTorus::kind},
    {"ACSH_BOOLEAN_CLASS", AcshBoolean::kind},
    {"ACSH_BREP_CLASS", AcshBrep::kind},
    {"ACSH_FILLET_CLASS", AcshFillet::kind},
    {"ACSH_CHAMFER_CLASS", AcshChamfer::kind},
    {"ACSH_SWEEP_CLASS", AcshSweep::kind},
    {"ACSH_EXTRUSION_CLASS", AcshExtrusion::kind},
    {"ACSH_LOFT_CLASS", AcshLoft::kind},
    {"ACSH_REVOLVE_CLASS", AcshRevolve::kind},
    {"ACSH_HISTORY_CLASS", AcshHistory::kind},
}};

// Case-insensitive linear lookup; a name not in the table gives nullopt.
std::optional<std::uint8_t> solid_history_kind(std::string_view dxf_name) {
  for (const NamedKind& entry : kSolidHistoryNames) {
    if (equals_ascii_ignoring_case(dxf_name, entry.name)) return entry.kind;
  }
  return std::nullopt;
}

// The header every node kind starts with: an evaluation expression, two BLs, the matrix row by row
// as BDs, a CMC colour, a BL and a handle.
SolidHistoryNode read_node_header(RecordStreams& streams) {
  BitReader& in = streams.main;
  SolidHistoryNode h;
  h.expr = read_eval_expr(streams);
  h.value_1 = in.read_bit_long();
  h.value_2 = in.read_bit_long();
  for (auto& row : h.matrix.m) {
    for (double& v : row) v = in.read_bit_double();
  }
  h.color = in.read_cmc_colour();
  h.value_3 = in.read_bit_long();
  h.handle = streams.read_handle_reference();
  return h;
}

// Kind must have SolidHistoryNode as a base: the header is assigned into that base part, and the
// kind's own fields are then read by the caller.
template <class Kind>
Kind node(RecordStreams& streams) {
  Kind k;
  static_cast<SolidHistoryNode&>(k) = read_node_header(streams);
  return k;
}

// Major then minor version, both BLs; sweep and extrusion nodes do not read them.
template <class Kind>
void read_versions(RecordStreams& streams, Kind& k) {
  k.major = streams.main.read_bit_long();
  k.minor = streams.main.read_bit_long();
}

std::vector<double> read_double_list(RecordStreams& streams, std::int64_t count) {
  return read_main_list(streams, count, [&] { return streams.main.read_bit_double(); });
}

// The BL count is passed through clamp_entity_count, and the loop also stops once main_bits_remain
// reports nothing left, so a count larger than the data ends early rather than reading past the
// end.
std::vector<EmbeddedEntity> read_embedded_list(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  std::vector<EmbeddedEntity> entities;
  const std::size_t n = clamp_entity_count(streams.main.read_bit_long());
  for (std::size_t i = 0; i < n && main_bits_remain(streams); ++i) {
    // A block of type or size 0 gives none and is dropped.
    if (auto e = read_embedded_entity_block(streams, kind, version)) entities.push_back(std::move(*e));
  }
  return entities;
}

// Each case reads the node header through node<Kind> before its own fields; the header must come
// first in the stream.
EvalGraphNodeData read_node(RecordStreams& streams, std::uint8_t number, StreamReaderKind kind, DwgVersion version) {
  BitReader& in = streams.main;
  switch (number) {
    case AcshBox::kind:
    case AcshWedge::kind: {
      // Box and wedge share one layout; the generic lambda takes the header-filled node by value
      // and returns it with the versions and three BDs added.
      auto read_box = [&](auto k) {
        read_versions(streams, k);
        k.length = in.read_bit_double();
        k.width = in.read_bit_double();
        k.height = in.read_bit_double();
        return k;
      };
      if (number == AcshBox::kind) return read_box(node<AcshBox>(streams));
      return read_box(node<AcshWedge>(streams));
    }
    case AcshSphere::kind: {
      auto k = node<AcshSphere>(streams);
      read_versions(streams, k);
      k.radius = in.read_bit_double();
      return k;
    }
    case AcshCylinder::kind:
    case AcshCone::kind: {
      // Cylinder and cone share one layout: versions, height and three radii as BDs.
      auto read_cone = [&](auto k) {
        read_versions(streams, k);
        k.height = in.read_bit_double();
        k.major_radius = in.read_bit_double();
        k.minor_radius = in.read_bit_double();
        k.x_radius = in.read_bit_double();
        return k;
      };
      if (number == AcshCylinder::kind) return read_cone(node<AcshCylinder>(streams));
      return read_cone(node<AcshCone>(streams));
    }
    case AcshPyramid::kind: {
      auto k = node<AcshPyramid>(streams);
      read_versions(streams, k);
      k.height = in.read_bit_double();
      k.sides = in.read_bit_long();
      k.radius = in.read_bit_double();
      k.top_radius = in.read_bit_double();
      return k;
    }
    case AcshTorus::kind: {
      auto k = node<AcshTorus>(streams);
      read_versions(streams, k);
      k.major_radius = in.read_bit_double();
      k.minor_radius = in.read_bit_double();
      return k;
    }
    case AcshBoolean::kind: {
      auto k = node<AcshBoolean>(streams);
      read_versions(streams, k);
      // The operation is a raw byte, and the two operands are BLs.
      k.operation = in.read_raw_char();
      k.operand_1 = in.read_bit_long();
      k.operand_2 = in.read_bit_long();
      return k;
    }
    case AcshBrep::kind: {
      auto k = node<AcshBrep>(streams);
      read_versions(streams, k);
      // The body's ACIS data, wires, silhouettes and point are moved into the node from the
      // modeler read.
      ModelerData data = read_modeler_geometry(streams, kind, version, false, false);
      k.body = SolidHistoryBody{std::move(data.acis), std::move(data.wires), std::move(data.silhouettes), data.point};
      return k;
    }
    case AcshFillet::kind: {
      auto k = node<AcshFillet>(streams);
      read_versions(streams, k);
      k.value = in.read_bit_long();
      // Edges are a BL count followed by that many BLs; radii_1 follows the same pattern with BDs.
      k.edges = read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
      k.radii_1 = read_double_list(streams, in.read_bit_long());
      // The last list's count comes before the list that precedes it.
      const std::int32_t last_count = in.read_bit_long();
      k.radii_2 = read_double_list(streams, in.read_bit_long());
      k.radii_3 = read_double_list(streams, last_count);
      return k;
    }
    case AcshChamfer::kind: {
      auto k = node<AcshChamfer>(streams);
      read_versions(streams, k);
      k.value = in.read_bit_long();
      k.base_distance = in.read_bit_double();
      k.other_distance = in.read_bit_double();
      k.edges = read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
      k.face = in.read_bit_long();
      return k;
    }
    // No version pair is read for sweep or extrusion; the sweep data follows the header directly.
    case AcshSweep::kind: {
      auto k = node<AcshSweep>(streams);
      k.sweep = read_sweep_data(streams, kind, version);
      return k;
    }
    case AcshExtrusion::kind: {
      auto k = node<AcshExtrusion>(streams);
      k.sweep = read_sweep_data(streams, kind, version);
      return k;
    }
    case AcshLoft::kind: {
      auto k = node<AcshLoft>(streams);
      read_versions(streams, k);
      k.cross_sections = read_embedded_list(streams, kind, version);
      k.guides = read_embedded_list(streams, kind, version);
      return k;
    }
    // When reached from read_solid_history_object, only the revolve kind gets here, since the
    // history kind is handled there and every other table kind has its own case.
    default: {
      auto k = node<AcshRevolve>(streams);
      read_versions(streams, k);
      k.axis_point = in.read_3bd();
      k.direction = in.read_2rd();
      for (double& v : k.values) v = in.read_bit_double();
      k.flag_1 = in.read_bit();
      k.flag_2 = in.read_bit();
      // The profile is optional; it stays empty when read_embedded_entity_block gives none.
      k.profile = read_embedded_entity_block(streams, kind, version);
      return k;
    }
  }
}

}  // namespace

// A BL entity type, then a BL bit count, handed to read_embedded_entity_bits with the main reader.
std::optional<EmbeddedEntity> read_embedded_entity_block(RecordStreams& streams, StreamReaderKind kind,
                                                         DwgVersion version) {
  BitReader& in = streams.main;
  const auto type = static_cast<std::uint32_t>(in.read_bit_long());
  const std::int32_t bits = in.read_bit_long();
  // Negative counts become 0 and large ones are cut to kMaxEmbeddedEntityBits; for example, -5
  // gives 0.
  const std::uint64_t count = std::clamp<std::int64_t>(bits, 0, static_cast<std::int64_t>(kMaxEmbeddedEntityBits));
  return read_embedded_entity_bits(in, type, count, kind, version);
}

// Two BLs, a 3BD direction and the sweep options, then the sweep entity and the path entity as
// embedded blocks, either of which may be empty.
SweepData read_sweep_data(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& in = streams.main;
  SweepData d;
  d.value_1 = in.read_bit_long();
  d.value_2 = in.read_bit_long();
  d.direction = in.read_3bd();
  d.options = read_sweep_options(streams);
  d.sweep_entity = read_embedded_entity_block(streams, kind, version);
  d.path_entity = read_embedded_entity_block(streams, kind, version);
  return d;
}

// Returns nullopt with nothing read when the name is not one of the sixteen table entries.
std::optional<EvalGraphNodeData> read_solid_history_object(RecordStreams& streams, std::string_view dxf_name,
                                                           StreamReaderKind kind, DwgVersion version) {
  const std::optional<std::uint8_t> number = solid_history_kind(dxf_name);
  if (!number) return std::nullopt;
  // The history object has no node header: versions, the owner handle, a BL and two bits are read
  // directly.
  if (*number == AcshHistory::kind) {
    BitReader& in = streams.main;
    AcshHistory h;
    h.major = in.read_bit_long();
    h.minor = in.read_bit_long();
    h.owner = streams.read_handle_reference();
    h.value = in.read_bit_long();
    h.record_history = in.read_bit();
    h.show_history = in.read_bit();
    return h;
  }
  return read_node(streams, *number, kind, version);
}

}  // namespace quillmar
