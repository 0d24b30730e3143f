/*
 * Reads an APPID record: own handle, name, xref flags (discarded), one raw byte, then the xref
 * block handle reference.
 */
#include "io/dwg/dwg_document_builder/table_records/appid_record.hpp"

namespace quillmar {

AppIdRecord read_appid_record(RecordStreams& streams, StreamReaderKind kind) {
  AppIdRecord r;
  r.handle = streams.own_handle;
  r.name = streams.read_text();
  (void)streams.main.read_table_entry_xref_flags(kind);
  r.extra_byte = streams.main.read_raw_char();
  r.xref_block_handle = streams.read_handle_reference();
  return r;
}

}  // namespace quillmar
