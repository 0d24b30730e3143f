#pragma once
// Test-only writer of the library's registered-class payload, the data that proxy records of
// its own classes carry: the marker, a version byte, two names, a binary part and typed fields.
//
//   RegisteredPayload p;
//   p.first = "ACME_THING";
//   p.fields.push_back({"width", 40, 5, le_bytes(2.5)});
//   std::vector<std::uint8_t> bytes = p.bytes();

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_builder.hpp"

namespace testing_support {

struct RegisteredPayload {
  struct Field {
    std::string name;
    std::int32_t code = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> value;  // as stored after the type byte
  };

  std::uint8_t version = 1;
  std::string first = "ACME_THING";
  std::string second = "AcmeThing";
  std::uint8_t blob_flag = 0;
  std::uint32_t blob_bits = 16;
  std::vector<std::uint8_t> blob = {0xAB, 0xCD};
  std::vector<Field> fields;

  static void put_text(ByteBuilder& b, std::string_view text) {
    b.u32(static_cast<std::uint32_t>(text.size())).text(text);
  }

  std::vector<std::uint8_t> bytes() const {
    ByteBuilder b;
    b.text(std::string_view("QUILLMAR-REGISTERED-CLASS\0", 26)).u8(version);
    put_text(b, first);
    put_text(b, second);
    b.u8(blob_flag).u32(blob_bits).u32(static_cast<std::uint32_t>(blob.size())).bytes(blob);
    b.u32(static_cast<std::uint32_t>(fields.size()));
    for (const Field& f : fields) {
      put_text(b, f.name);
      b.i32(f.code).u8(f.type).bytes(f.value);
    }
    return b.take();
  }
};

}  // namespace testing_support
