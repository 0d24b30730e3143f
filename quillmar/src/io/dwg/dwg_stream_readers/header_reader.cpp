#include "io/dwg/dwg_stream_readers/header_reader.hpp"

#include <cstring>

#include "io/dwg/byte_cursor.hpp"
#include "io/dwg/dwg_stream_readers/header_variables_reader.hpp"
#include "io/dwg/dwg_stream_readers/section_frame.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

constexpr std::uint64_t kSentinelBytes = 16;
// The least a section holds besides its data: sentinel, size words, CRC and end sentinel.
constexpr std::uint64_t kMaximumTooShortBytes = 35;

}  // namespace

BitReader& HeaderStreams::main() {
  if (auto* split = std::get_if<Split>(&form_)) return split->streams.main;
  return std::get<Single>(form_).reader;
}

BitReader& HeaderStreams::text_reader() {
  if (auto* split = std::get_if<Split>(&form_)) return split->streams.text_reader();
  return std::get<Single>(form_).reader;
}

BitReader& HeaderStreams::handle_reader() {
  if (auto* split = std::get_if<Split>(&form_)) {
    RecordStreams& s = split->streams;
    return s.handles ? *s.handles : s.main;
  }
  return std::get<Single>(form_).reader;
}

std::uint8_t read_header_raw_char(HeaderStreams& streams) { return streams.main().read_raw_char(); }

DwgResult<HeaderStreams> make_header_streams(std::span<const std::uint8_t> data, DwgVersion version,
                                             TextEncoding encoding) {
  if (auto kind = stream_reader_kind_for_version(version); !kind) return fail(kind.error());
  const SharedBytes bytes = make_shared_bytes(data);
  if (version < DwgVersion::AC1021) return HeaderStreams(HeaderStreams::Single{BitReader(bytes, version, encoding)});

  RecordStreams streams;
  streams.main = BitReader(bytes, version, encoding);
  const std::int64_t bit_count = streams.main.read_raw_long();
  BitReader text(bytes, version, encoding);
  streams.data_end = text.locate_string_stream(bit_count - 1);
  streams.text = std::move(text);
  // The handle stream follows the string-stream flag directly, at bit `bit_count` itself, not
  // at the next whole byte: every R2007+ drawing at hand places it there, unaligned ones too.
  // A negative start leaves the handle reader exhausted.
  BitReader handles(bytes, version, encoding);
  handles.set_bit_position(bit_count);
  streams.handles = std::move(handles);
  streams.text_encoding = encoding;
  streams.has_string_stream_layout = true;
  streams.version_code = version;
  return HeaderStreams(HeaderStreams::Split{std::move(streams)});
}

DwgResult<HeaderVariables> read_header_section(std::span<const std::uint8_t> section, DwgVersion version,
                                               std::uint8_t maintenance_version, TextEncoding encoding) {
  const std::uint64_t length = section.size();
  if (length <= kMaximumTooShortBytes) return fail(DwgError::parse("Header section too short"));
  if (std::memcmp(section.data(), kHeaderSectionSentinel, kSentinelBytes) != 0) {
    return fail(DwgError::invalid_sentinel("Header section start sentinel mismatch"));
  }
  const std::int64_t size = load_le<std::int32_t>(section.data() + kSentinelBytes);
  const std::uint64_t data_offset = section_data_offset(version, maintenance_version);
  // A size the section cannot hold is damage, never a read beyond the section.
  if (size < 0 || length - data_offset < static_cast<std::uint64_t>(size)) {
    return fail(DwgError::parse(
        format("Header section data size {} does not fit the {} bytes after offset {}", size,
               length - data_offset, data_offset)));
  }
  auto streams = make_header_streams(section.subspan(data_offset, static_cast<std::size_t>(size)), version, encoding);
  if (!streams) return fail(streams.error());
  HeaderVariables header;
  read_header_variables(*streams, version, header);
  return header;
}

}  // namespace quillmar
