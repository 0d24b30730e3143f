#pragma once
// What a record's object type means when it is a class number (500 and up): the dispatch code
// of the known classes, which class numbers are entities, and the names behind each number.
// All three are made once per build from the drawing's class records and only read afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "classes/class_collection.hpp"

namespace quillmar {

// The key records are dispatched on: the stored object type for the fixed types, the code of
// a known class for its class number, else the class number itself. Negative codes of the
// class-based entities are kept in their unsigned 16-bit form (-1 is 0xFFFF).
using RecordTypeCode = std::uint16_t;

// Class number -> dispatch code of the classes the reader knows by DXF name.
using ClassTypeMap = std::unordered_map<std::uint16_t, RecordTypeCode>;

// The class numbers whose class is an entity class.
using EntityClassSet = std::unordered_set<std::uint16_t>;

// Class number -> class name and -> DXF name, for every class record.
struct ClassNameMaps {
  std::unordered_map<std::uint16_t, std::string> class_names;
  std::unordered_map<std::uint16_t, std::string> dxf_names;
};

// The dispatch code of an upper-cased DXF name that the reader knows, or none.
std::optional<RecordTypeCode> class_type_code(std::string_view upper_dxf_name);

// For each class record in order whose upper-cased DXF name is known and whose number is 500
// or more: number -> code (a later record with the same number wins).
ClassTypeMap build_class_type_map(const ClassCollection& classes);

EntityClassSet build_entity_class_set(const ClassCollection& classes);

ClassNameMaps build_class_name_maps(const ClassCollection& classes);

// The code of a stored object type: a class number found in the map gives the map's code;
// every other type (also 0x8000 and above, negative as signed 16-bit) is its own code.
RecordTypeCode record_type_code(std::uint16_t object_type, const ClassTypeMap& map);

}  // namespace quillmar
