/*
 * Reads one typed table value from a DWG record's streams. read_table_data_value reads the R2007+
 * flags and the data type, hands the payload to read_value_data, and from R2007 reads a unit type
 * and two texts. String and general payloads go through read_table_value_string, which takes a
 * capped byte count from the main stream and decodes the bytes according to the version. Type and
 * unit codes are kept raw and also normalised to a single known bit or to 0.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_data_value_reader.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "io/dxf/text_decoding.hpp"

namespace quillmar {

namespace {

// Relies on the kind enum being ordered, so AC21 and every later kind count as R2007 and later.
bool is_r2007_plus(StreamReaderKind kind) { return kind >= StreamReaderKind::AC21; }

// Exactly one of the listed single-bit codes, else 0.
std::uint32_t normalised_data_type(std::uint32_t type) {
  switch (type) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: case 512: return type;
    default: return 0;
  }
}

// Any value other than the six single bits maps to 0, so 12 (a raw unit type that changes the
// layout) normalises to 0 but stays in raw_unit_type.
std::uint32_t normalised_unit_type(std::uint32_t type) {
  switch (type) {
    case 1: case 2: case 4: case 8: case 16: case 32: return type;
    default: return 0;
  }
}

// The unit type after which an R2007+ value carries no value string.
constexpr std::uint32_t kUnitTypeWithoutValueString = 12;

// `type` is the possibly combined, masked code, not the normalised one, so a value such as 3 or
// 516 (with general allowed) falls to the default case and consumes nothing.
void read_value_data(RecordStreams& streams, StreamReaderKind kind, std::uint32_t type, TableDataValue& value) {
  BitReader& main = streams.main;
  switch (type) {
    case 0:
    // Type 0 and type 1 both carry a BL, stored widened to double.
    case 1: value.real_value = static_cast<double>(main.read_bit_long()); break;
    case 2: value.real_value = main.read_bit_double(); break;
    case 4:
    case 512: value.text_value = read_table_value_string(streams, kind); break;
    case 8: {
      // The count is kept as read; the bytes are only those the record still holds.
      value.payload_size = main.read_bit_long();
      // A count of 0 or less means the value has no bytes at all.
      if (value.payload_size >= 1) {
        // For example, a count of 0x7FFFFFFF with three bytes left in the record reads only those
        // three bytes.
        const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(value.payload_size),
                                                        streams.bytes_left_in_data());
        value.date_bytes = main.read_raw_bytes(n);
      }
      break;
    }
    // A 2D point is stored as two raw doubles after the count, and z is set to 0.
    case 16:
      value.payload_size = main.read_bit_long();
      if (value.payload_size >= 1) {
        const Vector2D p = main.read_2rd();
        value.point = {p.x, p.y, 0.0};
      }
      break;
    // A 3D point follows the count as three raw doubles, not as a 3BD.
    case 32:
      value.payload_size = main.read_bit_long();
      if (value.payload_size >= 1) {
        value.point.x = main.read_raw_double();
        value.point.y = main.read_raw_double();
        value.point.z = main.read_raw_double();
      }
      break;
    // The handle comes from the handle reference reader of the record streams, not from the main
    // stream.
    case 64: value.handle = streams.read_handle_reference(); break;
    default: break;  // 128, 256 and combinations carry nothing readable
  }
}

}  // namespace

// The order is flags (R2007+ only), type, payload, then R2007+ unit, format string and value
// string; before R2007 the value ends after the payload.
TableDataValue read_table_data_value(RecordStreams& streams, StreamReaderKind kind, bool allow_general) {
  BitReader& main = streams.main;
  TableDataValue value;
  if (is_r2007_plus(kind)) value.flags = static_cast<std::uint32_t>(main.read_bit_long());
  value.raw_data_type = static_cast<std::uint32_t>(main.read_bit_long());
  // With allow_general false, 516 becomes 4 and is read as a string, and 512 becomes 0 and is read
  // as a BL.
  const std::uint32_t type = allow_general ? value.raw_data_type : (value.raw_data_type & ~0x200u);
  value.data_type = normalised_data_type(type);
  // From R2007, flag bit 0 means the value has no payload, yet the unit type and texts still
  // follow.
  if (!is_r2007_plus(kind) || (value.flags & 1u) == 0) read_value_data(streams, kind, type, value);
  if (!is_r2007_plus(kind)) return value;
  value.raw_unit_type = static_cast<std::uint32_t>(main.read_bit_long());
  value.unit_type = normalised_unit_type(value.raw_unit_type);
  value.format_string = streams.read_text();
  // For example, a raw unit type of 12 is followed by the format string only, and value_string
  // stays empty.
  if (value.raw_unit_type != kUnitTypeWithoutValueString) value.value_string = streams.read_text();
  return value;
}

std::string read_table_value_string(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  const std::int32_t count = main.read_bit_long();
  // A count of 0 or less reads no bytes, and a count of 200000 reads only 100000.
  const std::size_t n = count <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(count, kMaxTableValueStringBytes));
  const std::vector<std::uint8_t> bytes = main.read_raw_bytes(n);
  if (is_r2007_plus(kind)) {
    // Example: n = 5 leaves m = 3, which rounds down to 2, so only the first UTF-16 unit is
    // decoded; n below 2 decodes nothing.
    std::size_t m = n >= 2 ? n - 2 : 0;
    m -= m % 2;
    return decode_utf16le(std::span(bytes).first(m));
  }
  std::span<const std::uint8_t> text(bytes);
  // Only one trailing NUL is removed, so the bytes "AB\0\0" give the three-character text "AB\0".
  if (!text.empty() && text.back() == 0) text = text.first(text.size() - 1);
  return decode_dwg_text(main.encoding(), text);
}

}  // namespace quillmar
