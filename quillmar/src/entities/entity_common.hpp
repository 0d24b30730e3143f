#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "entities/eed_record.hpp"
#include "entities/raw_eed_block.hpp"

namespace quillmar {

// The data every entity carries, in the member order of the record's common data. The defaults
// are those of an entity made by the library itself; the record dispatcher replaces the whole
// value with what it reads.
struct EntityCommon {
  // The eight optional handles, in slot order.
  std::optional<Handle> linetype_handle;
  std::optional<Handle> xdictionary_handle;
  std::optional<Handle> color_book_handle;
  std::optional<Handle> full_visual_style_handle;
  std::optional<Handle> face_visual_style_handle;
  std::optional<Handle> edge_visual_style_handle;
  std::optional<Handle> material_handle;
  std::optional<Handle> plot_style_handle;

  std::string layer = "0";
  // Empty (by layer), "ByBlock", "Continuous" or a linetype name.
  std::string linetype;
  // Decoded extended data, filled once the application names are known.
  std::vector<EedRecord> extended_data;
  // Extended data as stored in the record, kept whether or not it decodes.
  std::vector<RawEedBlock> raw_extended_data;
  std::vector<Handle> reactors;
  // Embedded graphics bytes: absent when the record had none, possibly present and empty.
  std::optional<std::vector<std::uint8_t>> graphics_data;
  Handle handle = 0;
  double linetype_scale = 1.0;
  Handle owner_handle = 0;
  LineWeight line_weight = LineWeight::by_layer();
  Color color = Color::by_layer();

  // 1 when the entity was read from a file.
  std::uint8_t from_file = 0;
  // How the owner is given (0..3); not set for entities made by the library.
  std::optional<std::uint8_t> entity_mode;
  std::uint8_t invisible = 0;
  // The entity's data lies in the data-storage section (R2013 and later).
  std::uint8_t has_binary_data = 0;
  std::uint8_t transparency = 0;
  std::uint8_t material_flags = 0;
  std::uint8_t shadow_flags = 0;
  std::uint8_t plot_style_flags = 0;

  friend bool operator==(const EntityCommon&, const EntityCommon&) = default;
};

}  // namespace quillmar
