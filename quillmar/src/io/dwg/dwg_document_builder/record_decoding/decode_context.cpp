#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"

namespace quillmar {

const std::string* ClassNameMaps::class_name(std::uint16_t number) const {
  const auto it = class_names.find(number);
  return it == class_names.end() ? nullptr : &it->second;
}

const std::string* ClassNameMaps::dxf_name(std::uint16_t number) const {
  const auto it = dxf_names.find(number);
  return it == dxf_names.end() ? nullptr : &it->second;
}

}  // namespace quillmar
