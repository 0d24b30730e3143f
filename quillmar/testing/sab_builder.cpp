/*
 * Writes SAB data as a byte sequence through a ByteBuilder. Most values go out as a one-byte tag
 * followed by the value. The exception is header, which writes the signature and its four counts
 * untagged, then its tagged texts and reals. A record is a name, its fields and the end tag 17.
 * sample_sab_model chains six records whose pointer fields hold the index of another record in
 * write order.
 */
#include "sab_builder.hpp"

#include <cstring>

namespace testing_support {

SabBuilder& SabBuilder::header(std::uint32_t version, std::string_view signature, std::uint32_t record_count,
                               std::uint32_t body_count, std::uint32_t history) {
  text(signature);
  // Only this signature is followed by a zero byte; any other signature ends where its text does.
  if (signature == "ASM BinaryFile") u8(0);
  u32(version).u32(record_count).u32(body_count).u32(history);
  string("Autodesk").string("ASM").string("Tue Jan 01 00:00:00 2019");
  return real(1e-6).real(1e-10);
}

SabBuilder& SabBuilder::string(std::string_view s, std::uint8_t tag) {
  u8(tag);
  const auto n = static_cast<std::uint32_t>(s.size());
  // The tag sets the width of the length: a 300-character string gets a 2-byte 300 with tag 8, a
  // 4-byte one with tag 9 or 18, and one byte with any other tag.
  if (tag == 8) {
    bytes_.u16(static_cast<std::uint16_t>(n));
  } else if (tag == 9 || tag == 18) {
    bytes_.u32(n);
  } else {
    bytes_.u8(static_cast<std::uint8_t>(n));
  }
  return text(s);
}

SabBuilder& SabBuilder::real(double v) {
  std::uint64_t bits = 0;
  // The double's bit pattern is copied into an integer so it can be written as 8 raw bytes.
  std::memcpy(&bits, &v, 8);
  u8(6);
  bytes_.u64(bits);
  return *this;
}

SabBuilder& SabBuilder::record(std::string_view type_name) {
  std::size_t start = 0;
  // Each piece up to a dash gets tag 14 and the rest gets tag 13. For example, "a-b-c" gives "a"
  // and "b" with tag 14, then "c" with tag 13. A name without a dash is one tag-13 string.
  for (std::size_t dash = type_name.find('-'); dash != std::string_view::npos; dash = type_name.find('-', start)) {
    string(type_name.substr(start, dash - start), 14);
    start = dash + 1;
  }
  return string(type_name.substr(start), 13);
}

SabBuilder& SabBuilder::pointer(std::int32_t v) { return u8(12).u32(static_cast<std::uint32_t>(v)); }

SabBuilder& SabBuilder::history(std::int32_t v) { return u8(4).u32(static_cast<std::uint32_t>(v)); }

SabBuilder& SabBuilder::position(const quillmar::Vector3D& p) {
  u8(19);
  for (const double d : {p.x, p.y, p.z}) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    bytes_.u64(bits);
  }
  return *this;
}

SabBuilder& SabBuilder::terminator(bool asm_data) {
  return record(asm_data ? "End-of-ASM-data" : "End-of-ACIS-data");
}

std::vector<std::uint8_t> sample_sab_model(std::uint32_t version, bool asm_signature) {
  SabBuilder sab;
  sab.header(version, asm_signature ? "ASM BinaryFile" : "ACIS BinaryFile");
  // Pointer values count records from 0 in write order: the body points at 1 (lump), the lump at 2
  // (shell) and 0, and the shell at 3 (face).
  sab.record("body").attribute(-1).history(-1).pointer(-1).pointer(1).pointer(-1).pointer(-1).end_record();
  sab.record("lump").attribute(-1).history(-1).pointer(-1).pointer(-1).pointer(2).pointer(0).end_record();
  sab.record("shell").attribute(-1).history(-1).pointer(-1).pointer(-1).pointer(-1).pointer(3).end_record();
  sab.record("face").attribute(-1).history(-1).pointer(-1).pointer(-1).boolean(true).boolean(false).end_record();
  sab.record("point").attribute(-1).history(-1).pointer(-1).position({1.5, 2.5, 3.5}).end_record();
  sab.record("point").attribute(-1).history(-1).pointer(-1).position({3.5, 4.5, 5.5}).end_record();
  sab.terminator(asm_signature);
  return sab.bytes();
}

}  // namespace testing_support
