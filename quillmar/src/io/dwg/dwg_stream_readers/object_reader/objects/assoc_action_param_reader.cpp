/*
 * Decodes the parameter parts of associative actions that the assoc dispatch builds on. A common
 * head is wrapped by a single-dependency part and by a compound part. The edge, ASM-body and
 * view-rep hatch manager parameters are layered on those parts. Each reader takes the main bit
 * stream in a fixed order, so every wrapping reader calls its inner reader before reading its own
 * fields.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_param_reader.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"

namespace quillmar {

AssocParamPart read_assoc_action_param_common(RecordStreams& streams, DwgVersion version) {
  AssocParamPart p;
  p.class_version = static_cast<std::int16_t>(streams.main.read_bit_short());
  // The BL exists only from AC1027. Older drawings leave value_1 at its default and go straight on
  // to the name.
  if (version >= DwgVersion::AC1027) p.value_1 = streams.main.read_bit_long();
  p.name = streams.read_text();
  return p;
}

AssocSingleDependencyParam read_assoc_single_dependency_param(RecordStreams& streams, DwgVersion version) {
  AssocSingleDependencyParam p;
  p.param = read_assoc_action_param_common(streams, version);
  // Fields that follow the common head: BL, dependency handle, BL.
  p.value_2 = streams.main.read_bit_long();
  p.dependency = streams.read_handle_reference();
  p.value_3 = streams.main.read_bit_long();
  return p;
}

AssocCompoundParam read_assoc_compound_param(RecordStreams& streams, DwgVersion version, bool is_point_ref) {
  BitReader& in = streams.main;
  AssocCompoundParam p;
  p.param = read_assoc_action_param_common(streams, version);
  p.value_2 = static_cast<std::int16_t>(in.read_bit_short());
  p.value_3 = static_cast<std::int16_t>(in.read_bit_short());
  // The handle count BL is read just before its handles.
  p.params = read_assoc_handle_list(streams, in.read_bit_long());
  // Only point-ref parameters, osnap and plain point-ref, pass true and read this tail; the other
  // compound users stop after the handle list.
  if (is_point_ref) {
    p.value_4 = static_cast<std::int16_t>(in.read_bit_short());
    p.count_2 = in.read_bit_long();
    p.handle_1 = streams.read_handle_reference();
    // A zero count_2 ends the tail after handle_1. Any other value, including a negative one,
    // reads two more handles with a BL between them.
    if (p.count_2 != 0) {
      p.handle_2 = streams.read_handle_reference();
      p.value_5 = in.read_bit_long();
      p.handle_3 = streams.read_handle_reference();
    }
  }
  return p;
}

// Example: code 42 maps to 5 and code 12 maps to 0. An unlisted code is therefore not an error
// here; it simply reads as kind 0.
std::uint8_t edge_curve_kind(std::int32_t code) {
  switch (code) {
    case 11: return 1;
    case 17: return 2;
    case 19: return 3;
    case 23: return 4;
    case 42: return 5;
    case 27: return 6;
    default: return 0;
  }
}

AssocEdgeActionParam read_assoc_edge_action_param(RecordStreams& streams, DwgVersion version) {
  AssocEdgeActionParam p;
  p.param = read_assoc_single_dependency_param(streams, version);
  p.handle = streams.read_handle_reference();
  p.flag = streams.main.read_bit();
  // The BL code is stored only through its mapped kind, so the raw code itself is not kept.
  p.curve_kind = edge_curve_kind(streams.main.read_bit_long());
  return p;
}

AssocAsmBodyActionParam read_assoc_asm_body_action_param(RecordStreams& streams, StreamReaderKind kind,
                                                         DwgVersion version) {
  AssocAsmBodyActionParam p;
  p.param = read_assoc_single_dependency_param(streams, version);
  // The shared modeler-geometry reader consumes the geometry. Its version decides below whether a
  // trailing handle follows.
  ModelerData data = read_modeler_geometry(streams, kind, version, false, false);
  p.format_version = data.version;
  // The ACIS, wire and silhouette parts are moved out of the temporary data, and the point is
  // copied.
  p.body = SolidHistoryBody{std::move(data.acis), std::move(data.wires), std::move(data.silhouettes), data.point};
  // Format version 2 or higher adds a handle; for lower versions the handle stays at its default.
  if (p.format_version >= 2) p.handle = streams.read_handle_reference();
  return p;
}

AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  AssocViewRepHatchManager m;
  // Reads the compound part without the point-ref tail, then adds a BS.
  m.param = read_assoc_compound_param(streams, version, false);
  m.value = static_cast<std::int16_t>(in.read_bit_short());
  // The count BL comes right after the BS value. Each entry is two BLL, a BL, then a handle.
  m.entries = read_main_list(streams, in.read_bit_long(), [&] {
    ViewRepHatchEntry e;
    e.value_1 = in.read_bit_long_long();
    e.value_2 = in.read_bit_long_long();
    e.value_3 = in.read_bit_long();
    e.handle = streams.read_handle_reference();
    return e;
  });
  return m;
}

}  // namespace quillmar
