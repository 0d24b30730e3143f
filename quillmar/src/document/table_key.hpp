#pragma once
#include <string>
#include <string_view>

namespace quillmar {

// The key under which tables and class collections file a name: the name upper-cased with full
// Unicode case mapping in the root locale (one character may become several: "ß" gives "SS").
// Keys are compared byte for byte. Bytes that are not valid UTF-8 become U+FFFD.
std::string table_key(std::string_view name);

}  // namespace quillmar
