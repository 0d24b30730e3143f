// The readers of the header, classes and object-map sections on one section's bytes, with the
// version, maintenance version and code page a file header would give them.

#include "fuzz_targets.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"

namespace tolvane::fuzz {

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
  }
}

}  // namespace tolvane::fuzz
