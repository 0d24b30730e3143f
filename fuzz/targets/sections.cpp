// The readers of the header, classes, object-map, preview and SummaryInfo sections on one
// section's bytes, with the version, maintenance version and code page a file header would give
// them.

#include "fuzz_targets.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"
#include "io/dwg/preview.hpp"
#include "io/dwg/summary_info.hpp"

namespace tolvane::fuzz {
namespace {

// The picture taken from the data as they stand, and as the reader finds them in a file: here
// the input itself, with the data after the four address bytes.
void fuzz_preview(std::span<const std::uint8_t> section) {
  if (section.size() < 4) return;
  const std::uint32_t address = quillmar::load_le<std::uint32_t>(section.data());
  const auto data = section.subspan(4);
  if (auto image = quillmar::extract_preview_image(data, address)) {
    require(!image->data.empty() && image->data.size() <= data.size(), "a preview picture lies inside its data");
  }
  if (auto found = quillmar::find_preview_data(section, 4)) {
    require(found->data() == data.data() && found->size() <= data.size(), "the preview data are a view of the file");
    (void)quillmar::extract_preview_image(*found, address);
  }
}

}  // namespace

void fuzz_sections(const std::uint8_t* data, std::size_t size) {
  const auto input = SectionInput::parse(std::span(data, size));
  if (!input) return;
  const quillmar::TextEncoding encoding = quillmar::encoding_for_dwg_code_page(input->code_page);
  switch (input->reader) {
    case SectionInput::Reader::Header:
      (void)quillmar::read_header_section(input->section, input->version, input->maintenance_version, encoding);
      break;
    case SectionInput::Reader::Classes:
      (void)quillmar::read_classes_section(input->section, input->version, input->maintenance_version, encoding);
      break;
    case SectionInput::Reader::ObjectMap: (void)quillmar::read_object_map(input->section); break;
    case SectionInput::Reader::Preview: fuzz_preview(input->section); break;
    case SectionInput::Reader::SummaryInfo:
      (void)quillmar::read_summary_info(input->section, input->version >= quillmar::DwgVersion::AC1021);
      break;
  }
}

}  // namespace tolvane::fuzz
