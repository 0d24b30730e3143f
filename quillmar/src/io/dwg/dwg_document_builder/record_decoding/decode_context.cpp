/*
 * Looks a class number up in the class-name or DXF-name map and returns a pointer to the stored
 * name, or null when the number is absent; the pointer is only good while that map stays
 * unchanged.
 */
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"

namespace quillmar {

const std::string* find_class_name(const ClassNameMaps& classes, std::uint16_t number) {
  const auto it = classes.class_names.find(number);
  return it == classes.class_names.end() ? nullptr : &it->second;
}

const std::string* find_dxf_name(const ClassNameMaps& classes, std::uint16_t number) {
  const auto it = classes.dxf_names.find(number);
  return it == classes.dxf_names.end() ? nullptr : &it->second;
}

}  // namespace quillmar
