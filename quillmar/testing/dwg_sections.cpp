/*
 * Opens a DWG fixture's container from its bytes, keeps the reader and file header so named
 * sections can be read on demand, and finds the DXF export stored beside a fixture. `open` fails
 * only when the container does not open; an unrecognised version tag still yields a file whose
 * version is `Unknown`.
 */
#include "dwg_sections.hpp"

#include <algorithm>

#include "fixtures.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/section_data.hpp"

namespace testing_support {

std::optional<OpenedDwg> OpenedDwg::open(std::vector<std::uint8_t> data) {
  OpenedDwg dwg;
  dwg.reader.data = std::move(data);
  auto header = quillmar::open_container(dwg.reader);
  if (!header) return std::nullopt;
  dwg.header = std::move(*header);
  // At most the first six bytes are handed over, so a shorter file still gives a span that fits.
  const std::size_t tag_size = std::min<std::size_t>(dwg.reader.data.size(), 6);
  const std::uint8_t code = quillmar::parse_version_tag(std::span(dwg.reader.data).first(tag_size));
  // 255 is the tag parser's result for an unrecognised tag; any other code is taken as a
  // `DwgVersion` value.
  dwg.version = code == 255 ? quillmar::DwgVersion::Unknown : static_cast<quillmar::DwgVersion>(code);
  return dwg;
}

std::optional<OpenedDwg> OpenedDwg::open(const std::filesystem::path& path) { return open(read_file(path)); }

quillmar::DwgResult<std::vector<std::uint8_t>> OpenedDwg::section(std::string_view name) {
  return quillmar::read_section_data(reader, name, header);
}

std::optional<std::filesystem::path> dxf_beside(const std::filesystem::path& dwg) {
  std::filesystem::path dxf = dwg;
  dxf.replace_extension(".dxf");
  // The error-code overload makes a missing or unreadable path give none rather than throw.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(dxf, ec)) return std::nullopt;
  return dxf;
}

bool dxf_holds_other_records(const std::filesystem::path& dwg) {
  const std::string name = dwg.stem().string();
  return name == "sample_2000" || name == "example_r13" || name == "example_r14";
}

std::vector<std::filesystem::path> dwg_fixtures_with_dxf(const std::string& subdir) {
  std::vector<std::filesystem::path> out = dwg_fixtures(subdir);
  // Keeps the order `dwg_fixtures` gives, dropping fixtures with no DXF beside them.
  std::erase_if(out, [](const std::filesystem::path& p) { return !dxf_beside(p); });
  return out;
}

}  // namespace testing_support
