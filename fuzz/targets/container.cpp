// The container alone: opened once, then every section it names extracted, strictly and in
// failsafe mode, from the same reader as the whole read uses it.

#include <set>
#include <string>

#include "fuzz_targets.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/section_data.hpp"

namespace tolvane::fuzz {

void fuzz_container(const std::uint8_t* data, std::size_t size) {
  quillmar::DwgReader reader;
  reader.data = quillmar::InputBytes::borrow({data, size});
  auto header = quillmar::open_container(reader);
  if (!header) return;

  std::set<std::string> names;
  for (const auto& section : header->sections) names.insert(section.name);
  for (const auto& [name, location] : header->ac15_locators) names.insert(name);
  names.insert("AcDb:Header");  // asked for by every read, listed or not
  for (const bool failsafe : {false, true}) {
    reader.failsafe = failsafe;
    for (const std::string& name : names) (void)quillmar::read_section_data(reader, name, *header);
  }
}

}  // namespace tolvane::fuzz
