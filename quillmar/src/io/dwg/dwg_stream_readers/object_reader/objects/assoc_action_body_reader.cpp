/*
 * Decodes the bodies of associative actions from a record's streams: annotation, surface, array,
 * array-modify and view-rep bodies, the array parameters and the dimension dependency body. Each
 * reader takes its fixed fields from the main bit stream in a set order. Handles come through the
 * streams' handle reader and text through read_text, so moving or adding one read shifts every
 * later field. Surface and array bodies share read_assoc_counted_part, which reads nothing from
 * AC1027 on. The array-modify body reads a whole array body before its own fields. Every list
 * takes its count from a BL read just before it and is read through read_main_list.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_body_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"

namespace quillmar {

namespace {

// Fills the sixteen doubles in storage order, one BD each; nothing here reorders rows or columns,
// so callers get the array exactly as stored.
std::array<double, 16> read_matrix(BitReader& in) {
  std::array<double, 16> m{};
  for (double& v : m) v = in.read_bit_double();
  return m;
}

}  // namespace

AssocAnnotationActionBody read_assoc_annotation_action_body(RecordStreams& streams, StreamReaderKind,
                                                            DwgVersion version, AnnotationBodyKind body_kind) {
  BitReader& in = streams.main;
  AssocAnnotationActionBody b;
  b.kind = body_kind;
  // The restore-entity-state body is only two BL and a handle. It returns before the
  // version-dependent start and the kind's value, so none of those fields are set for this kind.
  if (body_kind == AnnotationBodyKind::RestoreEntityState) {
    b.value_1 = in.read_bit_long();
    b.value_2 = in.read_bit_long();
    b.entity = streams.read_handle_reference();
    return b;
  }
  // The start follows the version code, like the body part (the drawings of R2010 hold the
  // older form).
  if (version < DwgVersion::AC1027) {
    b.body_version_long = in.read_bit_long();
    b.part = read_assoc_counted_part(streams, version);
  } else {
    b.body_version_short = in.read_bit_short();
    b.body_value = in.read_bit_long();
    b.body_handle = streams.read_handle_reference();
  }
  // Two kinds store their value as a BS. The cast to int16 keeps a negative short negative once it
  // is widened into value. Every other kind, MLeader and the remaining dimensions included, reads
  // a BL here.
  const bool short_value =
      body_kind == AnnotationBodyKind::ThreePointAngularDim || body_kind == AnnotationBodyKind::RotatedDim;
  b.value = short_value ? static_cast<std::int16_t>(in.read_bit_short()) : in.read_bit_long();
  switch (body_kind) {
    case AnnotationBodyKind::MLeader:
      // The count BL is read before the list. Each entry reads its BL into a local first, so the
      // main-stream value is taken before the handle reference, and then the two are paired.
      b.items = read_main_list(streams, in.read_bit_long(), [&] {
        const std::int32_t value = in.read_bit_long();
        return std::pair<Handle, std::int32_t>{streams.read_handle_reference(), value};
      });
      break;
    case AnnotationBodyKind::ThreePointAngularDim:
      // Fills every slot of handles, whereas the default branch below sets only the first two.
      for (Handle& h : b.handles) h = streams.read_handle_reference();
      break;
    default:
      // Aligned, ordinate and rotated dimensions take this branch; restore-entity-state has
      // already returned above.
      b.handles[0] = streams.read_handle_reference();
      b.handles[1] = streams.read_handle_reference();
      break;
  }
  return b;
}

AssocSurfaceActionBody read_assoc_surface_action_body(RecordStreams& streams, DwgVersion version,
                                                      SurfaceBodyKind body_kind) {
  BitReader& in = streams.main;
  AssocSurfaceActionBody b;
  b.kind = body_kind;
  // Every surface kind shares the fields up to value_4. On AC1027 and later the counted part reads
  // nothing and stays at its default.
  b.class_version = in.read_bit_long();
  b.part = read_assoc_counted_part(streams, version);
  b.value_1 = in.read_bit_long();
  b.surface = streams.read_handle_reference();
  b.flag_1 = in.read_bit();
  b.value_2 = in.read_bit_long();
  b.flag_2 = in.read_bit();
  b.value_3 = static_cast<std::int16_t>(in.read_bit_short());
  b.value_4 = in.read_bit_long();
  using K = SurfaceBodyKind;
  // These four kinds end after the shared fields and never read value_5.
  if (body_kind == K::Network || body_kind == K::Patch || body_kind == K::EdgeChamfer || body_kind == K::EdgeFillet) {
    return b;
  }
  // Kinds with no case below stop right after value_5 through the default branch.
  b.value_5 = in.read_bit_long();
  switch (body_kind) {
    case K::Extend: b.byte_1 = in.read_raw_char(); break;
    case K::Offset: b.flags.push_back(in.read_bit()); break;
    case K::Trim:
      b.flags.push_back(in.read_bit());
      b.flags.push_back(in.read_bit());
      b.double_1 = in.read_bit_double();
      break;
    case K::Blend:
      // Blend leaves five entries in flags, pushed in stream order: three bits, then short_1
      // between, two more bits, then short_2.
      for (int i = 0; i < 3; ++i) b.flags.push_back(in.read_bit());
      b.short_1 = static_cast<std::int16_t>(in.read_bit_short());
      b.flags.push_back(in.read_bit());
      b.flags.push_back(in.read_bit());
      b.short_2 = static_cast<std::int16_t>(in.read_bit_short());
      break;
    case K::Fillet:
      b.short_1 = static_cast<std::int16_t>(in.read_bit_short());
      // Fillet's two points are raw 2D doubles rather than bit-coded values.
      b.point_1 = in.read_2rd();
      b.point_2 = in.read_2rd();
      break;
    default: break;
  }
  return b;
}

// Also read nested as the start of the array-modify body, so a change here changes both layouts.
AssocArrayActionBody read_assoc_array_action_body(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  AssocArrayActionBody b;
  b.class_version = in.read_bit_long();
  b.part = read_assoc_counted_part(streams, version);
  b.value_1 = in.read_bit_long();
  b.name = streams.read_text();
  // The 16-BD matrix is this body's last read.
  b.matrix = read_matrix(in);
  return b;
}

AssocArrayModifyActionBody read_assoc_array_modify_action_body(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  AssocArrayModifyActionBody b;
  b.body = read_assoc_array_action_body(streams, version);
  b.value_2 = static_cast<std::int16_t>(in.read_bit_short());
  // Each entry is three BL. Braced initialisation evaluates left to right, so the triple keeps the
  // stream order.
  b.items = read_main_list(streams, in.read_bit_long(), [&] {
    return std::array<std::int32_t, 3>{in.read_bit_long(), in.read_bit_long(), in.read_bit_long()};
  });
  return b;
}

AssocArrayParameters read_assoc_array_parameters(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocArrayParameters p;
  p.class_version = in.read_bit_long();
  // The item count comes before the name in the stream. It is held in a local so that the list is
  // read only after the text.
  const std::int32_t count = in.read_bit_long();
  p.name = streams.read_text();
  p.items = read_main_list(streams, count, [&] {
    ArrayItem item;
    for (std::int32_t& v : item.values) v = in.read_bit_long();
    item.flags = in.read_bit_long();
    item.matrix = read_matrix(in);
    // Flag bits choose the optional parts: 0x2 adds a second matrix and 0x10 adds a handle. For
    // flags 0x12 both are read, the matrix first; for 0 the item ends after the first matrix.
    if (item.flags & 0x2) item.second_matrix = read_matrix(in);
    if (item.flags & 0x10) item.handle = streams.read_handle_reference();
    return item;
  });
  // The fixed tail follows the whole list, so it is read only after every item has been consumed.
  for (std::int32_t& v : p.tail) v = in.read_bit_long();
  return p;
}

AssocViewRepActionBody read_assoc_view_rep_action_body(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocViewRepActionBody b;
  // A plain fixed sequence of BL, BS, handle, BL and BD, with no version or kind branches.
  b.value_1 = in.read_bit_long();
  b.value_2 = static_cast<std::int16_t>(in.read_bit_short());
  b.handle = streams.read_handle_reference();
  b.value_3 = in.read_bit_long();
  b.value_4 = in.read_bit_double();
  return b;
}

AssocDimDependencyBody read_assoc_dim_dependency_body(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocDimDependencyBody b;
  // Two BS, the text, then one more BS; the BS values go through int16 so that negatives survive.
  b.value_1 = static_cast<std::int16_t>(in.read_bit_short());
  b.value_2 = static_cast<std::int16_t>(in.read_bit_short());
  b.text = streams.read_text();
  b.value_3 = static_cast<std::int16_t>(in.read_bit_short());
  return b;
}

}  // namespace quillmar
