#pragma once
// Test-only writer of ACIS SAB data, the mirror of `parse_sab`:
//
//   SabBuilder sab;
//   sab.header(700);                                  // signature, numbers, texts, tolerances
//   sab.record("cone-surface").attribute(-1).history(2).boolean(true).end_record();
//   sab.terminator();
//   std::vector<std::uint8_t> bytes = sab.bytes();
//
// Every method appends its bytes as written; nothing checks that they make a valid model.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_builder.hpp"
#include "geometry/vector.hpp"

namespace testing_support {

class SabBuilder {
 public:
  // The header block: signature, version, record count, body count and history flag, the three
  // texts (tag 7) and the tolerances 1e-6 and 1e-10 (tag 6).
  SabBuilder& header(std::uint32_t version, std::string_view signature = "ACIS BinaryFile",
                     std::uint32_t record_count = 0, std::uint32_t body_count = 1, std::uint32_t history = 0);

  SabBuilder& text(std::string_view s) {
    bytes_.text(s);
    return *this;
  }
  SabBuilder& u8(std::uint8_t v) {
    bytes_.u8(v);
    return *this;
  }
  SabBuilder& u32(std::uint32_t v) {
    bytes_.u32(v);
    return *this;
  }
  SabBuilder& raw_bytes(std::span<const std::uint8_t> b) {
    bytes_.bytes(b);
    return *this;
  }
  // A string with its tag: 7 (1-byte length), 8 (2-byte), 9 and 18 (4-byte).
  SabBuilder& string(std::string_view s, std::uint8_t tag = 7);
  // Tag 6 and the double.
  SabBuilder& real(double v);
  // The record's name: tag 14 for each part before a '-', tag 13 for the last.
  SabBuilder& record(std::string_view type_name);
  // Tag 12 and the number (the attribute right after the name, a pointer field elsewhere).
  SabBuilder& pointer(std::int32_t v);
  SabBuilder& attribute(std::int32_t v) { return pointer(v); }
  // Tag 4 and the number (the history right after the attribute, a long field elsewhere).
  SabBuilder& history(std::int32_t v);
  SabBuilder& boolean(bool v) { return u8(v ? 11 : 10); }
  // Tag 19 and three doubles.
  SabBuilder& position(const quillmar::Vector3D& p);
  SabBuilder& end_record() { return u8(17); }
  // The terminator record, "End-of-ACIS-data" or "End-of-ASM-data".
  SabBuilder& terminator(bool asm_data = false);

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_.data(); }

 private:
  ByteBuilder bytes_;
};

// A small valid model: version 700, "body", "lump", "shell", "face" and two "point" records.
std::vector<std::uint8_t> sample_sab_model(std::uint32_t version = 700, bool asm_signature = false);

}  // namespace testing_support
