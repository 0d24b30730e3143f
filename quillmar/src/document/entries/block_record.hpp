#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// A BLOCK_HEADER table record: a block definition, or model space / paper space.
struct BlockRecord {
  std::string name;
  // The entities the block owns, in drawing order (filled by the builder's ownership pass).
  std::vector<Handle> entities;
  std::string xref_path;
  std::string description;
  std::vector<std::uint8_t> insert_count_bytes;  // as stored by the record
  std::vector<std::uint8_t> preview_data;        // the block's preview picture, as stored
  std::vector<Handle> insert_handles;            // INSERTs that reference the block (R2000+)
  Handle handle = 0;
  Handle block_entity_handle = 0;  // its BLOCK entity
  Handle end_block_handle = 0;     // its ENDBLK entity
  Handle layout_handle = 0;        // LAYOUT object of model or paper space; 0 until linked
  Vector3D base_point;
  std::int16_t units = 0;  // insertion units
  bool anonymous = false;
  bool has_attributes = false;  // has attribute definitions
  bool is_xref = false;
  bool is_xref_overlaid = false;
  bool is_loaded = false;
  bool explodable = true;
  std::uint8_t scaling = 0;  // uniform or any
};

}  // namespace quillmar
