#pragma once
// The fuzz entry points: plain functions that take one input each, so that libFuzzer drives them
// in the fuzz build (fuzz/libfuzzer_main.cpp) and the GoogleTest replays the saved regression
// inputs through them in every build. An entry returns normally for any input; a broken promise
// (an exception escaping a reader, a failsafe read that fails) aborts with a message, and memory
// errors, undefined behaviour and leaks are the sanitizers' to report.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/dwg_version.hpp"
#include "io/dxf/code_page.hpp"

namespace tolvane::fuzz {

// The whole conversion from the bytes of a file: strict read, failsafe re-read, conversion.
void fuzz_convert(const std::uint8_t* data, std::size_t size);
// The container opened and every named section extracted, strictly and in failsafe mode.
void fuzz_container(const std::uint8_t* data, std::size_t size);
// One record of a chosen version opened, its record header and common object data read, and
// the record decoded as the reader decodes it (input: `RecordInput`).
void fuzz_record(const std::uint8_t* data, std::size_t size);
// The class number under which the record target's class table names an object class read by its
// class name (compared upper-cased), or none; seeds of such records carry it as their type code.
std::optional<std::uint16_t> fuzz_record_class_number(std::string_view dxf_name);
// The header, classes, object-map, preview or SummaryInfo reader on one section (input:
// `SectionInput`).
void fuzz_sections(const std::uint8_t* data, std::size_t size);
// A compound file found in a payload, or a VBA container (first byte: which of the two).
void fuzz_compound(const std::uint8_t* data, std::size_t size);
// The ACIS readers (first byte modulo 3: SAT text, SAB bytes, an AcDs section), the point and
// placement lookups, the transform of a model and the SAT text written for it.
void fuzz_acis(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  std::string_view name;  // the folder name under fuzz/regressions and fuzz/seeds
  void (*entry)(const std::uint8_t*, std::size_t);
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"convert", fuzz_convert},
    {"container", fuzz_container},
    {"record", fuzz_record},
    {"sections", fuzz_sections},
    {"compound", fuzz_compound},
    {"acis", fuzz_acis},
};

// The version a selector byte stands for: the eight versions in turn.
quillmar::DwgVersion version_from_byte(std::uint8_t byte);
std::uint8_t version_byte(quillmar::DwgVersion version);

// The record target's input: the version byte, the dispatch type code (little-endian 16 bits)
// and then an objects section whose first record is the one decoded.
struct RecordInput {
  static constexpr std::size_t kPrefixBytes = 3;
  quillmar::DwgVersion version = quillmar::DwgVersion::AC1015;
  std::uint16_t type_code = 0;
  std::span<const std::uint8_t> section;

  static std::optional<RecordInput> parse(std::span<const std::uint8_t> input);
  std::vector<std::uint8_t> encode() const;
};

// The sections target's input: which reader, the version byte, the file header's maintenance
// version and DWG code-page number, then the section's bytes. For the preview reader the
// "section" is the file address of the preview data (little-endian 32 bits) and then the data.
struct SectionInput {
  enum class Reader : std::uint8_t { Header, Classes, ObjectMap, Preview, SummaryInfo };
  static constexpr std::uint8_t kReaderCount = 5;
  static constexpr std::size_t kPrefixBytes = 4;
  Reader reader = Reader::Header;
  quillmar::DwgVersion version = quillmar::DwgVersion::AC1015;
  std::uint8_t maintenance_version = 0;
  std::uint8_t code_page = 0;
  std::span<const std::uint8_t> section;

  static std::optional<SectionInput> parse(std::span<const std::uint8_t> input);
  std::vector<std::uint8_t> encode() const;
};

// Aborts with `what` when `ok` is false: a promise of the reader broken by this input.
void require(bool ok, std::string_view what);

}  // namespace tolvane::fuzz
