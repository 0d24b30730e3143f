/*
 * Opens a DWG container and fills a FileHeader from it. It reads the six-byte version tag, maps it
 * to a layout, and hands off to one of three openers. The R13–R2000 opener reads fixed header
 * fields and up to six locator records, then works out where the objects lie. The R2004-family
 * opener descrambles an inner header and reads the page map, then the section map. The R2007
 * opener deinterleaves a header block, decompresses or copies its metadata, and then reads its
 * maps. Each opener stops at the first error and returns it.
 */
#include "io/dwg/dwg_reader/container.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "io/dwg/ac18_maps.hpp"
#include "io/dwg/ac21_maps.hpp"
#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/decompressor_ac21.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/reed_solomon.hpp"
#include "util/format.hpp"
#include "io/dxf/text_decoding.hpp"

namespace quillmar {
namespace {

// Moves the position to the end of the data, so a file that is too short counts as fully consumed,
// then reports end of data.
std::unexpected<DwgError> end_of_file(DwgReader& reader) {
  reader.position = reader.data.size();
  return fail(DwgError::end_of_data());
}

// ---- R13-R2000: locator records ----

constexpr HeaderField kAc15Fields[] = {
    {0x06, 5, nullptr},
    {0x0B, 1, store_header_field<std::uint8_t, &FileHeader::maintenance_version>},
    {0x0C, 1, nullptr},
    {0x0D, 4, store_header_field<std::int32_t, &FileHeader::preview_address>},
    {0x11, 2, nullptr},
    {0x13, 2, store_header_field<std::uint16_t, &FileHeader::code_page>},
};
constexpr std::uint64_t kAc15LocatorCountOffset = 0x15;  // the locators follow the count
// Each locator holds one byte for the record number, then a little-endian 32-bit seeker and a
// 32-bit size.
constexpr std::uint64_t kAc15LocatorBytes = 9;
// At most six records are read, whatever the count claims. A zero or negative count reads none.
constexpr std::int32_t kAc15MaxLocators = 6;

// Locator record numbers name the sections.
constexpr const char* kAc15SectionNames[] = {"AcDb:Header",  "AcDb:Classes", "AcDb:Handles",
                                             "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:AuxHeader"};

DwgResult<void> open_ac15(DwgReader& reader, FileHeader& header) {
  if (auto r = read_header_fields(reader, header, kAc15Fields); !r) return r;
  // The cursor starts at the fixed count offset, not at reader.position. The position is copied
  // back after every read, so a failed read leaves it where reading stopped.
  ByteCursor cursor(reader.data, kAc15LocatorCountOffset);
  auto count = cursor.i32();
  reader.position = cursor.position();
  if (!count) return fail(count.error());
  const std::int32_t n = *count;
  std::int64_t classes_end = 0, handles_start = 0, aux_end = 0;
  for (std::int32_t i = 0; i < std::min(n, kAc15MaxLocators); ++i) {
    auto record = cursor.bytes(kAc15LocatorBytes);
    reader.position = cursor.position();
    if (!record) return fail(record.error());
    const std::uint8_t number = (*record)[0];
    const std::int64_t seeker = load_le<std::int32_t>(record->data() + 1);
    const std::int64_t size = load_le<std::int32_t>(record->data() + 5);
    // Record numbers of 6 and above are stored under "Unknown". A later record with the same
    // number overwrites the earlier one.
    header.ac15_locators[number < 6 ? kAc15SectionNames[number] : "Unknown"] = {seeker, size};
    if (number == 1) classes_end = seeker + size;
    if (number == 2) handles_start = seeker;
    if (number == 5) aux_end = seeker + size;
  }
  // The objects lie between the last section before them and the object map.
  std::int64_t objects_start = 0x61;
  // Example: classes at 0x100 with size 0x40 end at 0x140. If handles start at 0x2000, the objects
  // start at 0x140 and their size is 0x1EC0. Failing that, the end of the aux header is used.
  // Failing that, the sizes of every listed section except the handles are added to 0x61.
  if (classes_end > 0 && handles_start > classes_end) {
    objects_start = classes_end;
  } else if (aux_end != 0) {
    objects_start = aux_end;
  } else {
    for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:AuxHeader"}) {
      if (auto it = header.ac15_locators.find(name); it != header.ac15_locators.end()) {
        objects_start += it->second.second;
      }
    }
  }
  const std::int64_t objects_size = handles_start - objects_start;
  // If the handles start at or before the objects start, no objects locator is recorded. The log
  // line still reports the computed start and size.
  if (objects_size > 0) {
    header.ac15_locators["AcDb:AcDbObjects"] = {objects_start, objects_size};
    header.ac15_objects_offset = objects_start;
  }
  reader.notifications.info(format("AC15 file header: {} locator records, objects at offset {}, size {}", n,
                                   objects_start, objects_size));
  return {};
}

// ---- R2004 family ----

constexpr char kAc18Identifier[12] = {'A', 'c', 'F', 's', 's', 'F', 'c', 'A', 'J', 'M', 'B', '\0'};

DwgResult<void> open_ac18(DwgReader& reader, FileHeader& header) {
  if (auto r = read_file_header_prefix(reader, header); !r) return r;
  // The whole inner header block must be in the file before it is copied out and descrambled.
  if (reader.data.size() < kAc18InnerHeaderOffset + kAc18InnerHeaderBytes) return end_of_file(reader);
  std::array<std::uint8_t, kAc18InnerHeaderBytes> block;
  std::memcpy(block.data(), reader.data.data() + kAc18InnerHeaderOffset, block.size());
  reader.position = kAc18InnerHeaderOffset + kAc18InnerHeaderBytes;
  descramble_ac18_file_header(block);
  // The comparison covers all twelve identifier bytes, including the trailing NUL.
  if (std::memcmp(block.data(), kAc18Identifier, sizeof kAc18Identifier) != 0) {
    return fail(DwgError::invalid_file_format("Invalid AC18 inner file header identifier"));
  }
  // An address near 2^64 wraps and then lies past the end of the file like any bad address.
  const std::uint64_t page_map_address = load_le<std::uint64_t>(&block[0x54]) + 0x100;
  const std::uint32_t section_map_id = load_le<std::uint32_t>(&block[0x5C]);
  header.is_ac18_layout = true;
  reader.notifications.info(
      format("AC18 inner header: page_map_address={:#X}, section_map_id={}", page_map_address, section_map_id));
  // The section map is read only after the page map has been read successfully.
  if (auto r = read_ac18_page_map(reader, header, page_map_address); !r) return r;
  return read_ac18_section_map(reader, header, section_map_id);
}

// ---- R2007 ----

DwgResult<void> open_ac21(DwgReader& reader, FileHeader& header) {
  if (auto r = read_file_header_prefix(reader, header); !r) return r;
  // The whole interleaved header block must be in the file before it is deinterleaved into a
  // fixed-size array.
  if (reader.data.size() < kAc21HeaderBlockOffset + kAc21HeaderBlockBytes) return end_of_file(reader);
  const auto data = deinterleave_ac21_file_header(
      std::span(reader.data).subspan(kAc21HeaderBlockOffset).first<kAc21HeaderBlockBytes>());
  reader.position = kAc21HeaderBlockOffset + kAc21HeaderBlockBytes;
  header.ac21_header_crc = load_le<std::uint64_t>(&data[0]);
  header.ac21_unknown_key = load_le<std::uint64_t>(&data[8]);
  header.ac21_compressed_data_crc = load_le<std::uint64_t>(&data[16]);
  // The length is signed: zero or more means compressed data, and a negative value means stored
  // bytes of that magnitude.
  const std::int64_t compressed_length = load_le<std::int32_t>(&data[24]);
  reader.notifications.info(format("AC1021 header: CRC={:#018X}, UnknownKey={:#018X}, CompressedDataCRC={:#018X}, ComprLen={}",
                                   *header.ac21_header_crc, *header.ac21_unknown_key,
                                   *header.ac21_compressed_data_crc, compressed_length));

  // The header data: compressed, or stored when the length is negative. Only the 685 bytes
  // after the block's head exist, whatever the length claims.
  constexpr std::int64_t kAvailable = kAc21HeaderDataBytes - kAc21HeaderDataStart;
  std::array<std::uint8_t, kAc21MetadataBytes> buffer{};
  if (compressed_length >= 0) {
    // The input is clipped to what the block holds. For example, a claimed length of 1000
    // decompresses only 685 bytes.
    decompress_ac21(data, kAc21HeaderDataStart, static_cast<std::size_t>(std::min(compressed_length, kAvailable)),
                    buffer);
  } else {
    // For a stored header, -200 copies 200 bytes. The copy never exceeds the metadata buffer.
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(-compressed_length, buffer.size()));
    std::memcpy(buffer.data(), data.data() + kAc21HeaderDataStart, n);
  }
  auto metadata = parse_ac21_header_metadata(buffer);
  if (!metadata) return fail(metadata.error());
  const Ac21HeaderMetadata& m = *metadata;
  auto& log = reader.notifications;
  log.info(format("AC1021 Header CRC-64 extracted: {:#018X}", m.header_crc64));
  log.info(format("AC1021 CRC Seeds: CrcSeed={:#018X}, CrcSeedEncoded={:#018X}, RandomSeed={:#018X}", m.crc_seed,
                  m.crc_seed_encoded, m.random_seed));
  log.info(format("AC1021 Pages Map CRC: compressed={:#018X}, uncompressed={:#018X}, seed={:#018X}",
                  m.pages_map_crc_compressed, m.pages_map_crc_uncompressed, m.pages_map_crc_seed));
  log.info(format("AC1021 Sections Map CRC: compressed={:#018X}, uncompressed={:#018X}, seed={:#018X}",
                  m.sections_map_crc_compressed, m.sections_map_crc_uncompressed, m.sections_map_crc_seed));
  if (auto r = read_ac21_page_map(reader, header, m); !r) return r;
  if (auto r = read_ac21_section_map(reader, header, m); !r) return r;
  // The metadata is kept in the header only after both maps have been read.
  header.ac21_metadata = m;
  return {};
}

}  // namespace

DwgResult<FileHeader> open_container(DwgReader& reader) {
  constexpr std::size_t kTagBytes = 6;
  // A file shorter than the tag fails with end of data before anything else is read.
  if (reader.data.size() < kTagBytes) return end_of_file(reader);
  const auto tag = std::span<const std::uint8_t>(reader.data).first(kTagBytes);
  std::string text = decode_text(TextEncoding::Utf8, tag);
  reader.position = kTagBytes;
  const std::uint8_t version = parse_version_tag(tag);
  // 255 marks a tag that is not recognized. The error carries the tag decoded as text.
  if (version == 255) return fail(DwgError::unsupported_version(std::move(text)));
  FileHeader header;
  header.layout = stream_reader_kind_for_version(static_cast<DwgVersion>(version)).value();  // 1..8 here
  header.version_tag = std::move(text);
  reader.notifications.info(
      format("Reading DWG file version: {} ({})", header.version_tag, stream_reader_kind_name(header.layout)));
  DwgResult<void> opened;
  // AC12 files share the R13–R2000 opener, and AC24 files share the R2004-family opener.
  switch (header.layout) {
    case StreamReaderKind::AC12:
    case StreamReaderKind::AC15: opened = open_ac15(reader, header); break;
    case StreamReaderKind::AC21: opened = open_ac21(reader, header); break;
    case StreamReaderKind::AC18:
    case StreamReaderKind::AC24: opened = open_ac18(reader, header); break;
  }
  // When an opener fails, the partly filled header is dropped and only the error is returned.
  if (!opened) return fail(opened.error());
  return header;
}

}  // namespace quillmar
