/*
 * Reads an MLINESTYLE record into its style values and its raw elements, and names the elements'
 * linetypes in a separate step once name lookups exist. read_mline_style reads texts through the
 * record's text reader and numbers from the main stream. It keeps each element's linetype
 * reference as stored. convert_mline_style_elements then maps each element, in order, to an
 * MLineStyleElement with a linetype name, carrying offset and colour over unchanged.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/mline_style_reader.hpp"

namespace quillmar {

MLineStyleRecord read_mline_style(RecordStreams& streams, DwgVersion version) {
  BitReader& main = streams.main;
  MLineStyleRecord record;
  MLineStyle& style = record.style;
  style.name = streams.read_text();
  style.description = streams.read_text();
  style.flags = main.read_bit_short();
  style.fill_color = read_cmc(streams);
  style.start_angle = main.read_bit_double();
  style.end_angle = main.read_bit_double();
  // The count is one raw byte, so at most 255 elements; a count of 0 reads nothing after it.
  const std::uint8_t count = main.read_raw_char();
  record.elements.reserve(count);
  for (std::uint8_t i = 0; i < count; ++i) {
    MLineStyleElementRecord element;
    element.offset = main.read_bit_double();
    element.color = read_cmc(streams);
    // From AC1032 the linetype is a handle reference; before that it is a BS index, and the other
    // field keeps its default of 0.
    if (version >= DwgVersion::AC1032) {
      element.linetype_handle = streams.read_handle_reference();
    } else {
      element.linetype_index = main.read_bit_short();
    }
    record.elements.push_back(element);
  }
  return record;
}

namespace {

// The index that means by layer; it yields "ByLayer", spelled unlike the "BYLAYER" fallback.
constexpr std::uint16_t kByLayerIndex = 32767;

std::string linetype_name(const MLineStyleElementRecord& element, DwgVersion version, const NameLookups& names) {
  if (version >= DwgVersion::AC1032) {
    const auto it = names.linetype_names.find(element.linetype_handle);
    return it != names.linetype_names.end() ? it->second : "BYLAYER";
  }
  if (element.linetype_index == kByLayerIndex) return "ByLayer";
  // An index past the list's end, such as 3 in a list of three or 0xFFFF, falls back to "BYLAYER".
  // An empty entry inside the list is returned empty.
  if (element.linetype_index < names.linetype_list.size()) return names.linetype_list[element.linetype_index];
  return "BYLAYER";
}

}  // namespace

std::vector<MLineStyleElement> convert_mline_style_elements(const std::vector<MLineStyleElementRecord>& elements,
                                                            DwgVersion version, const NameLookups& names) {
  std::vector<MLineStyleElement> converted;
  converted.reserve(elements.size());
  for (const MLineStyleElementRecord& element : elements) {
    converted.push_back({linetype_name(element, version, names), element.offset, element.color});
  }
  return converted;
}

}  // namespace quillmar
