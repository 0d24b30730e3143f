#pragma once
// Small records that the reader keeps in the document beside the objects they summarise.

#include <cstdint>
#include <string>
#include <vector>

#include "document/handle.hpp"

namespace quillmar {

// One FIELD object: what it evaluates and which records it refers to.
struct FieldSummary {
  std::string evaluator_id;
  std::string field_code;
  std::vector<Handle> referenced_handles;
  Handle handle = 0;
  Handle owner_handle = 0;
};

// An "LSDEFINITION" line-style record: its name and the component it refers to.
struct LineStyleName {
  std::string name;
  Handle handle = 0;
  Handle component_handle = 0;
  friend bool operator==(const LineStyleName&, const LineStyleName&) = default;
};

// A line-style component record: the handles it refers to, its common value and the index of
// its kind (0..4 for the component types 1, 2, 3, 4 and 6).
struct LineStyleComposition {
  std::string name;
  std::vector<Handle> referenced_handles;
  Handle handle = 0;
  double value = 0.0;
  std::uint8_t type_index = 0;
  friend bool operator==(const LineStyleComposition&, const LineStyleComposition&) = default;
};

// One ACIS blob attached from "AcDb:AcDsPrototype_1b": the entity, the length of its SAB
// bytes and their SipHash-1-3 digest (zero key).
struct AcdsEntry {
  Handle handle = 0;
  std::uint64_t length = 0;
  std::uint64_t digest = 0;
};

}  // namespace quillmar
