#pragma once
// The objects section of a drawing and the opening of its records.
//
// `ObjectSectionReader` holds the decompressed "AcDb:AcDbObjects" bytes with the object map,
// the drawing's text encoding and version. It is immutable once made and read by many decode
// threads at once; `open_record` copies one record's body into the `RecordStreams` that every
// later reader of that record reads from.

#include <cstdint>
#include <vector>

#include "document/dwg_error.hpp"
#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/object_map.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

class ObjectSectionReader {
 public:
  // Takes the section bytes and the map; version Unknown fails with UnsupportedVersion "Unknown".
  static DwgResult<ObjectSectionReader> create(std::vector<std::uint8_t> data, DwgVersion version,
                                               ObjectMap object_offsets, TextEncoding encoding);

  // The streams of the record at byte `offset` of the section. Fails with a Parse error when
  // the offset is not inside the section ("Object offset {} out of range (data len {})") or
  // the record's body does not fit in it ("Object record extends past data: offset={},
  // size={}, data_len={}"). Stream positions stated by the record are checked against its own
  // bytes: a handle stream said to start past them starts at their end, one said to start
  // before them is left exhausted.
  DwgResult<RecordStreams> open_record(std::uint64_t offset) const;

  const std::vector<std::uint8_t>& data() const { return data_; }
  const ObjectMap& object_offsets() const { return object_offsets_; }
  TextEncoding encoding() const { return encoding_; }
  StreamReaderKind stream_kind() const { return stream_kind_; }
  DwgVersion version() const { return version_; }

 private:
  ObjectSectionReader(std::vector<std::uint8_t> data, ObjectMap object_offsets, TextEncoding encoding,
                      StreamReaderKind stream_kind, DwgVersion version)
      : data_(std::move(data)),
        object_offsets_(std::move(object_offsets)),
        encoding_(encoding),
        stream_kind_(stream_kind),
        version_(version) {}

  std::vector<std::uint8_t> data_;
  ObjectMap object_offsets_;
  TextEncoding encoding_;
  StreamReaderKind stream_kind_;
  DwgVersion version_;
};

}  // namespace quillmar
