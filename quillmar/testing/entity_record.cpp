/*
 * Builds entity records by hand for every DWG version and opens them where an entity reader
 * starts. entity_writer begins a record with the fixed own handle and an empty extended-data size.
 * open_section wraps the finished bytes as an objects section, opens record 0 and reads past its
 * header, so the streams stand at the first type-specific field. cut_record_section rebuilds the
 * size prefix of a shortened body, so for_each_cut can hand readers every prefix of a record.
 */
#include "entity_record.hpp"

#include <algorithm>
#include <stdexcept>

#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_header.hpp"

namespace testing_support {

using quillmar::DwgVersion;
using quillmar::RecordStreams;
using quillmar::StreamReaderKind;

const std::vector<DwgVersion> kAllDwgVersions = {DwgVersion::AC1012, DwgVersion::AC1014, DwgVersion::AC1015,
                                                 DwgVersion::AC1018, DwgVersion::AC1021, DwgVersion::AC1024,
                                                 DwgVersion::AC1027, DwgVersion::AC1032};

// value() throws std::bad_optional_access for a version that has no reader kind.
StreamReaderKind kind_of(DwgVersion version) { return quillmar::stream_reader_kind_for_version(version).value(); }

BitWriter entity_writer(DwgVersion version) {
  BitWriter w(version);
  // bs(0) is the extended-data size, and zero means no block follows.
  w.h(0, kEntityOwnHandle).bs(0);
  // open_section reads this raw long back when the reader kind is AC12, to learn where the handle
  // stream begins.
  if (version <= DwgVersion::AC1014) w.handle_stream_start_rl();
  return w;
}

namespace {

RecordStreams open_section(std::vector<std::uint8_t> section, DwgVersion version,
                           quillmar::TextEncoding encoding = quillmar::TextEncoding::Windows1252) {
  const auto reader = quillmar::ObjectSectionReader::create(std::move(section), version, {}, encoding);
  // A failure throws instead of returning, so the test stops at once.
  if (!reader) throw std::runtime_error("cannot make the objects section");
  auto streams = reader->open_record(0);
  if (!streams) throw std::runtime_error("cannot open the record");
  RecordStreams s = std::move(*streams);
  const StreamReaderKind kind = kind_of(version);
  quillmar::read_record_header(kind, s, 0);
  if (kind == StreamReaderKind::AC12) s.set_handle_stream_start(s.main.read_raw_long());
  return s;
}

}  // namespace

RecordStreams open_entity_record(const WrittenRecord& record, DwgVersion version, quillmar::TextEncoding encoding) {
  return open_section(record.bytes, version, encoding);
}

std::vector<std::uint8_t> cut_record_section(const WrittenRecord& record, DwgVersion version, std::size_t cut) {
  // A cut past the body is clamped, so a cut equal to the body size gives the whole record.
  cut = std::min(cut, record.body.size());
  std::vector<std::uint8_t> section = BitWriter::modular_short(cut);
  if (version >= DwgVersion::AC1024) {
    // From AC1024 the section also holds the handle-stream size in bits, capped at what the cut
    // body has. For example, a 3-byte cut caps it at 24 bits.
    const auto mc = BitWriter::modular_char(std::min<std::uint64_t>(record.handle_stream_bits, cut * 8));
    section.insert(section.end(), mc.begin(), mc.end());
  }
  section.insert(section.end(), record.body.begin(), record.body.begin() + static_cast<std::ptrdiff_t>(cut));
  return section;
}

RecordStreams open_cut_entity_record(const WrittenRecord& record, DwgVersion version, std::size_t cut) {
  return open_section(cut_record_section(record, version, cut), version);
}

}  // namespace testing_support
