#pragma once
// Class-based objects that the library keeps without interpreting them further, chosen by the
// class DXF name of the record (and the VBA project by its fixed type 81).

#include <string_view>
#include <variant>

#include "document/handle.hpp"
#include "objects/external_data.hpp"

namespace quillmar {

using ClassObjectData = std::variant<VbaProject, DataLink, DataTable>;

struct ClassObject {
  ClassObjectData data;
  Handle handle = 0;
  Handle owner_handle = 0;
};

// The DXF name of the kind ("VBA_PROJECT", "DATALINK", "DATATABLE").
std::string_view class_object_type_name(const ClassObjectData& data);

}  // namespace quillmar
