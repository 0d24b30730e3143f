#pragma once
// Reader of MLINESTYLE objects (type 73) and the naming of their elements' linetypes.

#include <cstdint>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/mline_style.hpp"

namespace quillmar {

// One element as stored: its linetype is an index into the linetype list before R2018 and a
// handle from R2018.
struct MLineStyleElementRecord {
  double offset = 0.0;
  Color color;
  std::uint16_t linetype_index = 0;
  Handle linetype_handle = 0;
};

struct MLineStyleRecord {
  MLineStyle style;  // everything but the elements
  std::vector<MLineStyleElementRecord> elements;
};

// Name, description, flag word, fill colour, start and end angle, then an RC count of elements.
MLineStyleRecord read_mline_style(RecordStreams& streams, DwgVersion version);

// The elements with linetype names: before R2018 index 32767 is "ByLayer", an index into
// `names.linetype_list` its name and any other index "BYLAYER"; from R2018 the handle's name in
// `names.linetype_names`, "BYLAYER" when it has none.
std::vector<MLineStyleElement> convert_mline_style_elements(const std::vector<MLineStyleElementRecord>& elements,
                                                            DwgVersion version, const NameLookups& names);

}  // namespace quillmar
