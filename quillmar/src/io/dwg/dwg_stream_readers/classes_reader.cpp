/*
 * Parses the classes section. It first checks the version, the section's minimum size, the 16-byte
 * start sentinel, and that the declared data size fits between the version's data offset and the
 * 18 trailing bytes. The class data are then read with a BitReader limited to that size. From
 * R2007 on, a leading size in bits locates the string stream, whose start ends the record loop;
 * from R2004 on, a preamble gives the highest class number. Records are read until the position
 * reaches the bound or a class number falls out of range, so damaged data end the list early
 * rather than fail.
 */
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"

#include <algorithm>
#include <cstring>

#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dwg/dwg_stream_readers/section_frame.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {
namespace {

// Length of kClassesSectionSentinel, which opens the section.
constexpr std::uint64_t kSentinelBytes = 16;
// Sentinel, size word, CRC and end sentinel: the least a section can hold.
constexpr std::uint64_t kMinimumSectionBytes = 34;
// After the class data: the CRC and the end sentinel.
constexpr std::uint64_t kTrailerBytes = 18;

// The fields are read in this fixed order. The five BL fields exist only from R2004, and is_entity
// is derived from the item class id rather than read.
ClassRecord read_class_record(BitReader& reader, std::int16_t class_number, bool r2004_fields) {
  ClassRecord record;
  record.class_number = class_number;
  record.proxy_flags = reader.read_bit_short();
  record.application_name = reader.read_text();
  record.cpp_class_name = reader.read_text();
  record.dxf_name = reader.read_text();
  record.was_zombie = reader.read_bit();
  record.item_class_id = reader.read_bit_short();
  record.is_entity = record.item_class_id == kEntityClassId;
  if (r2004_fields) {
    record.instance_count = static_cast<std::uint32_t>(reader.read_bit_long());
    record.dwg_version = static_cast<std::uint32_t>(reader.read_bit_long());
    record.maintenance_version = static_cast<std::uint32_t>(reader.read_bit_long());
    record.reserved1 = static_cast<std::uint32_t>(reader.read_bit_long());
    record.reserved2 = static_cast<std::uint32_t>(reader.read_bit_long());
  }
  return record;
}

}  // namespace

DwgResult<ClassCollection> read_classes_section(std::span<const std::uint8_t> section, DwgVersion version,
                                                std::uint8_t maintenance_version, TextEncoding encoding) {
  if (auto kind = stream_reader_kind_for_version(version); !kind) return fail(kind.error());
  if (section.size() < kMinimumSectionBytes) return fail(DwgError::parse("Classes section too short"));
  if (std::memcmp(section.data(), kClassesSectionSentinel, kSentinelBytes) != 0) {
    return fail(DwgError::invalid_sentinel("Classes section start sentinel mismatch"));
  }
  // The little-endian size word sits right after the sentinel, in bytes 16 to 19.
  const std::uint64_t size = load_le<std::uint32_t>(section.data() + kSentinelBytes);
  const std::uint64_t data_offset = section_data_offset(version, maintenance_version);
  const std::uint64_t length = section.size();
  // The first test ensures the subtraction that follows cannot wrap. The second compares the size
  // with the room left, so a size near 4 GiB fails here instead of overflowing an addition.
  if (length < data_offset + kTrailerBytes || length - data_offset - kTrailerBytes < size) {
    return fail(DwgError::parse("Classes section data truncated"));
  }

  // The reader covers only the class data, so positions, the end bound and the string-stream
  // offsets are all relative to the start of the data.
  BitReader reader = BitReader::from_bytes(section.subspan(data_offset, size), version, encoding);
  std::int64_t end_bound = static_cast<std::int64_t>(size * 8);
  if (version >= DwgVersion::AC1021) {
    const std::int64_t size_in_bits = reader.read_raw_long();
    const std::int64_t after_size = reader.bit_position();
    // Texts come from the string stream at the end of the data; the records end where it starts.
    end_bound = reader.locate_string_stream(size_in_bits - 1);
    // Locating the string stream moves the position, so the reader must return to just after the
    // size before reading the preamble.
    reader.set_bit_position(after_size);
  }
  // Without the R2004 preamble only the int16 range caps the class numbers.
  std::uint32_t max_class_number = 0x7FFF;
  const bool r2004_fields = version >= DwgVersion::AC1018;
  if (r2004_fields) {
    max_class_number = reader.read_bit_short();
    // Two raw bytes and a bit complete the preamble; they are skipped unused.
    reader.read_raw_char();
    reader.read_raw_char();
    reader.read_bit();
  }

  ClassCollection classes;
  while (reader.bit_position() < end_bound) {
    const auto class_number = static_cast<std::int16_t>(reader.read_bit_short());
    // A number below kFirstClassNumber, including any negative one, or above the maximum ends the
    // list. With a maximum of 505, classes 504 and 505 are kept and 506 stops the loop.
    if (class_number < kFirstClassNumber || static_cast<std::uint32_t>(class_number) > max_class_number) break;
    classes.append(read_class_record(reader, class_number, r2004_fields));
  }
  return classes;
}

}  // namespace quillmar
