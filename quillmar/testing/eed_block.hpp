#pragma once
// Test-only: the bytes of one extended-data block, value by value, as a record stores them.
//
//   EedBlock b;
//   b.open().int16(1).narrow("x").close();    // "{", 70 1, "x", "}"
//   RawEedBlock{0x12, b.bytes()};

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "byte_builder.hpp"
#include "geometry/vector.hpp"

namespace testing_support {

class EedBlock {
 public:
  // Code 0 before R2007: a length byte, the code page, the bytes.
  EedBlock& narrow(std::string_view bytes, std::uint16_t code_page = 30) {
    b_.u8(0).u8(static_cast<std::uint8_t>(bytes.size())).u16(code_page).text(bytes);
    return *this;
  }
  // Code 0 from R2007: a length in UTF-16 units, the units.
  EedBlock& wide(std::u16string_view units) {
    b_.u8(0).u16(static_cast<std::uint16_t>(units.size()));
    for (const char16_t u : units) b_.u16(u);
    return *this;
  }
  EedBlock& open() { return control(0); }
  EedBlock& close() { return control(1); }
  EedBlock& control(std::uint8_t value) {
    b_.u8(2).u8(value);
    return *this;
  }
  // Codes 3 and 5: a handle, big-endian.
  EedBlock& handle(std::uint8_t code, std::uint64_t handle) {
    b_.u8(code);
    for (int i = 7; i >= 0; --i) b_.u8(static_cast<std::uint8_t>(handle >> (8 * i)));
    return *this;
  }
  EedBlock& binary(std::vector<std::uint8_t> bytes) {
    b_.u8(4).u8(static_cast<std::uint8_t>(bytes.size())).bytes(bytes);
    return *this;
  }
  // Codes 10 to 13.
  EedBlock& point(std::uint8_t code, quillmar::Vector3D p) {
    b_.u8(code).u64(std::bit_cast<std::uint64_t>(p.x)).u64(std::bit_cast<std::uint64_t>(p.y)).u64(
        std::bit_cast<std::uint64_t>(p.z));
    return *this;
  }
  // Codes 40 to 42.
  EedBlock& real(std::uint8_t code, double value) {
    b_.u8(code).u64(std::bit_cast<std::uint64_t>(value));
    return *this;
  }
  EedBlock& int16(std::int16_t value) {
    b_.u8(70).u16(static_cast<std::uint16_t>(value));
    return *this;
  }
  EedBlock& int32(std::int32_t value) {
    b_.u8(71).i32(value);
    return *this;
  }
  EedBlock& raw(std::vector<std::uint8_t> bytes) {
    b_.bytes(bytes);
    return *this;
  }

  std::vector<std::uint8_t> bytes() const { return b_.data(); }

 private:
  ByteBuilder b_;
};

}  // namespace testing_support
