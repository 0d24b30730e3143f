/*
 * Decodes one STYLE table record into a TextStyleRecord. The name and font strings come through
 * the record's text reading and the flags and numbers from the main bit stream, both in this fixed
 * order. The xref block handle is read last.
 */
#include "io/dwg/dwg_document_builder/table_records/text_style_record.hpp"

namespace quillmar {

TextStyleRecord read_text_style_record(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  TextStyleRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  // Of the version-dependent xref flags, only the dependent bit is kept.
  r.xref_dependent = main.read_table_entry_xref_flags(kind).xref_dependent;
  r.vertical = main.read_bit();
  r.is_shape_file = main.read_bit();
  r.fixed_height = main.read_bit_double();
  r.width_factor = main.read_bit_double();
  r.oblique_angle = main.read_bit_double();
  r.generation = main.read_raw_char();
  r.last_height = main.read_bit_double();
  r.font_name = streams.read_text();
  r.big_font_name = streams.read_text();
  r.xref_block_handle = streams.read_handle_reference();
  return r;
}

}  // namespace quillmar
