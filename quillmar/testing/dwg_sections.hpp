#pragma once
// A DWG fixture opened as far as its named sections, for tests of the section readers.
//
//   auto dwg = OpenedDwg::open(path);                  // none when the container fails
//   auto bytes = dwg->section("AcDb:Header");          // DwgResult of the section's bytes
//   read_header_section(*bytes, dwg->version, dwg->header.maintenance_version, dwg->encoding());

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "document/dwg_error.hpp"
#include "document/dwg_version.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/file_header.hpp"
#include "io/dxf/code_page.hpp"

namespace testing_support {

struct OpenedDwg {
  quillmar::DwgReader reader;
  quillmar::FileHeader header;
  quillmar::DwgVersion version = quillmar::DwgVersion::Unknown;

  // The container of a file's bytes or of a file; none when it does not open.
  static std::optional<OpenedDwg> open(std::vector<std::uint8_t> data);
  static std::optional<OpenedDwg> open(const std::filesystem::path& path);

  quillmar::DwgResult<std::vector<std::uint8_t>> section(std::string_view name);
  // The text encoding of the file header's code page.
  quillmar::TextEncoding encoding() const { return quillmar::encoding_for_dwg_code_page(header.code_page); }
};

// The DXF file beside a DWG fixture (same name, extension .dxf), or none.
std::optional<std::filesystem::path> dxf_beside(const std::filesystem::path& dwg);

// The DXF exports of sample_2000, example_r13 and example_r14 were saved from other states of
// their drawings: their objects and entities share handles with different records of the DWG.
bool dxf_holds_other_records(const std::filesystem::path& dwg);

// Every DWG fixture below fixtures/dwg/<subdir> that has a DXF beside it, sorted by path.
std::vector<std::filesystem::path> dwg_fixtures_with_dxf(const std::string& subdir = "");

}  // namespace testing_support
