/*
 * Builds and reopens hand-made object records. object_writer writes the common object data in the
 * version's layout and returns the writer positioned at the type-specific fields. The open
 * functions hand a finished record to an ObjectSectionReader as the whole section, open the record
 * at offset 0 and read its common data back. ObjectSection concatenates records and maps each
 * handle to its offset.
 */
#include "object_record.hpp"

#include <stdexcept>

#include "entity_record.hpp"

namespace testing_support {

using quillmar::DwgVersion;

BitWriter object_writer(DwgVersion version, quillmar::Handle own, const ObjectCommon& common) {
  BitWriter w(version);
  w.h(0, own);
  for (const auto& block : common.eed) {
    // Each EED block is its byte count, its application handle, then its bytes; a count of 0 ends
    // the list.
    w.bs(static_cast<std::uint16_t>(block.bytes.size())).h(5, block.application_handle).raw_bytes(block.bytes);
  }
  w.bs(0);
  if (version <= DwgVersion::AC1014) w.handle_stream_start_rl();
  w.handle(4, common.owner);
  w.bl(static_cast<std::int32_t>(common.reactors.size()));
  for (quillmar::Handle r : common.reactors) w.handle(4, r);
  if (version <= DwgVersion::AC1015) {
    w.handle(3, common.xdictionary);
  } else {
    // After AC1015, a true bit means there is no xdictionary, and the handle follows only when one
    // is set.
    w.b(common.xdictionary == 0);
    if (common.xdictionary != 0) w.handle(3, common.xdictionary);
  }
  if (version >= DwgVersion::AC1027) w.b(false);
  return w;
}

namespace {

quillmar::RecordStreams open_object_section(std::vector<std::uint8_t> section, DwgVersion version) {
  const auto reader =
      quillmar::ObjectSectionReader::create(std::move(section), version, {}, quillmar::TextEncoding::Windows1252);
  if (!reader) throw std::runtime_error("cannot make the objects section");
  auto streams = reader->open_record(0);
  if (!streams) throw std::runtime_error("cannot open the record");
  quillmar::RecordStreams s = std::move(*streams);
  quillmar::read_object_common_data(kind_of(version), version, s, 0);
  return s;
}

}  // namespace

quillmar::RecordStreams open_object_record(const WrittenRecord& record, DwgVersion version) {
  return open_object_section(record.bytes, version);
}

quillmar::RecordStreams open_cut_object_record(const WrittenRecord& record, DwgVersion version, std::size_t cut) {
  return open_object_section(cut_record_section(record, version, cut), version);
}

std::int64_t ObjectSection::add(quillmar::Handle handle, const WrittenRecord& record) {
  const auto offset = static_cast<std::int64_t>(bytes_.size());
  append_bytes(record.bytes);
  // A repeated handle is remapped to the newer offset; the earlier bytes stay in the section.
  map_[handle] = offset;
  return offset;
}

quillmar::ObjectSectionReader ObjectSection::reader() const {
  auto reader = quillmar::ObjectSectionReader::create(bytes_, version_, map_, quillmar::TextEncoding::Windows1252);
  if (!reader) throw std::runtime_error("cannot make the objects section");
  return std::move(*reader);
}

}  // namespace testing_support
