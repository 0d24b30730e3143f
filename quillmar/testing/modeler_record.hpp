#pragma once
// Test-only writers of the modeler part of REGION, 3DSOLID, BODY and surface records.

#include <cstdint>
#include <string_view>
#include <vector>

#include "bit_writer.hpp"
#include "document/document.hpp"

namespace testing_support {

// The bytes a record stores for plain SAT text: every byte from 0x21 on as 0x9F minus the byte.
std::vector<std::uint8_t> scrambled_sat(std::string_view text);

// The text as two blocks (the first of `first_block` bytes) and the closing size 0.
void write_sat_blocks(BitWriter& w, std::string_view text, std::size_t first_block);

// An inline model's start: the empty bit (before R2013), the unread bit and the format number
// (1 text, 2 binary).
void write_inline_model_start(BitWriter& w, std::uint16_t format);

// Appends a new entity of type T (3DSOLID, REGION, BODY, SURFACE or any other) with the handle
// and the flag that its data lies in the AcDs section.
template <class T>
void add_entity_with_acds_flag(quillmar::Document& d, quillmar::Handle handle, std::uint8_t in_acds) {
  T entity;
  entity.get_common_mut().handle = handle;
  entity.get_common_mut().has_binary_data = in_acds;
  d.add_entity(quillmar::make_shared_entity(std::move(entity)));
}

}  // namespace testing_support
