#pragma once
// Class-based objects whose data comes from outside the drawing: the VBA project (an embedded
// compound file holding the project's macros), the data link that connects a table to an
// external source, and the data table that caches tabular data.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compound_file/compound_file.hpp"
#include "document/handle.hpp"

namespace quillmar {

// The VBA_PROJECT object (fixed type 81): its payload bytes as a compound file.
struct VbaProject {
  CompoundFile compound_file;
  friend bool operator==(const VbaProject&, const VbaProject&) = default;
};

struct DataLinkCustomData {
  Handle handle = 0;
  std::string key;
  friend bool operator==(const DataLinkCustomData&, const DataLinkCustomData&) = default;
};

// The DATALINK object. The connection string may name servers and credentials: it is kept as
// data and never written into a message.
struct DataLink {
  std::string data_adapter;
  std::string description;
  std::string tooltip;
  std::string connection_string;
  std::int32_t option = 0;
  std::int32_t update_option = 0;
  std::int32_t value_3 = 0;
  std::array<std::int16_t, 8> update_date_time{};  // in file order
  std::int32_t path_option = 0;
  std::string update_status;
  std::vector<DataLinkCustomData> custom_data;
  Handle last_handle = 0;
  friend bool operator==(const DataLink&, const DataLink&) = default;
};

// One cached value: a cell holds one value of its column's type (1 a 32-bit integer and 2 a
// real, both in `number`; 6 a handle).
struct DataTableCell {
  std::int32_t value_type = 0;
  double number = 0.0;
  Handle handle = 0;
  friend bool operator==(const DataTableCell&, const DataTableCell&) = default;
};

struct DataTableColumn {
  std::int32_t column_type = 0;
  std::string name;
  std::vector<DataTableCell> cells;
  friend bool operator==(const DataTableColumn&, const DataTableColumn&) = default;
};

// The DATATABLE object.
struct DataTable {
  std::int16_t flags = 0;
  std::int32_t row_count = 0;  // as read
  std::string name;
  std::vector<DataTableColumn> columns;
  friend bool operator==(const DataTable&, const DataTable&) = default;
};

}  // namespace quillmar
