#pragma once
// Extended entity data: the raw blocks of typed values every record may carry, each tagged with
// the APPID record of the application that owns it. The record readers keep the blocks as they
// are; once the application and layer tables are read, the builder decodes the blocks of every
// entity into `EedRecord` values. Objects and table records keep their raw blocks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "entities/eed_record.hpp"
#include "entities/entity.hpp"
#include "entities/raw_eed_block.hpp"

namespace quillmar {

// What decoding needs besides the blocks; read-only while shared by the workers.
struct EedDecodeContext {
  HandleMap<std::string> applications;  // APPID entry handle -> application name
  HandleMap<std::string> layers;        // LAYER entry handle -> layer name
  bool wide_strings = false;            // R2007 and later store strings as UTF-16
};

// One value of a block: its DWG code and where its bytes lie after the code byte.
struct EedGroup {
  std::uint8_t code = 0;
  std::size_t start = 0;
  std::size_t size = 0;
};

// The values of a block in order, each within the block; none when a code is not one of the
// fourteen or a value runs past the end (the whole block is then malformed).
std::optional<std::vector<EedGroup>> eed_groups(std::span<const std::uint8_t> block, bool wide_strings);

// The values of one block, or none when the block is malformed.
std::optional<std::vector<EedValue>> decode_eed_block(std::span<const std::uint8_t> block,
                                                      const EedDecodeContext& context);

// The records an entity's raw blocks give, in block order. A block of an application the
// context does not know is passed over, and so is one of an application that `decoded` (the
// entity's records as they stood before) already holds; a malformed block gives nothing.
std::vector<EedRecord> decode_extended_data(std::span<const RawEedBlock> blocks, std::span<const EedRecord> decoded,
                                            const EedDecodeContext& context);

// Appends the records of every entity's raw blocks to its decoded extended data, on the worker
// pool. An entity is copied (when shared) only when a record results.
void decode_extended_data_parallel(std::vector<SharedEntity>& entities, const EedDecodeContext& context);

}  // namespace quillmar
