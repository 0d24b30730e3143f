#pragma once
// An object of a class the library keeps without decoding: its remaining data bits as stored, or
// the library's own registered-class payload carried inside a proxy object.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/handle.hpp"
#include "document/reference_kind.hpp"
#include "entities/binary_chunks.hpp"
#include "entities/registered_class.hpp"

namespace quillmar {

struct RawObject {
  std::string dxf_name;    // upper-cased class DXF name
  std::string class_name;  // the class record's name; empty when the class map has none
  std::vector<std::pair<Handle, ReferenceKind>> handles;
  // The named fields of a registered-class payload; empty for bits kept as stored.
  std::vector<RegisteredField> values;
  BinaryChunks data;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

}  // namespace quillmar
