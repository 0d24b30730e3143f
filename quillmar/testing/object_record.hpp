#pragma once
// Test-only helpers for non-graphical and table records: hand-built records with their common
// object data, and whole objects sections assembled from them.
//
//   BitWriter w = object_writer(DwgVersion::AC1018, 0x10);  // own handle 0x10, owner 0x1
//   w.text("0");                                            // the type-specific fields
//   ObjectSection section(DwgVersion::AC1018);
//   section.add(0x10, w.finish_record(51));
//   ObjectSectionReader reader = section.reader();

#include <cstdint>
#include <vector>

#include "bit_writer.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_map.hpp"

namespace testing_support {

// What an object's common data holds besides its own handle.
struct ObjectCommon {
  quillmar::Handle owner = 0x1;
  std::vector<quillmar::RawEedBlock> eed;
  std::vector<quillmar::Handle> reactors;  // absolute handles
  quillmar::Handle xdictionary = 0;        // 0: none
};

// A writer that has written the common object data; the type-specific fields come next.
BitWriter object_writer(quillmar::DwgVersion version, quillmar::Handle own, const ObjectCommon& common = {});

// The streams of a record from `object_writer`, standing on its first type-specific field.
quillmar::RecordStreams open_object_record(const WrittenRecord& record, quillmar::DwgVersion version);

// The same with the record's body cut to its first `cut` bytes.
quillmar::RecordStreams open_cut_object_record(const WrittenRecord& record, quillmar::DwgVersion version,
                                               std::size_t cut);

// An objects section made of records laid one after another, with its object map.
class ObjectSection {
 public:
  explicit ObjectSection(quillmar::DwgVersion version) : version_(version) {}

  // Appends the record and maps `handle` to it; returns its offset.
  std::int64_t add(quillmar::Handle handle, const WrittenRecord& record);
  // Maps a handle to any offset (for broken maps).
  void map(quillmar::Handle handle, std::int64_t offset) { map_[handle] = offset; }
  void append_bytes(const std::vector<std::uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const quillmar::ObjectMap& object_map() const { return map_; }
  quillmar::ObjectSectionReader reader() const;

 private:
  quillmar::DwgVersion version_;
  std::vector<std::uint8_t> bytes_;
  quillmar::ObjectMap map_;
};

}  // namespace testing_support
