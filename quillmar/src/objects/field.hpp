#pragma once
// A FIELD object: one text field with its evaluator, field code, child fields, referenced
// objects, evaluation state and current value. Fields are kept as read, never evaluated.

#include <cstdint>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "entities/table_content.hpp"

namespace quillmar {

struct FieldDataPair {
  std::string key;
  TableDataValue value;
};

struct Field {
  TableDataValue value;
  std::string evaluator_id;
  std::string field_code;
  std::string format;  // before R2007 only
  std::vector<Handle> child_fields;
  std::vector<Handle> objects;
  std::string error_message;
  std::string value_string;
  std::vector<FieldDataPair> data;
  std::int32_t evaluation_option = 0;
  std::int32_t filing_option = 0;
  std::int32_t field_state = 0;
  std::int32_t evaluation_status = 0;
  std::int32_t error_code = 0;
  std::int32_t value_string_length = 0;
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
