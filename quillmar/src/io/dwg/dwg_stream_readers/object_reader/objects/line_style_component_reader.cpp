/*
 * Decodes line-style definition and component records. A shared header (name, two longs, raw guid
 * bytes) comes first, then a definition body when the DXF name is LSDEFINITION, or else a common
 * value, an option byte and a body chosen by component type. The list readers read every numeric
 * item from the main stream before any handle, then attach one handle per item.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/line_style_component_reader.hpp"

#include <algorithm>
#include <cctype>

#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// Each helper consumes main-stream bits, so the order of calls must match the record order.
std::int32_t bl(RecordStreams& streams) { return streams.main.read_bit_long(); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }
bool b(RecordStreams& streams) { return streams.main.read_bit(); }

// Compares uppercased characters against the literal, so lsDefinition matches while LSDEFINITIONS
// already fails the length check.
bool is_definition_name(std::string_view name) {
  constexpr std::string_view kDefinition = "LSDEFINITION";
  return name.size() == kDefinition.size() &&
         std::equal(name.begin(), name.end(), kDefinition.begin(),
                    [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

LineStyleDefinition read_definition(RecordStreams& streams, LineStyleDefinition definition) {
  definition.flag_1 = b(streams);
  definition.value_a = bd(streams);
  definition.value_b = bd(streams);
  definition.value_c = bl(streams);
  definition.flag_2 = b(streams);
  definition.flag_3 = b(streams);
  definition.flag_4 = b(streams);
  definition.flag_5 = b(streams);
  definition.component = streams.read_handle_reference();
  return definition;
}

LineStyleCompoundList read_compound_list(RecordStreams& streams) {
  // The raw count goes to read_items with the kMaxEntityListCount limit, so the number of offsets
  // actually read, not this count, sets how many handles follow.
  const std::int32_t count = bl(streams);
  // All offsets first, then all handles.
  const std::vector<double> offsets =
      read_items<double>(streams, count, kMaxEntityListCount, ItemStart::Main, [&] { return bd(streams); });
  LineStyleCompoundList list;
  list.entries.reserve(offsets.size());
  // Pairs offsets with handles in order, e.g. offsets 0.5 and 1.0 take the first and second
  // handle.
  for (const double offset : offsets) list.entries.push_back({streams.read_handle_reference(), offset});
  return list;
}

LineStylePointList read_point_list(RecordStreams& streams) {
  LineStylePointList list;
  // The count argument is read before read_items runs the lambda, so the count precedes the points
  // in the main stream.
  list.points = read_items<LineStylePoint>(streams, bl(streams), kMaxEntityListCount, ItemStart::Main, [&] {
    LineStylePoint point;
    for (bool& flag : point.flags) flag = b(streams);
    for (std::int32_t& value : point.ints) value = bl(streams);
    for (double& value : point.values) value = bd(streams);
    point.last_value = bl(streams);
    return point;
  });
  list.stroke_component = streams.read_handle_reference();
  // After all the points come one stroke component handle and then one symbol handle per point, in
  // list order.
  for (LineStylePoint& point : list.points) point.symbol = streams.read_handle_reference();
  return list;
}

}  // namespace

// Reads five scalars and a flag, then a counted list of strokes whose flags, doubles and ints are
// read in that order, with no handles; type 6 components reuse it.
LineStyleItems read_line_style_items(RecordStreams& streams) {
  LineStyleItems items;
  items.flag_1 = b(streams);
  items.flag_2 = b(streams);
  items.value_1 = bl(streams);
  items.value_2 = bd(streams);
  items.value_3 = bd(streams);
  items.flag_3 = b(streams);
  items.strokes = read_items<LineStyleStroke>(streams, bl(streams), kMaxEntityListCount, ItemStart::Main, [&] {
    LineStyleStroke stroke;
    for (bool& flag : stroke.flags) flag = b(streams);
    for (double& value : stroke.values) value = bd(streams);
    for (std::int32_t& value : stroke.ints) value = bl(streams);
    return stroke;
  });
  return items;
}

std::optional<LineStyleComponentData> read_line_style_component(RecordStreams& streams, std::string_view dxf_name) {
  std::string name = streams.read_text();
  const std::int32_t value_1 = bl(streams);
  const std::int32_t component_type = bl(streams);
  LineStyleGuid guid{};
  for (std::uint8_t& byte : guid) byte = streams.main.read_raw_char();
  // The definition branch skips the type check, so a definition is kept whatever its
  // component_type.
  if (is_definition_name(dxf_name)) {
    LineStyleDefinition definition;
    definition.name = std::move(name);
    definition.value_1 = value_1;
    definition.component_type = component_type;
    definition.guid = guid;
    return read_definition(streams, std::move(definition));
  }
  // Types 1 to 4 and 6 are read; 0, 5, negative values and anything above 6, such as 7, return
  // nothing.
  if (component_type < 1 || component_type > 6 || component_type == 5) return std::nullopt;
  LineStyleComponentRecord component;
  component.name = std::move(name);
  component.value_1 = value_1;
  component.guid = guid;
  component.common_value = bd(streams);
  component.option_byte = streams.main.read_raw_char();
  switch (component_type) {
    case 1: {
      LineStyleSymbolReference symbol;
      symbol.value_a = bd(streams);
      symbol.value_b = bd(streams);
      symbol.flag_a = b(streams);
      symbol.flag_b = b(streams);
      symbol.symbol = streams.read_handle_reference();
      component.kind = symbol;
      break;
    }
    case 2: component.kind = read_compound_list(streams); break;
    case 3: component.kind = read_line_style_items(streams); break;
    case 4: component.kind = read_point_list(streams); break;
    // Only type 6 can reach here after the check above.
    default: {
      LineStyleStrokeSettings settings;
      settings.items = read_line_style_items(streams);
      settings.value_a = bl(streams);
      settings.value_b = bl(streams);
      settings.flag = b(streams);
      settings.value_c = bl(streams);
      component.kind = std::move(settings);
      break;
    }
  }
  return component;
}

}  // namespace quillmar
