#pragma once
// BLOCK_HEADER records (type 49): a block definition, or model space or paper space.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// Owned-entity counts and preview sizes are cut to this.
inline constexpr std::int32_t kMaxBlockListCount = 100000;

struct BlockHeaderRecord {
  Handle handle = 0;
  std::string name;
  bool anonymous = false;
  bool has_attributes = false;
  bool is_xref = false;
  bool is_xref_overlaid = false;
  std::optional<bool> loaded;                        // R2000+
  std::optional<std::uint32_t> owned_object_count;   // R2004+, not for external references
  Vector3D base_point;
  std::string xref_path;
  std::vector<std::uint8_t> insert_count_bytes;      // one per insert handle (R2000+)
  std::optional<std::string> description;            // R2000+
  std::optional<std::uint32_t> preview_size;         // R2000+
  std::vector<std::uint8_t> preview_data;
  std::optional<std::uint16_t> insert_units;         // R2007+
  std::optional<bool> explodable;                    // R2007+
  std::optional<std::uint8_t> block_scaling;         // R2007+
  Handle xref_block_handle = 0;
  Handle block_entity_handle = 0;
  std::vector<Handle> owned_entity_handles;          // R2004+, in file order
  Handle endblk_entity_handle = 0;
  std::vector<Handle> insert_handles;                // R2000+
  std::optional<Handle> layout_handle;               // R2000+
};

BlockHeaderRecord read_block_header_record(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
