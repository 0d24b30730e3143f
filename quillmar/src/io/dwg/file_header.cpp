/*
 * Reads the fixed-offset fields that open a DWG file into a FileHeader, maps version tags to small
 * codes, and looks up sections by name. read_header_fields walks a table of HeaderField entries in
 * order. For each entry it seeks a ByteCursor over the reader's bytes, takes the field's bytes,
 * and copies the cursor position back into the reader. kPrefixFields is the table for the fixed
 * fields that follow the tag.
 */
#include "io/dwg/file_header.hpp"

#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"

namespace quillmar {

std::uint8_t parse_version_tag(std::span<const std::uint8_t> tag) {
  static constexpr std::string_view kDigits[] = {"12", "14", "15", "18", "21", "24", "27", "32"};
  if (tag.size() != 6 || tag[0] != 'A' || (tag[1] != 'C' && tag[1] != 'D') || tag[2] != '1' || tag[3] != '0') {
    return 255;
  }
  for (std::uint8_t i = 0; i < 8; ++i) {
    // Codes run 1..8 in kDigits order, so "AC1018" matches "18" at index 3 and gives 4.
    if (tag[4] == kDigits[i][0] && tag[5] == kDigits[i][1]) return i + 1;
  }
  return 255;
}

const SectionDescriptor* find_section(const FileHeader& header, std::string_view name) {
  for (const auto& s : header.sections) {
    // A linear scan returns the first match, so a later section of the same name is never found.
    if (s.name == name) return &s;
  }
  return nullptr;
}

DwgResult<void> read_header_fields(DwgReader& reader, FileHeader& header, std::span<const HeaderField> fields) {
  ByteCursor cursor(reader.data);
  for (const auto& field : fields) {
    cursor.seek(field.offset);
    auto bytes = cursor.bytes(field.size);
    // The position is copied before the error test so that a short read still leaves the reader
    // where the cursor stopped.
    reader.position = cursor.position();
    if (!bytes) return fail(bytes.error());
    // A null store still requires the field's bytes to be present; the bytes are then dropped.
    if (field.store != nullptr) field.store(header, *bytes);
  }
  return {};
}

namespace {

// The entries run back to back from 0x06: 0x06+5=0x0B, and so on to 0x30+80=0x80. A successful
// read therefore ends at 0x80.
constexpr HeaderField kPrefixFields[] = {
    {0x06, 5, nullptr},
    {0x0B, 1, store_header_field<std::uint8_t, &FileHeader::maintenance_version>},
    {0x0C, 1, nullptr},
    {0x0D, 4, store_header_field<std::int32_t, &FileHeader::preview_address>},
    {0x11, 1, store_header_field<std::uint8_t, &FileHeader::app_version>},
    {0x12, 1, store_header_field<std::uint8_t, &FileHeader::app_maintenance_version>},
    {0x13, 2, store_header_field<std::uint16_t, &FileHeader::code_page>},
    {0x15, 3, nullptr},
    {0x18, 4, store_header_field<std::int32_t, &FileHeader::security_flags>},
    {0x1C, 4, nullptr},
    {0x20, 4, store_header_field<std::int32_t, &FileHeader::summary_info_address>},
    {0x24, 4, store_header_field<std::int32_t, &FileHeader::vba_project_address>},
    {0x28, 4, nullptr},
    {0x2C, 4, nullptr},
    {0x30, 80, nullptr},
};

}  // namespace

DwgResult<void> read_file_header_prefix(DwgReader& reader, FileHeader& header) {
  return read_header_fields(reader, header, kPrefixFields);
}

}  // namespace quillmar
