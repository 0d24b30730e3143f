#pragma once
// The payload the library writes into the data of proxy records for classes of its own: two
// names, typed named fields and a binary part. Proxy entities and proxy objects that carry it
// are read back as class entities and raw objects.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "entities/binary_chunks.hpp"

namespace quillmar {

// The value of a field, in the slot of its type: 0 text, 1 bool, 2 byte, 3 16-bit, 4 32-bit,
// 5 to 7 a 64-bit bit pattern, 8 a byte string.
using RegisteredValue = std::variant<std::string, bool, std::uint8_t, std::int16_t, std::int32_t, std::uint64_t,
                                     std::vector<std::uint8_t>>;

struct RegisteredField {
  std::string name;
  std::int32_t code = 0;
  std::uint8_t field_type = 0;  // 0 to 8
  RegisteredValue value;
  friend bool operator==(const RegisteredField&, const RegisteredField&) = default;
};

struct RegisteredClassData {
  std::string first_name;   // the class's DXF name
  std::string second_name;  // the class name
  std::vector<RegisteredField> fields;
  BinaryChunks blob;
  friend bool operator==(const RegisteredClassData&, const RegisteredClassData&) = default;
};

}  // namespace quillmar
