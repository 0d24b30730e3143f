/*
 * Parses OLE property-set streams into PropertySetStream values. parse_property_set_stream checks
 * the header and set table, then hands each section to parse_section. That function reads the
 * section's id/offset table and cuts each value from its offset up to the next one. It passes id 0
 * to parse_property_dictionary and every other value to parse_typed_property_value, which calls
 * parse_property_scalar once per scalar or vector element. After the properties are sorted by id,
 * property 1 gives the code page through property_value_as_integer, and redecode_property_texts
 * decodes every 8-bit string again from its stored bytes, since parse_property_scalar always
 * decodes them as 1252 first. Lengths are kept in 64 bits so that announced sizes may run past the
 * data without wrapping.
 */
#include "compound_file/property_set.hpp"

#include <algorithm>
#include <bit>

#include "compound_file/windows_code_page.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads a little-endian 32-bit value with no bounds check; each caller first makes sure four bytes
// remain at `at`.
std::uint32_t u32_at(Bytes bytes, std::uint64_t at) { return load_le<std::uint32_t>(bytes.data() + at); }

// Copies the 16 bytes as they stand; callers make sure they are there.
ClassId class_id_at(Bytes bytes, std::uint64_t at) {
  ClassId id{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), id.size(), id.begin());
  return id;
}

// The bytes from `at` on; none when `at` lies at or past the end.
Bytes from(Bytes bytes, std::uint64_t at) { return at < bytes.size() ? bytes.subspan(at) : Bytes{}; }

// Rounds up to a multiple of 4, e.g. 31 becomes 32 and 32 stays 32.
std::uint64_t align4(std::uint64_t position) { return (position + 3) & ~std::uint64_t{3}; }

PropertyValue opaque(std::uint32_t type, Bytes bytes) {
  return {PropertyValue::Opaque{type, split_into_indexed_chunks(bytes)}};
}

// The bytes of an 8-bit string less one trailing NUL.
Bytes without_trailing_nul(Bytes bytes) {
  // Drops only one NUL, so "abc\0\0" keeps "abc\0".
  return !bytes.empty() && bytes.back() == 0 ? bytes.first(bytes.size() - 1) : bytes;
}

// The type of Kind::value picks the branch. Floats are bit-cast from the little-endian integer of
// the same width, and Bool is true for any nonzero 16-bit value, e.g. FF FF.
template <class T>
T number_at(Bytes bytes) {
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<float>(load_le<std::uint32_t>(bytes.data()));
  } else if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<double>(load_le<std::uint64_t>(bytes.data()));
  } else if constexpr (std::is_same_v<T, bool>) {
    return load_le<std::uint16_t>(bytes.data()) != 0;
  } else if constexpr (std::is_same_v<T, ClassId>) {
    return class_id_at(bytes, 0);
  } else {
    return load_le<T>(bytes.data());
  }
}

// A fixed-size value of `size` bytes, or Opaque when fewer are there.
template <class Kind>
std::pair<PropertyValue, std::uint64_t> fixed(std::uint32_t type, Bytes bytes, std::size_t size) {
  // Reports the bytes present as consumed, e.g. two bytes for an I4 give an Opaque that consumes
  // 2.
  if (bytes.size() < size) return {opaque(type, bytes), bytes.size()};
  return {PropertyValue{Kind{number_at<decltype(Kind::value)>(bytes)}}, size};
}

// One row of a section's table: the property id and its value's offset from the section's start.
struct SectionEntry {
  std::uint32_t id;
  std::uint64_t offset;
};

// One section at `start`; none when its frame does not hold together.
std::optional<PropertySection> parse_section(Bytes bytes, std::uint64_t start, const ClassId& fmtid) {
  const std::uint64_t n = bytes.size();
  if (start + 4 > n) return std::nullopt;
  // The section's own size, clipped to the stream. For example, start 48, size 200 and a 100-byte
  // stream give an extent of 52.
  const std::uint64_t extent = std::min<std::uint64_t>(n, start + u32_at(bytes, start)) - start;
  // The size and count fields alone take 8 bytes.
  if (extent < 8) return std::nullopt;
  const std::uint32_t count = u32_at(bytes, start + 4);
  // Every 8-byte id/offset pair must fit in the extent, and this is checked before reserving, so a
  // huge count cannot force a huge allocation.
  if (count > kMaxPropertyCount || 8 + 8 * std::uint64_t{count} > extent) return std::nullopt;

  std::vector<SectionEntry> entries;
  entries.reserve(count);
  for (std::uint32_t j = 0; j < count; ++j) {
    const std::uint64_t at = start + 8 + 8 * std::uint64_t{j};
    entries.push_back({u32_at(bytes, at), u32_at(bytes, at + 4)});
  }
  // After sorting by offset, each value runs up to the next value's offset and the last one runs
  // to the extent. A stable sort keeps table order for equal offsets, which gives the earlier
  // entry an empty span.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SectionEntry& a, const SectionEntry& b) { return a.offset < b.offset; });

  PropertySection section;
  section.fmtid = fmtid;
  section.properties.reserve(entries.size());
  const Bytes body = bytes.subspan(start, extent);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::uint64_t begin = entries[k].offset;
    const std::uint64_t end = k + 1 < entries.size() ? entries[k + 1].offset : extent;
    // An offset past the extent rejects the whole section, and with it the whole stream.
    if (begin > end || end > extent) return std::nullopt;
    const Bytes value = body.subspan(begin, end - begin);
    section.properties.push_back(
        {entries[k].id == 0 ? parse_property_dictionary(value) : parse_typed_property_value(value), entries[k].id});
  }
  // Stable, so duplicate ids keep their offset order.
  std::stable_sort(section.properties.begin(), section.properties.end(),
                   [](const Property& a, const Property& b) { return a.id < b.id; });

  // If property 1 is missing, or is not an integer type in range, 1252 is used.
  std::uint16_t code_page = 1252;
  const auto code_page_property = std::find_if(section.properties.begin(), section.properties.end(),
                                               [](const Property& p) { return p.id == 1; });
  if (code_page_property != section.properties.end()) {
    code_page = property_value_as_integer(code_page_property->value).value_or(1252);
  }
  // This has to follow the code-page lookup; until here every Lpstr holds a 1252 decoding.
  for (Property& property : section.properties) redecode_property_texts(property.value, code_page);
  return section;
}

}  // namespace

// The 28-byte header holds FE FF at 0, the version at 2, the system identifier at 4, the class id
// at 8 and the set count at 24. Each set then has a 20-byte entry: a 16-byte fmtid and the
// section's offset from the stream's start. Two sets, for example, need at least 28 + 40 = 68
// bytes.
std::optional<PropertySetStream> parse_property_set_stream(Bytes bytes) {
  const std::uint64_t n = bytes.size();
  if (n < 28 || bytes[0] != 0xFE || bytes[1] != 0xFF) return std::nullopt;
  const std::uint32_t set_count = u32_at(bytes, 24);
  if (set_count > kMaxPropertySets || 28 + 20 * std::uint64_t{set_count} > n) return std::nullopt;

  PropertySetStream stream;
  stream.version = load_le<std::uint16_t>(bytes.data() + 2);
  stream.system_identifier = u32_at(bytes, 4);
  stream.clsid = class_id_at(bytes, 8);
  stream.sections.reserve(set_count);
  for (std::uint32_t i = 0; i < set_count; ++i) {
    const std::uint64_t at = 28 + 20 * std::uint64_t{i};
    auto section = parse_section(bytes, u32_at(bytes, at + 16), class_id_at(bytes, at));
    // A single bad section discards the whole stream.
    if (!section) return std::nullopt;
    stream.sections.push_back(std::move(*section));
  }
  return stream;
}

// Entries are id, byte length and name. Each next entry starts on a 4-byte boundary, and reading
// stops quietly once an entry header or name no longer fits.
PropertyValue parse_property_dictionary(Bytes bytes) {
  PropertyValue::Dictionary dictionary;
  if (bytes.size() < 4) return {dictionary};
  // The count is clamped; the loop's bounds checks limit the rest.
  const std::uint32_t count = std::min(u32_at(bytes, 0), kMaxPropertyCount);
  std::uint64_t at = 4;
  for (std::uint32_t i = 0; i < count && at + 8 <= bytes.size(); ++i) {
    const std::uint32_t id = u32_at(bytes, at);
    const std::uint64_t length = u32_at(bytes, at + 4);
    if (at + 8 + length > bytes.size()) break;
    std::string name = decode_text(TextEncoding::Utf8, bytes.subspan(at + 8, length));
    while (!name.empty() && name.back() == '\0') name.pop_back();
    dictionary.entries.emplace_back(id, std::move(name));
    at = align4(at + 8 + length);
  }
  return {std::move(dictionary)};
}

PropertyValue parse_typed_property_value(Bytes bytes) {
  // Fewer than 4 bytes leave no type to read: the result is an Opaque of type 0 with no bytes.
  if (bytes.size() < 4) return opaque(0, {});
  const std::uint32_t type = u32_at(bytes, 0);
  // A scalar's consumed size is not needed here, so it is dropped.
  if ((type & 0x1000) == 0) return parse_property_scalar(type, bytes.subspan(4)).first;

  PropertyValue::Vector vector;
  vector.element_type = static_cast<std::uint16_t>(type & 0x0FFF);
  // Without the 4-byte count field the vector stays empty.
  if (bytes.size() < 8) return {std::move(vector)};
  // No more elements than bytes after the header: an element of no bytes still costs a value.
  const std::uint64_t count =
      std::min<std::uint64_t>({u32_at(bytes, 4), kMaxPropertyCount, bytes.size() - 8});
  vector.values.reserve(count);
  std::uint64_t at = 8;
  for (std::uint64_t i = 0; i < count; ++i) {
    // An element that starts past the data gets an empty span; fixed types then become an empty
    // Opaque that consumes 0.
    auto [value, consumed] = parse_property_scalar(vector.element_type, from(bytes, at));
    vector.values.push_back(std::move(value));
    // Stays in 64 bits: a string announcing 0xFFFFFFFC bytes moves `at` to 0x100000008 rather than
    // wrapping to a low offset.
    at = align4(at + consumed);
  }
  return {std::move(vector)};
}

// The second value is the size the value announces, not the bytes present. For example, an Lpstr
// of count 0xFFFFFFF0 with one byte present gives 0xFFFFFFF4.
std::pair<PropertyValue, std::uint64_t> parse_property_scalar(std::uint32_t type, Bytes bytes) {
  using V = PropertyValue;
  const std::uint64_t n = bytes.size();
  switch (type) {
    case 0: return {V{V::Empty{}}, 0};
    case 1: return {V{V::Null{}}, 0};
    case 2: return fixed<V::I2>(type, bytes, 2);
    case 18: return fixed<V::UI2>(type, bytes, 2);
    case 11: return fixed<V::Bool>(type, bytes, 2);
    case 3:
    // Types 3 and 10 share I4, just as 5 and 7 share R8.
    case 10: return fixed<V::I4>(type, bytes, 4);
    case 19: return fixed<V::UI4>(type, bytes, 4);
    case 4: return fixed<V::R4>(type, bytes, 4);
    case 20: return fixed<V::I8>(type, bytes, 8);
    case 21: return fixed<V::UI8>(type, bytes, 8);
    case 5:
    case 7: return fixed<V::R8>(type, bytes, 8);
    case 64: return fixed<V::FileTime>(type, bytes, 8);
    case 72: return fixed<V::Clsid>(type, bytes, 16);
    case 30: {
      if (n < 4) return {opaque(type, bytes), n};
      const std::uint64_t count = u32_at(bytes, 0);
      // At most the announced count is kept, clipped to what is present; the text is provisional
      // until parse_section decodes it again with the section's code page.
      const Bytes stored = bytes.subspan(4, std::min(n - 4, count));
      V::Lpstr text;
      text.text = decode_text(TextEncoding::Windows1252, without_trailing_nul(stored));
      text.initial_text = text.text;
      text.bytes = split_into_indexed_chunks(stored);
      return {V{std::move(text)}, count + 4};
    }
    case 31: {
      if (n < 4) return {opaque(type, bytes), n};
      const std::uint64_t count = u32_at(bytes, 0);
      // The count is in 16-bit units, so it takes 2 * count bytes: a count of 3 consumes 10.
      return {V{V::Lpwstr{decode_utf16le_to_nul(bytes.subspan(4, std::min(n - 4, 2 * count)))}}, 2 * count + 4};
    }
    case 65: {
      // A blob of fewer than 4 bytes reads as count 0 and still consumes 4, rather than becoming
      // Opaque.
      const std::uint64_t count = n < 4 ? 0 : u32_at(bytes, 0);
      const Bytes data = n < 4 ? Bytes{} : bytes.subspan(4, std::min(n - 4, count));
      return {V{V::Blob{split_into_indexed_chunks(data)}}, count + 4};
    }
    case 71: {
      const std::uint64_t count = n < 4 ? 0 : u32_at(bytes, 0);
      V::ClipboardData clipboard;
      clipboard.format = n < 8 ? 0 : static_cast<std::int32_t>(u32_at(bytes, 4));
      // The count covers the 4-byte format as well as the data, so count 6 leaves 2 data bytes
      // from offset 8.
      const std::uint64_t end = n < 4 ? 0 : 4 + std::min(n - 4, count);
      if (end > 8) clipboard.bytes = split_into_indexed_chunks(bytes.subspan(8, end - 8));
      return {V{std::move(clipboard)}, count + 4};
    }
    // An unknown type takes all remaining bytes, which moves any following vector element past the
    // data.
    default: return {opaque(type, bytes), n};
  }
}

std::optional<std::uint16_t> property_value_as_integer(const PropertyValue& value) {
  using V = PropertyValue;
  // The cast reads I2 as unsigned, so -535 gives 65001.
  if (const auto* v = std::get_if<V::I2>(&value.value)) return static_cast<std::uint16_t>(v->value);
  if (const auto* v = std::get_if<V::UI2>(&value.value)) return v->value;
  if (const auto* v = std::get_if<V::I4>(&value.value)) {
    if (v->value >= 0 && v->value < 0x10000) return static_cast<std::uint16_t>(v->value);
  }
  if (const auto* v = std::get_if<V::UI4>(&value.value)) {
    if (v->value < 0x10000) return static_cast<std::uint16_t>(v->value);
  }
  return std::nullopt;
}

// Rebuilds each string from its stored bytes and sets both the current and initial text and code
// page. Vectors are walked element by element.
void redecode_property_texts(PropertyValue& value, std::uint16_t code_page) {
  if (auto* text = std::get_if<PropertyValue::Lpstr>(&value.value)) {
    const std::vector<std::uint8_t> bytes = join_indexed_chunks(text->bytes);
    text->text = decode_with_windows_code_page(without_trailing_nul(bytes), code_page);
    text->initial_text = text->text;
    text->code_page = code_page;
    text->initial_code_page = code_page;
  } else if (auto* vector = std::get_if<PropertyValue::Vector>(&value.value)) {
    for (PropertyValue& element : vector->values) redecode_property_texts(element, code_page);
  }
}

}  // namespace quillmar
