// View-representation objects: "ACDBVIEWREP" with its components and curve geometry, and the
// small kinds around it.

#include <algorithm>

#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// Cap passed to every read_items call in this file: NURBS lists, component members, components and
// named lists.
constexpr std::size_t kCap = 100000;

// Fills every element of the array in order from the main stream, so the array size N alone fixes
// how many BL values are read.
template <std::size_t N>
void read_bit_longs(BitReader& main, std::array<std::int32_t, N>& values) {
  for (std::int32_t& value : values) value = main.read_bit_long();
}

// Same as read_bit_longs but for BD values; used for arc and line values and for the 4 by 4 style
// matrices.
template <std::size_t N>
void read_bit_doubles(BitReader& main, std::array<double, N>& values) {
  for (double& value : values) value = main.read_bit_double();
}

// A BL count, two further BL, then the items.
template <class T, class ReadItem>
ViewRepNurbsList<T> read_nurbs_list(RecordStreams& streams, ReadItem&& read_item) {
  BitReader& main = streams.main;
  ViewRepNurbsList<T> list;
  // The count comes first in the stream but is only used after the two further BL values have been
  // read, because the items follow them.
  const std::int32_t count = main.read_bit_long();
  list.value_1 = main.read_bit_long();
  list.value_2 = main.read_bit_long();
  list.items = read_items<T>(streams, count, kCap, ItemStart::Main, read_item);
  return list;
}

// The leading BL code selects the geometry kind. Code 11 is an arc, 19 and 23 are lines and 42 is
// a NURBS curve. Any other code reads nothing more and yields an empty monostate, so the
// component's next flag is read straight after the code.
ViewRepCurve read_curve(RecordStreams& streams) {
  BitReader& main = streams.main;
  const std::int32_t code = main.read_bit_long();
  switch (code) {
    case 11: {
      ViewRepArc arc;
      read_bit_doubles(main, arc.values);
      return arc;
    }
    case 19:
    case 23: {
      ViewRepLine line;
      // The line keeps which of its two codes it came with, since both codes share one layout.
      line.code = code;
      read_bit_doubles(main, line.values);
      return line;
    }
    case 42: {
      ViewRepNurbs nurbs;
      // NURBS layout: two flags, a BS degree narrowed to 16 bits and one BD. Then come three lists
      // in read_nurbs_list form, in this order: knots, weights, then control points as 3BD.
      nurbs.flag_a = main.read_bit();
      nurbs.flag_b = main.read_bit();
      nurbs.degree = static_cast<std::int16_t>(main.read_bit_short());
      nurbs.value = main.read_bit_double();
      nurbs.knots = read_nurbs_list<double>(streams, [&] { return main.read_bit_double(); });
      nurbs.weights = read_nurbs_list<double>(streams, [&] { return main.read_bit_double(); });
      nurbs.control_points = read_nurbs_list<Vector3D>(streams, [&] { return main.read_3bd(); });
      return nurbs;
    }
    default: return std::monostate{};
  }
}

// A component is two BL values and a counted member list. Each member takes its handle from
// read_handle_reference and its flag from main. After the list come a BL, a flag, one curve and a
// last flag.
ViewRepComponent read_component(RecordStreams& streams) {
  BitReader& main = streams.main;
  ViewRepComponent component;
  component.value_1 = main.read_bit_long();
  component.value_2 = main.read_bit_long();
  // The member count is read from main as an argument, before read_items starts, so it precedes
  // the members in the stream.
  component.members = read_items<ViewRepMember>(streams, main.read_bit_long(), kCap, ItemStart::Handles, [&] {
    ViewRepMember member;
    member.handle = streams.read_handle_reference();
    member.flag = main.read_bit();
    return member;
  });
  component.value_3 = main.read_bit_long();
  component.flag_1 = main.read_bit();
  component.geometry = read_curve(streams);
  component.flag_2 = main.read_bit();
  return component;
}

}  // namespace

// A BL, two BS values narrowed to 16 bits, then eight raw bytes ORed into raw with byte i shifted
// left by 8*i. For example, a first byte 0x01 and a second byte 0x02 land as 0x0201 in the low
// bits.
ViewRepSourcePart read_view_rep_source_part(RecordStreams& streams) {
  BitReader& main = streams.main;
  ViewRepSourcePart part;
  part.value_a = main.read_bit_long();
  part.value_b = static_cast<std::int16_t>(main.read_bit_short());
  part.value_c = static_cast<std::int16_t>(main.read_bit_short());
  for (unsigned i = 0; i < 8; ++i) part.raw |= std::uint64_t{main.read_raw_char()} << (8 * i);
  return part;
}

// The order of these reads is the record layout. Texts come through read_text, handles through
// read_handle_reference, and everything else from main. Moving any step shifts every value after
// it.
ViewRep read_view_rep(RecordStreams& streams) {
  BitReader& main = streams.main;
  ViewRep rep;
  read_bit_longs(main, rep.ints_a);
  rep.name_a = streams.read_text();
  read_bit_longs(main, rep.ints_b);
  rep.name_b = streams.read_text();
  rep.id_a = main.read_bit_long_long();
  rep.flag_a = main.read_bit();
  rep.int_c = main.read_bit_long();
  rep.id_b = main.read_bit_long_long();
  rep.source = read_view_rep_source_part(streams);
  rep.byte_a = main.read_raw_char();
  read_bit_doubles(main, rep.matrix);
  rep.int_d = main.read_bit_long();
  rep.id_c = main.read_bit_long_long();
  rep.int_e = main.read_bit_long();
  rep.int_f = main.read_bit_long();
  // The component count is read as an argument before read_items, so it sits directly before the
  // first component.
  rep.components = read_items<ViewRepComponent>(streams, main.read_bit_long(), kCap, ItemStart::Main,
                                                [&] { return read_component(streams); });
  // Fills each element of the fixed handles_a array in order.
  for (Handle& handle : rep.handles_a) handle = streams.read_handle_reference();
  rep.point = main.read_2rd();
  rep.value_a = main.read_bit_double();
  rep.handle_b = streams.read_handle_reference();
  rep.flag_b = main.read_bit();
  rep.short_a = static_cast<std::int16_t>(main.read_bit_short());
  rep.handle_c = streams.read_handle_reference();
  rep.handle_d = streams.read_handle_reference();
  rep.named_lists = read_items<ViewRepNamedList>(streams, main.read_bit_long(), kCap, ItemStart::Text, [&] {
    ViewRepNamedList list;
    list.name = streams.read_text();
    // The count is narrowed to 16 bits. A negative count is clamped to 0 before the extra handle
    // is added, so -2 reads 1 handle and 3 reads 4.
    const auto count = static_cast<std::int16_t>(main.read_bit_short());
    // A named list holds one handle more than its count says.
    list.handles = read_handles(streams, static_cast<std::size_t>(std::max<std::int16_t>(count, 0)) + 1);
    return list;
  });
  // This BL works only as a presence marker: any nonzero value means one handle follows. The value
  // itself is not kept.
  if (main.read_bit_long() != 0) rep.optional_handle = streams.read_handle_reference();
  rep.flag_c = main.read_bit();
  rep.handle_e = streams.read_handle_reference();
  rep.tail_int_1 = main.read_bit_long();
  rep.tail_int_2 = main.read_bit_long();
  rep.tail_id_1 = main.read_bit_long_long();
  rep.tail_int_3 = main.read_bit_long();
  rep.tail_int_4 = main.read_bit_long();
  rep.tail_id_2 = main.read_bit_long_long();
  // A set bit means a block follows: its name, a BL and a counted handle list. A clear bit leaves
  // optional_block untouched.
  if (main.read_bit()) {
    ViewRepBlock block;
    block.name = streams.read_text();
    block.value = main.read_bit_long();
    block.handles = read_counted_handles(streams);
    rep.optional_block = std::move(block);
  }
  rep.handle_f = streams.read_handle_reference();
  return rep;
}

// A flag, the fixed BL array and the matrix, then two BL values. After that come handles
// interleaved with a source part and two further BL values, read in exactly this order.
ViewRepModelSpaceSource read_view_rep_model_space_source(RecordStreams& streams) {
  BitReader& main = streams.main;
  ViewRepModelSpaceSource source;
  source.flag = main.read_bit();
  read_bit_longs(main, source.ints);
  read_bit_doubles(main, source.matrix);
  source.value_1 = main.read_bit_long();
  source.value_2 = main.read_bit_long();
  source.handle_1 = streams.read_handle_reference();
  source.source = read_view_rep_source_part(streams);
  source.handle_2 = streams.read_handle_reference();
  source.handle_3 = streams.read_handle_reference();
  source.value_3 = main.read_bit_long();
  source.value_4 = main.read_bit_long();
  source.handle_4 = streams.read_handle_reference();
  return source;
}

// Flag, source handle, then a BL.
ViewRepSourceMgr read_view_rep_source_mgr(RecordStreams& streams) {
  ViewRepSourceMgr manager;
  manager.flag = streams.main.read_bit();
  manager.source = streams.read_handle_reference();
  manager.value = streams.main.read_bit_long();
  return manager;
}

// Just the fixed BL array.
ViewRepStandard read_view_rep_standard(RecordStreams& streams) {
  ViewRepStandard standard;
  read_bit_longs(streams.main, standard.values);
  return standard;
}

// Reads each vector of the fixed array as a 3BD.
ViewRepOrientation read_view_rep_orientation(RecordStreams& streams) {
  ViewRepOrientation orientation;
  for (Vector3D& vector : orientation.vectors) vector = streams.main.read_3bd();
  return orientation;
}

// BL, BD, BL, BL in that order.
ViewRepSectionDefinition read_view_rep_section_definition(RecordStreams& streams) {
  BitReader& main = streams.main;
  ViewRepSectionDefinition definition;
  definition.value_1 = main.read_bit_long();
  definition.value_2 = main.read_bit_double();
  definition.value_3 = main.read_bit_long();
  definition.value_4 = main.read_bit_long();
  return definition;
}

// Class version BL, then a handle list whose length is stored in the record.
SyModelSpaceViewSelSet read_sy_model_space_view_sel_set(RecordStreams& streams) {
  SyModelSpaceViewSelSet set;
  set.class_version = streams.main.read_bit_long();
  set.handles = read_counted_handles(streams);
  return set;
}

}  // namespace quillmar
