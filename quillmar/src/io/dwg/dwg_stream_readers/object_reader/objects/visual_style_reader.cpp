/*
 * Reads a VISUALSTYLE object: a description, a type, then properties driven by code strings, one
 * letter per property, each letter picking how read_value reads it. With any reader kind other
 * than AC24, bare values are read in two runs around the three short and three long settings, and
 * every property gets flags 1. With AC24, internal flags and a flag come first, then each value
 * followed by its own BS flags. That is 28 properties, plus 30 more from AC1027. The settings are
 * then taken back from properties 1 to 3 and 4, 8 and 9 whenever those hold Ints.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/visual_style_reader.hpp"

#include <optional>
#include <string_view>

namespace quillmar {

namespace {

// The codes of a run of properties, one letter each: S BS, L BL, R RC (kept as Int), D BD,
// B B, C CMC, T TV.
constexpr std::string_view kBefore2010First = "DDC";                     // properties 1 to 3
// 3 plus these 21 give the 24 pre-R2010 properties.
constexpr std::string_view kBefore2010Rest = "CCLDLCDSSLCSRSBSSLLLD";    // properties 4 to 24
constexpr std::string_view kFrom2010 = "LLLLDDCLLCCLLDLCDLLLCLLLBLDL";  // properties 1 to 28
constexpr std::string_view kFrom2013 = "BBBBBBBBBLDDLCLLCBLLLBLCDLTBDD";  // properties 29 to 58
// 28 plus 30, the length of the longest layout, so the reserve covers every case.
constexpr std::size_t kMostProperties = 58;

VisualStyleValue read_value(RecordStreams& streams, char code) {
  BitReader& main = streams.main;
  switch (code) {
    case 'S': return static_cast<std::int16_t>(main.read_bit_short());
    case 'L': return main.read_bit_long();
    // An RC is widened to 32 bits, so it is stored as an Int.
    case 'R': return std::int32_t{main.read_raw_char()};
    case 'D': return main.read_bit_double();
    case 'B': return main.read_bit();
    case 'C': return read_cmc(streams);
    // 'T' and any other letter read a text.
    default: return streams.read_text();
  }
}

void read_bare(RecordStreams& streams, std::string_view codes, VisualStyle& style) {
  // Bare values carry no stored flags, so each gets flags 1.
  for (const char code : codes) style.properties.push_back({read_value(streams, code), 1});
}

void read_flagged(RecordStreams& streams, std::string_view codes, VisualStyle& style) {
  for (const char code : codes) {
    // The value is read into a local first, so its BS flags are read only after it.
    VisualStyleValue value = read_value(streams, code);
    style.properties.push_back({std::move(value), streams.main.read_bit_short()});
  }
}

// The value of property `number` (from 1) when it holds an Int.
std::optional<std::int32_t> int_property(const VisualStyle& style, std::size_t number) {
  // Returns nothing when the property is absent or holds another kind. For example, property 5 in
  // the R2010 layout is 'D', so it gives nullopt.
  if (number > style.properties.size()) return std::nullopt;
  if (const auto* value = std::get_if<std::int32_t>(&style.properties[number - 1].value)) return *value;
  return std::nullopt;
}

}  // namespace

VisualStyle read_visual_style(RecordStreams& streams, StreamReaderKind kind, DwgVersion version) {
  BitReader& main = streams.main;
  VisualStyle style;
  style.description = streams.read_text();
  // The type is stored as a BL but kept in 16 bits.
  style.type = static_cast<std::int16_t>(main.read_bit_long());
  if (kind != StreamReaderKind::AC24) {
    style.properties.reserve(kBefore2010First.size() + kBefore2010Rest.size());
    // Pre-R2010 short settings are BL values narrowed to 16 bits.
    for (std::int16_t& setting : style.short_settings) setting = static_cast<std::int16_t>(main.read_bit_long());
    read_bare(streams, kBefore2010First, style);
    for (std::int32_t& setting : style.long_settings) setting = main.read_bit_long();
    read_bare(streams, kBefore2010Rest, style);
    style.flag = main.read_bit();
    return style;
  }
  style.internal_flags = main.read_bit_short();
  style.flag = main.read_bit();
  style.properties.reserve(kMostProperties);
  read_flagged(streams, kFrom2010, style);
  // Properties 29 to 58 exist only from AC1027.
  if (version >= DwgVersion::AC1027) read_flagged(streams, kFrom2013, style);
  for (std::size_t i = 0; i < 3; ++i) {
    // Only the low 16 bits of an Int property survive: 0x10001 becomes 1.
    if (const auto value = int_property(style, i + 1)) style.short_settings[i] = static_cast<std::int16_t>(*value);
  }
  // Properties 4, 8 and 9 are all 'L' in kFrom2010, so they hold Ints whenever the layout was
  // read.
  constexpr std::size_t kLongSettingProperties[] = {4, 8, 9};
  for (std::size_t i = 0; i < 3; ++i) {
    if (const auto value = int_property(style, kLongSettingProperties[i])) style.long_settings[i] = *value;
  }
  return style;
}

}  // namespace quillmar
