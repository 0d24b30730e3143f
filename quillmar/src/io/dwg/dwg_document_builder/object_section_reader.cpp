/*
 * Opens single records of the objects section for decoding. create picks the stream layout from
 * the drawing version, and open_record reads a record's size prefix and copies its body. It then
 * positions the main, handle and, for the AC21 and AC24 layouts, text readers on that body. Each
 * record gets its own readers over its own copy, and the section bytes are only read.
 */
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"

#include <algorithm>
#include <span>

#include "io/dwg/dwg_stream_readers/modular_numbers.hpp"
#include "util/format.hpp"

namespace quillmar {

DwgResult<ObjectSectionReader> ObjectSectionReader::create(std::vector<std::uint8_t> data, DwgVersion version,
                                                           ObjectMap object_offsets, TextEncoding encoding) {
  // Versions without a stream layout fail here, before any reader exists.
  auto kind = stream_reader_kind_for_version(version);
  if (!kind) return fail(std::move(kind.error()));
  return ObjectSectionReader(std::move(data), std::move(object_offsets), encoding, *kind, version);
}

DwgResult<RecordStreams> ObjectSectionReader::open_record(std::uint64_t offset) const {
  const std::span<const std::uint8_t> section(data_);
  const std::uint64_t length = section.size();
  if (offset >= length) {
    return fail(DwgError::parse(format("Object offset {} out of range (data len {})", offset, length)));
  }
  std::uint64_t body_start = offset;
  // read_modular_short advances body_start past the size words; a final word whose continuation is
  // missing yields the size of the words read.
  const std::uint64_t size = read_modular_short(section, body_start);
  std::uint64_t handle_stream_bits = 0;
  if (stream_kind_ == StreamReaderKind::AC24) handle_stream_bits = read_modular_char(section, body_start);
  // Compared as size > length - body_start so that a size near 2^64, such as the
  // 18446744073709551615 from an all-continued size, cannot wrap the sum.
  if (size > length - body_start) {
    return fail(DwgError::parse(
        format("Object record extends past data: offset={}, size={}, data_len={}", offset, size, length)));
  }

  RecordStreams streams;
  const SharedBytes body = make_shared_bytes(section.subspan(body_start, size));
  streams.main = BitReader(body, version_, encoding_);
  streams.handle_stream_bits = handle_stream_bits;
  streams.version_code = version_;
  const std::int64_t body_bits = streams.main.bit_length();

  // Where the record says its handle stream starts; checked against the body below.
  std::int64_t handle_stream_start = 0;
  switch (stream_kind_) {
    // AC12 states no handle-stream start here; it stays 0 until the common data reads the RL after
    // the EED.
    case StreamReaderKind::AC12:
      streams.object_type = streams.main.read_bit_short();
      break;
    case StreamReaderKind::AC15:
    case StreamReaderKind::AC18: {
      streams.object_type = streams.main.read_bit_short();
      BitReader scratch = streams.main;  // `main` stays before the RL; the record header skips it
      handle_stream_start = scratch.read_raw_long();
      break;
    }
    case StreamReaderKind::AC21:
      streams.object_type = streams.main.read_bit_short();
      // Here main consumes the RL itself, unlike the AC15 and AC18 case.
      handle_stream_start = streams.main.read_raw_long();
      break;
    case StreamReaderKind::AC24:
      streams.object_type = streams.main.read_object_type();
      // The handle stream fills the end of the body; a size beyond the body places it before
      // the body, which leaves the handle reader exhausted.
      handle_stream_start = handle_stream_bits <= static_cast<std::uint64_t>(body_bits)
                                ? body_bits - static_cast<std::int64_t>(handle_stream_bits)
                                : -1;
      break;
  }
  // A start past the body becomes its end, so 0x7FFFFFFF on a 96-bit body becomes 96; a negative
  // start is kept, which leaves the handle reader exhausted.
  handle_stream_start = std::min(handle_stream_start, body_bits);
  streams.handle_stream_start = handle_stream_start;
  streams.handles = BitReader(body, version_, encoding_);
  streams.handles->set_bit_position(handle_stream_start);

  if (stream_kind_ == StreamReaderKind::AC21 || stream_kind_ == StreamReaderKind::AC24) {
    streams.text = BitReader(body, version_, encoding_);
    // The bit just before the handle stream is the string-stream flag; the search runs back from
    // it, and its result is clamped into the body.
    const std::int64_t located = streams.text->locate_string_stream(handle_stream_start - 1);
    streams.data_end = std::clamp<std::int64_t>(located, 0, body_bits);
    streams.has_string_stream_layout = true;
  } else {
    // For AC12 this is 0 until the common data sets the real start.
    streams.data_end = handle_stream_start;
  }
  return streams;
}

}  // namespace quillmar
