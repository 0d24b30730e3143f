#pragma once
// OLE property-set streams (the summary information of an embedded document and the like):
// streams of a compound file that begin with the bytes FE FF.
//
// Parsing is all or nothing for the stream's frame (header, section tables, value spans): a
// stream that does not parse stays raw bytes in its compound file. Values that are too short
// for their type become `Opaque`. Nothing is reported.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compound_file/indexed_chunk.hpp"

namespace quillmar {

using ClassId = std::array<std::uint8_t, 16>;

// At most this many property sets in a stream and properties in a section (and elements of a
// vector, names of a dictionary).
inline constexpr std::uint32_t kMaxPropertySets = 64;
inline constexpr std::uint32_t kMaxPropertyCount = 1000000;

struct PropertyValue {
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct Null {
    friend bool operator==(const Null&, const Null&) = default;
  };
  template <class T, int Tag>
  struct Number {
    T value{};
    friend bool operator==(const Number&, const Number&) = default;
  };
  using I2 = Number<std::int16_t, 2>;
  using I4 = Number<std::int32_t, 3>;  // also the error code (10)
  using I8 = Number<std::int64_t, 20>;
  using UI2 = Number<std::uint16_t, 18>;
  using UI4 = Number<std::uint32_t, 19>;
  using UI8 = Number<std::uint64_t, 21>;
  using R4 = Number<float, 4>;
  using R8 = Number<double, 5>;  // also the date (7)
  using Bool = Number<bool, 11>;
  using FileTime = Number<std::uint64_t, 64>;
  using Clsid = Number<ClassId, 72>;
  // An 8-bit string: its bytes as stored and its text in the section's code page.
  struct Lpstr {
    std::string text;
    std::string initial_text;
    std::vector<IndexedChunk> bytes;
    std::uint16_t code_page = 1252;
    std::uint16_t initial_code_page = 1252;
    friend bool operator==(const Lpstr&, const Lpstr&) = default;
  };
  struct Lpwstr {
    std::string text;
    friend bool operator==(const Lpwstr&, const Lpwstr&) = default;
  };
  struct Blob {
    std::vector<IndexedChunk> bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
  };
  struct ClipboardData {
    std::vector<IndexedChunk> bytes;
    std::int32_t format = 0;
    friend bool operator==(const ClipboardData&, const ClipboardData&) = default;
  };
  // The names of property ids (the value of property 0), in UTF-8 whatever the code page.
  struct Dictionary {
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    friend bool operator==(const Dictionary&, const Dictionary&) = default;
  };
  struct Vector {
    std::uint16_t element_type = 0;
    std::vector<PropertyValue> values;
    friend bool operator==(const Vector&, const Vector&) = default;
  };
  // A variant type the reader does not know, or a value too short for its type.
  struct Opaque {
    std::uint32_t variant_type = 0;
    std::vector<IndexedChunk> bytes;
    friend bool operator==(const Opaque&, const Opaque&) = default;
  };

  std::variant<Empty, Null, I2, I4, I8, UI2, UI4, UI8, R4, R8, Bool, Lpstr, Lpwstr, FileTime, Clsid, Blob,
               ClipboardData, Dictionary, Vector, Opaque>
      value;

  friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

struct Property {
  PropertyValue value;
  std::uint32_t id = 0;
  friend bool operator==(const Property&, const Property&) = default;
};

struct PropertySection {
  std::vector<Property> properties;  // sorted by id
  ClassId fmtid{};
  friend bool operator==(const PropertySection&, const PropertySection&) = default;
};

struct PropertySetStream {
  std::uint16_t version = 0;
  std::uint32_t system_identifier = 0;
  ClassId clsid{};
  std::vector<PropertySection> sections;  // in header order
  friend bool operator==(const PropertySetStream&, const PropertySetStream&) = default;
};

// The stream parsed, or none when its frame does not hold together. Each section's 8-bit texts
// are decoded with the code page of its property 1 (1252 without one).
std::optional<PropertySetStream> parse_property_set_stream(std::span<const std::uint8_t> bytes);

// The value of property 0: id and name pairs, names in UTF-8 without trailing U+0000.
PropertyValue parse_property_dictionary(std::span<const std::uint8_t> bytes);

// A value that starts with its 32-bit variant type; a vector (bit 0x1000) holds elements of
// the type's low 12 bits, each starting on a 4-byte boundary.
PropertyValue parse_typed_property_value(std::span<const std::uint8_t> bytes);

// One value of variant type `type` from the bytes after the type, and the bytes it takes (in
// 64 bits: an announced length may run far past the data).
std::pair<PropertyValue, std::uint64_t> parse_property_scalar(std::uint32_t type, std::span<const std::uint8_t> bytes);

// A code page held by a property: I2 (as unsigned 16 bits: 65001 is stored as -535) and UI2,
// I4 and UI4 below 0x10000; nothing for every other value.
std::optional<std::uint16_t> property_value_as_integer(const PropertyValue& value);

// Decodes the 8-bit texts of the value (an Lpstr, or the elements of a vector) again with the
// code page.
void redecode_property_texts(PropertyValue& value, std::uint16_t code_page);

}  // namespace quillmar
