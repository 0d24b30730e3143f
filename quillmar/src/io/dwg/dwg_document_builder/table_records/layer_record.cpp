/*
 * Decodes LAYER records and removes a trailing " @ " plus digits from their names. AC12 stores
 * four separate flag bits. Later kinds pack frozen, off, frozen-in-new-viewports, locked and plot
 * into bits 0–4 of one bit short, with a line-weight index in bits 5–9.
 */
#include "io/dwg/dwg_document_builder/table_records/layer_record.hpp"

#include <algorithm>

namespace quillmar {

// For example, flags 0x1A0 give (0x1A0 >> 5) & 31 = 13, which is passed to line_weight_code.
LineWeightCode layer_line_weight_code(std::uint16_t flags) { return line_weight_code((flags >> 5) & 31); }

std::string strip_layer_name_suffix(std::string name) {
  constexpr std::string_view kSeparator = " @ ";
  const std::size_t at = name.rfind(kSeparator);
  // "Walls @ 12" becomes "Walls". " @ 3" is kept, since nothing precedes the separator, and "A @
  // 1b" is kept, since the rest is not all digits.
  if (at == std::string::npos || at == 0) return name;
  const std::string_view rest = std::string_view(name).substr(at + kSeparator.size());
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return name;
  }
  name.resize(at);
  return name;
}

LayerRecord read_layer_record(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& main = streams.main;
  LayerRecord r;
  r.handle = streams.own_handle;
  r.name_as_read = streams.read_text();
  r.xref_dependent = main.read_table_entry_xref_flags(kind).xref_dependent;
  if (kind == StreamReaderKind::AC12) {
    r.frozen = main.read_bit();
    r.off = main.read_bit();
    r.frozen_in_new_viewports = main.read_bit();
    r.locked = main.read_bit();
  } else {
    const std::uint16_t flags = main.read_bit_short();
    r.frozen = (flags & 1) != 0;
    r.off = (flags & 2) != 0;
    r.frozen_in_new_viewports = (flags & 4) != 0;
    r.locked = (flags & 8) != 0;
    r.plot = (flags & 16) != 0;
    r.line_weight = layer_line_weight_code(flags);
  }
  r.color = read_cmc(streams);
  r.xref_block_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC15) r.plot_style_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC21) r.material_handle = streams.read_handle_reference();
  r.linetype_handle = streams.read_handle_reference();
  // Gated on the DwgVersion, not the reader kind.
  if (version >= DwgVersion::AC1027) r.extra_handle = streams.read_handle_reference();
  // The suffix is removed only after reading; name_as_read keeps the text as stored.
  r.name = strip_layer_name_suffix(r.name_as_read);
  return r;
}

}  // namespace quillmar
