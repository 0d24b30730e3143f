#pragma once
// An ACAD_PROXY_OBJECT kept whole: its data bits, string-stream bits and references, so that
// nothing of an object of an unknown class is lost.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/handle.hpp"
#include "document/reference_kind.hpp"
#include "entities/binary_chunks.hpp"

namespace quillmar {

struct ProxyObject {
  std::optional<Handle> xdictionary_handle;
  std::vector<Handle> reactors;
  std::string text;  // R2004 and later; empty before
  BinaryChunks data;
  BinaryChunks string_data;
  std::vector<std::pair<Handle, ReferenceKind>> handles;
  std::uint32_t object_type = 499;
  std::uint32_t class_id = 0;
  // The format word; from R2018 records made of two words, major in the high and minor in the
  // low 16 bits.
  std::uint32_t format = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  bool data_format_flag = false;  // R2000 and later
  Handle handle = 0;
  Handle owner_handle = 0;
};

}  // namespace quillmar
