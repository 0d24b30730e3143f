#pragma once
// Test-only helpers for the record dispatcher: whole hand-built records (record header and common
// data included) and an objects section made of them, ready to decode.
//
//   EntityCommonValues common;                   // handle 0x40, owner 0x1F, layer 0x10, ...
//   BitWriter w(DwgVersion::AC1018);
//   write_entity_common(w, common);
//   w.bd3({1, 2, 3}).bd(0).bd3({0, 0, 1});    // a POINT's own values
//   DecodeSetup setup(DwgVersion::AC1018);
//   setup.add(common.handle, 27, w.finish_record(27));
//   ChunkDecodeResult result = setup.decode();
//
// Object records come from `object_writer` (object_record.hpp).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bit_writer.hpp"
#include "object_record.hpp"
#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "entities/raw_eed_block.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"

namespace testing_support {

// The layer handle the common data names unless told otherwise, and its name in `DecodeSetup`.
inline constexpr std::uint64_t kTestLayerHandle = 0x10;
inline constexpr std::uint64_t kModelSpaceHandle = 0x1F;
inline constexpr std::uint64_t kPaperSpaceHandle = 0x1E;

// The values of a record header and of the common entity data, in the reader's terms. Values a
// version does not store are not written.
struct EntityCommonValues {
  std::uint64_t handle = 0x40;
  std::vector<quillmar::RawEedBlock> eed;
  std::optional<std::vector<std::uint8_t>> graphics;
  std::optional<std::int64_t> graphics_count;  // the stored byte count, when not the true one
  std::uint8_t entity_mode = 0;
  std::uint64_t owner = kModelSpaceHandle;  // written when the entity mode is 0
  std::vector<std::uint64_t> reactors;
  std::optional<std::int32_t> reactor_count;  // the stored count, when not the true one
  bool has_xdictionary = false;               // from R2004: the no-xdictionary bit is the negation
  std::uint64_t xdictionary = 0;              // R13-R2000: written always
  std::uint8_t data_storage = 0;              // AC1027 and later: written unless `omit_data_storage_bit`
  bool omit_data_storage_bit = false;
  quillmar::Color color = quillmar::Color::by_layer();
  std::optional<std::uint64_t> color_book;    // R2004+: the ENC colour held by reference
  std::optional<std::uint32_t> transparency;  // R2004+: the stored transparency word
  double linetype_scale = 1.0;
  std::uint8_t linetype_flags = 0;  // R13/R14: 3 writes the by-layer bit as 0, anything else as 1
  std::uint64_t linetype = 0;       // written when the flags are 3
  bool no_links = true;              // R13-R2000
  std::uint64_t previous = 0, next = 0;
  std::uint8_t material_flags = 0;  // R2007+
  std::uint64_t material = 0;
  std::uint8_t shadow_flags = 0;      // R2007+
  std::uint8_t plot_style_flags = 0;  // R2000+
  std::uint64_t plot_style = 0;
  std::optional<std::uint64_t> full_visual_style, face_visual_style, edge_visual_style;  // R2010+
  std::uint16_t invisibility = 0;
  std::uint8_t line_weight = 29;  // R2000+
  std::uint64_t layer = kTestLayerHandle;
};

void write_entity_common(BitWriter& w, const EntityCommonValues& common);

// An objects section under construction and what decoding it needs: name lookups (layer 0x10 is
// "Walls"), class tables and the model- and paper-space block records 0x1F and 0x1E.
class DecodeSetup {
 public:
  explicit DecodeSetup(quillmar::DwgVersion version);

  quillmar::DwgVersion version() const { return version_; }

  // Appends a record and its work item; `type_code` defaults to the stored type.
  void add(std::uint64_t handle, std::uint16_t raw_type, const WrittenRecord& record,
           std::optional<std::uint16_t> type_code = std::nullopt);
  // A work item whose offset the test chooses (for records that cannot be opened).
  void add_item(quillmar::RecordWorkItem item) { items_.push_back(item); }
  // Appends raw bytes as one record (a damaged one, say).
  void add_bytes(std::uint64_t handle, std::uint16_t type_code, const std::vector<std::uint8_t>& bytes);
  // Appends the record cut at every length of its body, then with each bit of its body flipped,
  // under handles from `first_handle` on; gives the number of records added.
  std::size_t add_damaged_copies(std::uint64_t first_handle, std::uint16_t type_code, const WrittenRecord& record);

  quillmar::NameLookups names;
  quillmar::EntityClassSet entity_classes;
  quillmar::ClassNameMaps classes;
  bool lighting_units_international = false;  // handed to the LIGHT reader

  const std::vector<quillmar::RecordWorkItem>& items() const { return items_; }
  const quillmar::ObjectSectionReader& reader();
  quillmar::DecodeContext context();

  // Decodes every record as one chunk.
  quillmar::ChunkDecodeResult decode();

 private:
  quillmar::DwgVersion version_;
  ObjectSection section_;
  std::vector<quillmar::RecordWorkItem> items_;
  std::optional<quillmar::ObjectSectionReader> reader_;
};

}  // namespace testing_support
