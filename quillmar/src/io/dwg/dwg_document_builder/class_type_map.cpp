/*
 * Maps a drawing's class numbers to what the record decoder dispatches on. `kClassCodes` gives
 * each known DXF name a fixed dispatch code. The three builders each walk the class records once,
 * into a code map, an entity set and name lookups. `record_type_code` then looks up stored object
 * types in that code map. Only numbers of 500 and up count as class numbers. All other types
 * dispatch as themselves.
 */
#include "io/dwg/dwg_document_builder/class_type_map.hpp"

#include <array>
#include <utility>

#include "document/table_key.hpp"

namespace quillmar {
namespace {

// One known DXF name and its dispatch code.
struct ClassCode {
  std::string_view name;
  std::int16_t code;
};

// Negative codes are the class-based entities; 7 to 82 reuse fixed DWG types; 105 to 142 are
// the object codes of the classes without a fixed type; 498 and 499 the proxies.
constexpr std::array kClassCodes = {
    ClassCode{"IMAGE", -1},
    ClassCode{"MESH", -2},
    ClassCode{"MULTILEADER", -3},
    ClassCode{"WIPEOUT", -4},
    ClassCode{"SURFACE", -5},
    ClassCode{"PLANESURFACE", -6},
    ClassCode{"EXTRUDEDSURFACE", -7},
    ClassCode{"LOFTEDSURFACE", -8},
    ClassCode{"REVOLVEDSURFACE", -9},
    ClassCode{"SWEPTSURFACE", -10},
    ClassCode{"NURBSURFACE", -11},
    ClassCode{"PDFUNDERLAY", -12},
    ClassCode{"DWFUNDERLAY", -13},
    ClassCode{"DGNUNDERLAY", -14},
    ClassCode{"HELIX", -15},
    ClassCode{"ACAD_TABLE", -16},
    ClassCode{"LIGHT", -17},
    ClassCode{"ARC_DIMENSION", -18},
    ClassCode{"LARGE_RADIAL_DIMENSION", -19},
    ClassCode{"CAMERA", -20},
    ClassCode{"SECTIONOBJECT", -21},
    ClassCode{"ARCALIGNEDTEXT", -22},
    ClassCode{"RTEXT", -23},
    ClassCode{"GEOPOSITIONMARKER", -24},
    ClassCode{"POSITIONMARKER", -24},
    ClassCode{"NAVISWORKSMODEL", -25},
    ClassCode{"COORDINATION_MODEL", -25},
    ClassCode{"POINTCLOUD", -26},
    ClassCode{"ACDBPOINTCLOUD", -26},
    ClassCode{"POINTCLOUDEX", -27},
    ClassCode{"ACDBPOINTCLOUDEX", -27},
    ClassCode{"MPOLYGON", -28},
    ClassCode{"ACDBVIEWREPBLOCKREFERENCE", 7},
    ClassCode{"OLE2FRAME", 74},
    ClassCode{"LONG_TRANSACTION", 76},
    ClassCode{"LWPOLYLINE", 77},
    ClassCode{"HATCH", 78},
    ClassCode{"XRECORD", 79},
    ClassCode{"ACDBPLACEHOLDER", 80},
    ClassCode{"LAYOUT", 82},
    ClassCode{"TABLECONTENT", 105},
    ClassCode{"TABLESTYLE", 106},
    ClassCode{"ACDBDICTIONARYWDFLT", 120},
    ClassCode{"DICTIONARYVAR", 121},
    ClassCode{"PLOTSETTINGS", 122},
    ClassCode{"MLEADERSTYLE", 123},
    ClassCode{"IMAGEDEF", 124},
    ClassCode{"IMAGEDEF_REACTOR", 125},
    ClassCode{"SCALE", 126},
    ClassCode{"SORTENTSTABLE", 127},
    ClassCode{"RASTERVARIABLES", 128},
    ClassCode{"DBCOLOR", 129},
    ClassCode{"WIPEOUTVARIABLES", 130},
    ClassCode{"GEODATA", 131},
    ClassCode{"ACDBGEODATA", 131},
    ClassCode{"BLOCKVISIBILITYPARAMETER", 132},
    ClassCode{"BLOCKREPRESENTATION", 133},
    ClassCode{"ACDB_BLOCKREPRESENTATION_DATA", 133},
    ClassCode{"SPATIALFILTER", 134},
    ClassCode{"SPATIAL_FILTER", 134},
    ClassCode{"PDFDEFINITION", 135},
    ClassCode{"DWFDEFINITION", 136},
    ClassCode{"DGNDEFINITION", 137},
    ClassCode{"FIELD", 138},
    ClassCode{"ACDBFIELD", 138},
    ClassCode{"FIELDLIST", 139},
    ClassCode{"ACDBFIELDLIST", 139},
    ClassCode{"VISUALSTYLE", 140},
    ClassCode{"MATERIAL", 141},
    ClassCode{"OBJECT_PTR", 142},
    ClassCode{"ACAD_PROXY_ENTITY", 498},
    ClassCode{"ACAD_PROXY_OBJECT", 499},
};

// Class numbers start at 500; a negative signed value is never one.
bool is_class_number(std::int16_t number) { return number >= 500; }

}  // namespace

// Linear scan; the name must match exactly, so callers pass the `table_key` form of the DXF name.
std::optional<RecordTypeCode> class_type_code(std::string_view upper_dxf_name) {
  for (const ClassCode& entry : kClassCodes) {
    // The cast keeps negative codes in their 16-bit form, so -1 becomes 0xFFFF.
    if (entry.name == upper_dxf_name) return static_cast<RecordTypeCode>(entry.code);
  }
  return std::nullopt;
}

ClassTypeMap build_class_type_map(const ClassCollection& classes) {
  ClassTypeMap map;
  for (const ClassRecord& record : classes) {
    // Records below 500 are skipped because their numbers never reach the class lookup in
    // `record_type_code`.
    if (!is_class_number(record.class_number)) continue;
    if (auto code = class_type_code(table_key(record.dxf_name))) {
      // A later record with the same number replaces the earlier code.
      map.insert_or_assign(static_cast<std::uint16_t>(record.class_number), *code);
    }
  }
  return map;
}

EntityClassSet build_entity_class_set(const ClassCollection& classes) {
  EntityClassSet set;
  for (const ClassRecord& record : classes) {
    if (is_class_number(record.class_number) && record.is_entity) {
      set.insert(static_cast<std::uint16_t>(record.class_number));
    }
  }
  return set;
}

// Unlike the other two builders, this one takes every record whatever its number, and a later
// record with the same number replaces both names.
ClassNameMaps build_class_name_maps(const ClassCollection& classes) {
  ClassNameMaps maps;
  for (const ClassRecord& record : classes) {
    const auto number = static_cast<std::uint16_t>(record.class_number);
    maps.class_names.insert_or_assign(number, record.cpp_class_name);
    maps.dxf_names.insert_or_assign(number, record.dxf_name);
  }
  return maps;
}

RecordTypeCode record_type_code(std::uint16_t object_type, const ClassTypeMap& map) {
  // The signed cast makes 0x8000 and above negative, so these are never class numbers; with an
  // empty map, every type is its own code.
  if (!is_class_number(static_cast<std::int16_t>(object_type)) || map.empty()) return object_type;
  auto it = map.find(object_type);
  // A class number the map does not hold, such as an unknown class, dispatches as the number
  // itself.
  return it == map.end() ? object_type : it->second;
}

}  // namespace quillmar
