/*
 * Splits a raw extended-data block into typed groups and decodes each group into an EedValue, then
 * turns an entity's raw blocks into records named by application. eed_groups walks the block once
 * and checks every length against the bytes left, so decode_value can index its slice without
 * bounds checks of its own; decode_eed_block pairs the two steps. decode_extended_data maps each
 * block's application handle to a name through the context. decode_extended_data_parallel runs it
 * over disjoint ranges of the entity list, writing only to the entity at each index, while the
 * context is only read.
 */
#include "io/dwg/dwg_document_builder/eed_decoder.hpp"

#include <bit>

#include "io/dxf/code_page.hpp"
#include "io/dxf/text_decoding.hpp"
#include "parallel/worker_pool.hpp"

namespace quillmar {
namespace {

// Little-endian: the loop runs from the last byte to the first, so bytes {0x34, 0x12} give 0x1234.
// At most eight bytes fit, and the callers pass two, four or eight.
std::uint64_t read_le(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Big-endian, as the code-3 and code-5 handles are read: bytes {0x1A, 0x2B} give 0x1A2B.
std::uint64_t read_be(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (const std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

// Reinterprets the eight little-endian bytes as a double bit for bit, with no numeric conversion.
double read_double(std::span<const std::uint8_t> bytes) { return std::bit_cast<double>(read_le(bytes.first(8))); }

Vector3D read_point(std::span<const std::uint8_t> bytes) {
  return {read_double(bytes.subspan(0, 8)), read_double(bytes.subspan(8, 8)), read_double(bytes.subspan(16, 8))};
}

// A wide value begins with a two-byte character count, which is skipped here. A narrow value holds
// a one-byte length, then a little-endian two-byte code page at offsets 1 and 2, then the text
// from offset 3.
std::string decode_string(std::span<const std::uint8_t> value, bool wide_strings) {
  if (wide_strings) return decode_utf16le(value.subspan(2));
  const auto code_page = static_cast<std::int32_t>(read_le(value.subspan(1, 2)));
  return decode_dwg_text(encoding_for_dwg_code_page(code_page), value.subspan(3));
}

EedValue decode_value(std::uint8_t code, std::span<const std::uint8_t> value, const EedDecodeContext& context) {
  switch (code) {
    case 0: return {EedValue::String{decode_string(value, context.wide_strings)}};
    // Only a first byte of 1 closes; any other byte opens.
    case 2: return {EedValue::ControlString{value[0] == 1 ? "}" : "{"}};
    case 3: {
      // An unknown layer handle gives an empty layer name, not a failure.
      const auto layer = context.layers.find(read_be(value));
      return {EedValue::LayerRef{layer == context.layers.end() ? std::string() : layer->second}};
    }
    // The first byte is the length that eed_groups already checked, so it is left out of the data.
    case 4: return {EedValue::Binary{std::vector<std::uint8_t>(value.begin() + 1, value.end())}};
    case 5: return {EedValue::EntityHandle{read_be(value)}};
    case 10: return {EedValue::Point{read_point(value)}};
    case 11: return {EedValue::WorldPosition{read_point(value)}};
    case 12: return {EedValue::WorldDisplacement{read_point(value)}};
    case 13: return {EedValue::WorldDirection{read_point(value)}};
    case 40: return {EedValue::Real{read_double(value)}};
    case 41: return {EedValue::Distance{read_double(value)}};
    case 42: return {EedValue::ScaleFactor{read_double(value)}};
    case 70: return {EedValue::Int16{static_cast<std::int16_t>(read_le(value))}};
    // Only code 71 reaches this case, because eed_groups rejects every code it gives no size.
    default: return {EedValue::Int32{static_cast<std::int32_t>(read_le(value))}};  // 71
  }
}

}  // namespace

std::optional<std::vector<EedGroup>> eed_groups(std::span<const std::uint8_t> block, bool wide_strings) {
  std::vector<EedGroup> groups;
  std::size_t p = 0;
  while (p < block.size()) {
    const std::uint8_t code = block[p];
    const std::size_t start = p + 1;
    // When the code is the last byte, left is 0, and every code's size (at least one) then fails
    // the check below.
    const std::size_t left = block.size() - start;
    // A value whose length is stored in the block needs its length bytes first.
    std::size_t size = 0;
    switch (code) {
      case 0:
        if (wide_strings) {
          if (left < 2) return std::nullopt;
          // The count is in UTF-16 units of two bytes each: a count of 3 gives 2 + 6 = 8 bytes.
          size = 2 + 2 * static_cast<std::size_t>(read_le(block.subspan(start, 2)));
        } else {
          if (left < 3) return std::nullopt;
          // Length byte, two code-page bytes, then the text: "abc" gives 3 + 3 = 6 bytes.
          size = 3 + static_cast<std::size_t>(block[start]);
        }
        break;
      case 2: size = 1; break;
      case 4:
        if (left < 1) return std::nullopt;
        size = 1 + static_cast<std::size_t>(block[start]);
        break;
      case 3:
      case 5:
      case 40:
      case 41:
      case 42: size = 8; break;
      case 10:
      case 11:
      case 12:
      case 13: size = 24; break;
      case 70: size = 2; break;
      case 71: size = 4; break;
      default: return std::nullopt;
    }
    // One value that runs past the end discards the whole block, including the groups already
    // found.
    if (size > left) return std::nullopt;
    groups.push_back({code, start, size});
    // p moves on by at least two bytes (the code plus a non-zero size), so the loop always ends.
    p = start + size;
  }
  return groups;
}

std::optional<std::vector<EedValue>> decode_eed_block(std::span<const std::uint8_t> block,
                                                      const EedDecodeContext& context) {
  const auto groups = eed_groups(block, context.wide_strings);
  if (!groups) return std::nullopt;
  std::vector<EedValue> values;
  values.reserve(groups->size());
  for (const EedGroup& g : *groups) values.push_back(decode_value(g.code, block.subspan(g.start, g.size), context));
  return values;
}

std::vector<EedRecord> decode_extended_data(std::span<const RawEedBlock> blocks, std::span<const EedRecord> decoded,
                                            const EedDecodeContext& context) {
  std::vector<EedRecord> records;
  for (const RawEedBlock& block : blocks) {
    const auto application = context.applications.find(block.application_handle);
    if (application == context.applications.end()) continue;
    const std::string& name = application->second;
    bool present = false;
    // Only records held before this call count. A second block of the same application within this
    // call is still decoded and appended as a record of its own.
    for (const EedRecord& r : decoded) present = present || r.application_name == name;
    if (present) continue;
    auto values = decode_eed_block(block.bytes, context);
    // A malformed block is dropped without a record, and the blocks after it are still tried.
    if (values) records.push_back(EedRecord{name, std::move(*values)});
  }
  return records;
}

void decode_extended_data_parallel(std::vector<SharedEntity>& entities, const EedDecodeContext& context) {
  // Each index range touches only its own entities, so the workers share nothing writable; the
  // context is only read.
  auto decode = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      SharedEntity& slot = entities[i];
      // Checked before make_entity_mut, so an entity without raw blocks is never copied.
      if (!slot || slot->get_common().raw_extended_data.empty()) continue;
      const EntityCommon& common = slot->get_common();
      std::vector<EedRecord> records = decode_extended_data(common.raw_extended_data, common.extended_data, context);
      // Skipping here leaves a shared entity uncopied when none of its blocks gave a record.
      if (records.empty()) continue;
      // make_entity_mut may point the slot at a private copy when the entity is shared. For that
      // reason `common` is not touched after this line.
      std::vector<EedRecord>& target = make_entity_mut(slot).get_common_mut().extended_data;
      target.insert(target.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    }
  };
  parallel::for_each_range(entities.size(), 0, decode);
}

}  // namespace quillmar
