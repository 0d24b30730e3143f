#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "document/reference_kind.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// The type of an XRECORD value, in the order of the alternatives of `XRecordValue`.
enum class XRecordValueKind : std::uint8_t {
  Text = 0,
  Real = 1,
  Int16 = 2,
  Int32 = 3,
  Int64 = 4,
  Byte = 5,
  Bool = 6,
  Handle = 7,
  Point = 8,
  Bytes = 9,
};

using XRecordValue = std::variant<std::string, double, std::int16_t, std::int32_t, std::int64_t, std::uint8_t, bool,
                                  Handle, Vector3D, std::vector<std::uint8_t>>;

// One DXF group code of an extended record with its typed value.
struct XRecordEntry {
  std::int32_t group_code = 0;
  XRecordValue value;

  XRecordValueKind kind() const { return static_cast<XRecordValueKind>(value.index()); }
  friend bool operator==(const XRecordEntry&, const XRecordEntry&) = default;
};

// An XRECORD object: application data as group codes with typed values.
struct XRecord {
  // The entry name of the owning dictionary; empty until the builder names it.
  std::string name;
  // The packed block of group codes and values as stored in the record.
  std::vector<std::uint8_t> data;
  std::vector<XRecordEntry> entries;
  // The handle references after the block, up to the first zero handle.
  std::vector<std::pair<Handle, ReferenceKind>> handle_references;
  std::uint16_t cloning_flag = 0;  // 0 to 5; 0 before R2000
  // The whole block decoded, with nothing left over.
  bool complete = false;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
  // The record as stored in the objects section, for readers of the raw data.
  std::vector<std::uint8_t> record_bytes;
  std::uint64_t handle_stream_bits = 0;  // AC1024 and later; 0 before
  DwgVersion version = DwgVersion::Unknown;
};

}  // namespace quillmar
