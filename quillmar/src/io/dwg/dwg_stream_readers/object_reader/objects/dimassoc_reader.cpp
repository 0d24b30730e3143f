/*
 * Reads DIMASSOC records and the two persistent sub-entity managers from the main stream. The
 * associativity bits of a DIMASSOC choose which slots hold chains of point references. Each
 * reference's trailing bit says whether another follows, and one cap applies over all slots. The
 * managers read fixed longs, counted id lists, and tails sized by the record bits left.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dimassoc_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"

namespace quillmar {

namespace {

std::vector<std::string> read_texts(RecordStreams& streams) {
  return read_main_list(streams, streams.main.read_bit_long(), [&] { return streams.read_text(); });
}

std::vector<std::int32_t> read_longs(RecordStreams& streams) {
  BitReader& in = streams.main;
  return read_main_list(streams, in.read_bit_long(), [&] { return in.read_bit_long(); });
}

}  // namespace

AssocPointRef read_assoc_point_ref(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocPointRef r;
  r.class_name = streams.read_text();
  r.osnap_type = in.read_raw_char();
  r.main_objects = read_assoc_handle_list(streams, in.read_bit_long());
  // With osnap type 0 the reference holds only its class name, type and main objects before the
  // has-next bit.
  if (r.osnap_type != 0) {
    r.value_1 = in.read_bit_long();
    r.value_2 = in.read_bit_long();
    r.names_1 = read_texts(streams);
    for (double& v : r.values) v = in.read_bit_double();
    // The second half belongs to the intersection snaps alone (the drawings' other snaps end
    // their reference after the four values).
    if (r.osnap_type == 6 || r.osnap_type == 11) {
      r.intersect_objects = read_assoc_handle_list(streams, in.read_bit_long());
      r.value_3 = in.read_bit_long();
      r.value_4 = in.read_bit_long();
      r.names_2 = read_texts(streams);
    }
  }
  r.has_next = in.read_bit();
  return r;
}

DimAssoc read_dimassoc(RecordStreams& streams) {
  BitReader& in = streams.main;
  DimAssoc d;
  d.associativity = in.read_bit_long();
  d.trans_space = in.read_bit() ? 1 : 0;
  d.rotated_type = in.read_raw_char();
  d.dimension = streams.read_handle_reference();
  int read = 0;
  for (std::size_t slot = 0; slot < d.slots.size(); ++slot) {
    // Bit n of associativity marks slot n in use; for example, associativity 5 fills slots 0 and
    // 2.
    if ((d.associativity & (1 << slot)) == 0) continue;
    bool next = true;
    // The counter is shared across slots: once six references are read, later slots stay empty
    // even if the last reference claims a successor.
    while (next && read < kMaxDimAssocPointRefs) {
      d.slots[slot].push_back(read_assoc_point_ref(streams));
      ++read;
      next = d.slots[slot].back().has_next;
    }
  }
  return d;
}

PersSubentMgr read_pers_subent_manager(RecordStreams& streams) {
  BitReader& in = streams.main;
  PersSubentMgr m;
  for (std::int32_t& v : m.values) v = in.read_bit_long();
  m.ids = read_longs(streams);
  // The extra id list is read only when at least one bit of record data remains.
  if (main_data_bits_left(streams) >= 1) m.extra_ids = read_longs(streams);
  return m;
}

AssocPersSubentManager read_assoc_pers_subent_manager(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocPersSubentManager m;
  for (std::int32_t& v : m.values) v = in.read_bit_long();
  m.ids = read_longs(streams);
  m.value_5 = in.read_bit_long();
  while (main_data_bits_left(streams) >= 2) m.tail_ids.push_back(in.read_bit_long());
  m.flag = in.read_bit();
  return m;
}

}  // namespace quillmar
