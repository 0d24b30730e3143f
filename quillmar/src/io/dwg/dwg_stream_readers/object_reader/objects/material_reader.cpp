/*
 * Reads a MATERIAL record: two texts, then colour channels, maps and factors interleaved in the
 * fixed record order, plus a tail gated by version. Each map may carry a file name or a procedural
 * source, and read_material_map_source recurses through nested list sources, bounded both by depth
 * and by the data left.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/material_reader.hpp"

#include <vector>

namespace quillmar {

namespace {

MaterialColor read_material_color(BitReader& main) {
  MaterialColor color;
  color.method = main.read_raw_char();
  color.factor = main.read_bit_double();
  // A colour value follows only when overrides() holds, which the tests show for method 1; methods
  // 0 and 2 read just the byte and factor.
  if (color.overrides()) color.value = main.read_bit_long();
  return color;
}

}  // namespace

ProceduralMapSource read_material_map_source(RecordStreams& streams, int depth) {
  BitReader& main = streams.main;
  ProceduralMapSource source;
  source.type = static_cast<std::int16_t>(main.read_bit_short());
  // Types 0 and 1 read two colour channels and no value; types other than 0, 1 and 2 read only
  // their type.
  if (source.type == 0 || source.type == 1) {
    source.first_color = read_material_color(main);
    source.second_color = read_material_color(main);
    return source;
  }
  if (source.type != 2) return source;
  switch (main.read_bit_short()) {
    case 1: source.value = main.read_bit(); break;
    case 2: source.value = static_cast<std::int16_t>(main.read_bit_short()); break;
    case 3: source.value = main.read_bit_double(); break;
    case 4: source.value = read_cmc(streams); break;
    case 5: source.value = streams.read_text(); break;
    case 6: {
      // At depth 8 the list is skipped entirely: the value stays empty and neither a count nor a
      // flag is consumed, so the caller continues from the next bits.
      if (depth >= kMaxMapSourceDepth) break;
      std::vector<NamedMapSource> children;
      const auto count = static_cast<std::int16_t>(main.read_bit_short());
      // The loop stops when the data runs out, so a claimed count of 32767 costs no more than the
      // bits present, and a negative count reads nothing.
      for (std::int16_t i = 0; i < count && streams.bits_left_in_data() > 0; ++i) {
        NamedMapSource child;
        child.name = streams.read_text();
        child.source = read_material_map_source(streams, depth + 1);
        children.push_back(std::move(child));
      }
      source.value = std::move(children);
      // The flag follows the children and is read only when the list itself was read.
      source.flag = main.read_bit();
      break;
    }
    default: break;
  }
  return source;
}

MaterialMap read_material_map(RecordStreams& streams) {
  BitReader& main = streams.main;
  MaterialMap map;
  map.blend_factor = main.read_bit_double();
  for (std::uint8_t& setting : map.settings) setting = main.read_raw_char();
  for (double& value : map.transform) value = main.read_bit_double();
  map.source = main.read_raw_char();
  if (map.source == 1) {
    map.file_name = streams.read_text();
  } else if (map.source == 2) {
    map.procedural = read_material_map_source(streams, 0);
  }
  return map;
}

Material read_material(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  Material material;
  material.name = streams.read_text();
  material.description = streams.read_text();
  material.colors[0] = read_material_color(main);
  material.colors[1] = read_material_color(main);
  material.maps[0] = read_material_map(streams);
  material.colors[2] = read_material_color(main);
  material.maps[1] = read_material_map(streams);
  material.factors[0] = main.read_bit_double();
  material.maps[2] = read_material_map(streams);
  material.factors[1] = main.read_bit_double();
  material.maps[3] = read_material_map(streams);
  material.maps[4] = read_material_map(streams);
  material.factors[2] = main.read_bit_double();
  material.maps[5] = read_material_map(streams);
  // R2007 and later append three doubles and three longs; older records end after the sixth map,
  // leaving those fields at their defaults.
  if (kind >= StreamReaderKind::AC21) {
    for (double& factor : material.further_factors) factor = main.read_bit_double();
    for (std::int32_t& value : material.further_values) value = main.read_bit_long();
  }
  return material;
}

}  // namespace quillmar
