/*
 * Turns the raw bytes of a fuzz input into the record and sections targets' inputs and back, and
 * holds the abort used for broken promises. Each parse reads a fixed prefix and keeps the rest as
 * a span into the caller's bytes, so a parsed input is valid only while those bytes live. Each
 * encode writes the prefix back in front of the section bytes.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_targets.hpp"

namespace tolvane::fuzz {

using quillmar::DwgVersion;

// Every byte maps to one of eight versions: byte modulo 8 plus one, so bytes 0 and 8 both give the
// enumerator of value 1, and byte 7 gives value 8.
DwgVersion version_from_byte(std::uint8_t byte) { return static_cast<DwgVersion>(byte % 8 + 1); }

// Subtracts one, so version_from_byte(version_byte(v)) gives v back for any of the eight versions.
std::uint8_t version_byte(DwgVersion version) { return static_cast<std::uint8_t>(static_cast<std::uint8_t>(version) - 1); }

std::optional<RecordInput> RecordInput::parse(std::span<const std::uint8_t> input) {
  // A three-byte input is accepted and gives an empty section.
  if (input.size() < kPrefixBytes) return std::nullopt;
  RecordInput in;
  in.version = version_from_byte(input[0]);
  // Little-endian: bytes 0x34 then 0x12 give type code 0x1234.
  in.type_code = static_cast<std::uint16_t>(input[1] | (input[2] << 8));
  in.section = input.subspan(kPrefixBytes);
  return in;
}

std::vector<std::uint8_t> RecordInput::encode() const {
  std::vector<std::uint8_t> out{version_byte(version), static_cast<std::uint8_t>(type_code & 0xFF),
                                static_cast<std::uint8_t>(type_code >> 8)};
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

std::optional<SectionInput> SectionInput::parse(std::span<const std::uint8_t> input) {
  if (input.size() < kPrefixBytes) return std::nullopt;
  SectionInput in;
  // Taken modulo the reader count, so every byte picks a reader: byte 6 picks Classes.
  in.reader = static_cast<Reader>(input[0] % kReaderCount);
  in.version = version_from_byte(input[1]);
  in.maintenance_version = input[2];
  in.code_page = input[3];
  in.section = input.subspan(kPrefixBytes);
  return in;
}

std::vector<std::uint8_t> SectionInput::encode() const {
  // Writes the enumerator and version_byte, not the bytes first parsed, so a parse then encode
  // turns selector bytes such as 6 into 1.
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(reader), version_byte(version), maintenance_version,
                                code_page};
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

void require(bool ok, std::string_view what) {
  if (ok) return;
  // %.*s prints exactly what.size() characters, because a string_view need not end in a null
  // character.
  std::fprintf(stderr, "fuzz: broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace tolvane::fuzz
