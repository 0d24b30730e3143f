#pragma once
// DIMSTYLE records (type 69).

#include <cstdint>
#include <optional>

#include "document/entries/dim_style.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct DimStyleRecord {
  // Name, handle and the dimension variables as read, over `dim_style_record_defaults`
  // wherever the file's version does not store a variable. Its referenced-record fields stay
  // empty here: the handles below are what the record holds.
  DimStyle values;
  TableEntryXrefFlags xref_flags;
  std::uint16_t dimfit = 0;   // R13-R14 only
  std::uint16_t dimunit = 2;  // R13-R14 only
  Handle xref_block_handle = 0;
  Handle text_style_handle = 0;              // DIMTXSTY
  std::optional<Handle> leader_block_handle;  // DIMLDRBLK, R2000+
  std::optional<Handle> arrow_block_handle;   // DIMBLK, R2000+
  std::optional<Handle> arrow_block_1_handle;  // DIMBLK1, R2000+
  std::optional<Handle> arrow_block_2_handle;  // DIMBLK2, R2000+
  Handle linetype_handle = 0;                  // DIMLTYPE, R2007+
  Handle extension_line_1_linetype_handle = 0;  // DIMLTEX1, R2007+
  Handle extension_line_2_linetype_handle = 0;  // DIMLTEX2, R2007+
};

// The variables a DIMSTYLE record starts from.
DimStyle dim_style_record_defaults();

DimStyleRecord read_dimstyle_record(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
