#pragma once
// Small class-based objects whose records are read so that the drawing keeps them, though
// nothing in the library uses their values: index objects, ID buffers, break data, cell-style
// maps, table geometry, layer indexes, data-storage records and schemas, long transactions,
// object pointers and partial viewing filters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"
#include "objects/cell_style.hpp"

namespace quillmar {

struct BreakPointRef {
  friend bool operator==(const BreakPointRef&, const BreakPointRef&) = default;
};

struct BreakItem {
  std::int16_t value_1 = 0;
  bool flag = false;
  std::int32_t value_2 = 0;
  std::int16_t value_3 = 0;
  std::int32_t value_4 = 0;
  std::array<double, 6> doubles{};
  std::int16_t value_5 = 0;
  friend bool operator==(const BreakItem&, const BreakItem&) = default;
};

struct BreakData {
  std::int16_t lead_value = 0;
  std::vector<BreakItem> items;
  Handle handle_1 = 0;
  Handle handle_2 = 0;
  friend bool operator==(const BreakData&, const BreakData&) = default;
};

struct CellStyleMap {
  std::vector<CellStyle> styles;
};

struct AcDsRecord {
  friend bool operator==(const AcDsRecord&, const AcDsRecord&) = default;
};

struct AcDsSchema {
  friend bool operator==(const AcDsSchema&, const AcDsSchema&) = default;
};

// Object type 75, which has no name in the format's tables.
struct Type75 {
  friend bool operator==(const Type75&, const Type75&) = default;
};

struct IdBuffer {
  std::uint8_t lead_byte = 0;
  std::vector<Handle> handles;
  friend bool operator==(const IdBuffer&, const IdBuffer&) = default;
};

struct Index {
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  friend bool operator==(const Index&, const Index&) = default;
};

struct LayerIndexEntry {
  std::int32_t value = 0;
  std::string name;
  Handle handle = 0;
  friend bool operator==(const LayerIndexEntry&, const LayerIndexEntry&) = default;
};

struct LayerIndex {
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::vector<LayerIndexEntry> entries;
  friend bool operator==(const LayerIndex&, const LayerIndex&) = default;
};

struct LongTransaction {
  friend bool operator==(const LongTransaction&, const LongTransaction&) = default;
};

struct ObjectPointer {
  friend bool operator==(const ObjectPointer&, const ObjectPointer&) = default;
};

struct PartialViewingFilter {
  friend bool operator==(const PartialViewingFilter&, const PartialViewingFilter&) = default;
};

struct TableGeometryContent {
  Vector3D point_1;
  Vector3D point_2;
  std::array<double, 4> doubles{};
  std::int32_t flags = 0;
  friend bool operator==(const TableGeometryContent&, const TableGeometryContent&) = default;
};

struct TableGeometryCell {
  std::int32_t flags = 0;
  double double_1 = 0.0;
  double double_2 = 0.0;
  Handle handle = 0;
  std::vector<TableGeometryContent> contents;
  friend bool operator==(const TableGeometryCell&, const TableGeometryCell&) = default;
};

struct TableGeometry {
  std::int32_t value_1 = 0;
  std::int32_t value_2 = 0;
  std::vector<TableGeometryCell> cells;
  friend bool operator==(const TableGeometry&, const TableGeometry&) = default;
};

// In declaration order: Type75 is kind 5, LongTransaction 9, ObjectPointer 10.
using SimpleObjectData = std::variant<BreakPointRef, BreakData, CellStyleMap, AcDsRecord, AcDsSchema, Type75,
                                      IdBuffer, Index, LayerIndex, LongTransaction, ObjectPointer,
                                      PartialViewingFilter, TableGeometry>;

struct SimpleObject {
  SimpleObjectData data;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

// The DXF name of the kind ("INDEX", "TABLEGEOMETRY", ...; "TYPE_75" for type 75).
std::string_view simple_object_type_name(const SimpleObjectData& data);

}  // namespace quillmar
