#pragma once
// LAYER records (type 51).

#include <optional>
#include <string>
#include <string_view>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct LayerRecord {
  Handle handle = 0;
  std::string name;  // after `strip_layer_name_suffix`
  std::string name_as_read;
  bool xref_dependent = false;
  bool frozen = false;
  // The second flag (value 2 from R2000). Drawings set it for layers that are off and leave
  // it clear for layers that are on.
  bool off = false;
  bool frozen_in_new_viewports = false;
  bool locked = false;
  bool plot = false;               // false in R13-R14 records
  // R13-R14 records have no line weight: Default, as the same layer saved as R2000 states.
  LineWeightCode line_weight = -3;
  Color color;
  Handle xref_block_handle = 0;
  std::optional<Handle> plot_style_handle;  // R2000+
  std::optional<Handle> material_handle;    // R2007+
  Handle linetype_handle = 0;
  std::optional<Handle> extra_handle;       // R2013+
};

LayerRecord read_layer_record(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

// The line-weight code of index (flags >> 5) & 31 of an R2000+ layer's flags.
LineWeightCode layer_line_weight_code(std::uint16_t flags);

// A name ending in " @ " and digits loses that ending (from the last " @ " on), when text
// remains before it; any other name is kept as read.
std::string strip_layer_name_suffix(std::string name);

}  // namespace quillmar
