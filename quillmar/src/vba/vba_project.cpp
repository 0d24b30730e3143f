/*
 * Reads VBA project streams: decompress_vba_container undoes the chunked compression, charging
 * every output byte to a shared budget through Output; parse_vba_dir_stream decompresses the dir
 * stream, cuts it into id and size records and types their values with dir_value;
 * build_vba_modules groups those records into modules; read_vba_module_source decompresses a
 * module's source from its text offset. The same budget is passed to every step.
 */
#include "vba/vba_project.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "compound_file/windows_code_page.hpp"
#include "io/dwg/byte_cursor.hpp"

namespace quillmar {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kChunkSize = 4096;

// Appends to `out` while the budget lasts.
struct Output {
  std::vector<std::uint8_t>& out;
  VbaDecompressionBudget& budget;

  bool put(std::uint8_t byte) {
    // A byte is charged before it is stored, and none is stored once the budget reaches zero.
    if (budget.bytes_left == 0) return false;
    --budget.bytes_left;
    out.push_back(byte);
    return true;
  }
};

// The tokens of one compressed chunk's data; false when a token is malformed or the budget
// runs out.
bool decompress_chunk(Bytes data, Output& output) {
  // Offsets and the chunk limit count from here, so each chunk's copies see only its own output.
  const std::size_t start = output.out.size();
  std::size_t at = 0;
  while (at < data.size()) {
    const std::uint8_t flags = data[at++];
    // Bit k of the flag byte, low bit first, marks token k as a 2-byte copy; a clear bit is a
    // single literal byte.
    for (int bit = 0; bit < 8 && at < data.size(); ++bit) {
      const std::size_t d = output.out.size() - start;
      if (d >= kChunkSize) return true;
      if ((flags & (1u << bit)) == 0) {
        if (!output.put(data[at++])) return false;
        continue;
      }
      if (data.size() - at < 2) return false;
      const std::uint16_t token = load_le<std::uint16_t>(data.data() + at);
      at += 2;
      if (d == 0) return false;  // nothing to copy from yet
      // Offset bits grow with the output so far: up to 16 bytes use 4 (12 length bits), 17 bytes
      // use 5, and 4095 bytes use 12.
      const unsigned offset_bits = std::max(4u, static_cast<unsigned>(std::bit_width(d - 1)));
      // With 4 offset bits, token 0x1002 copies 2+3 = 5 bytes from 1+1 = 2 back.
      const std::size_t offset = (token >> (16 - offset_bits)) + 1u;
      const std::size_t length = (token & (0xFFFFu >> offset_bits)) + 3u;
      if (offset > d) return false;
      // Byte by byte: the copy may overlap the bytes it produces.
      for (std::size_t k = 0; k < length && output.out.size() - start < kChunkSize; ++k) {
        if (!output.put(output.out[output.out.size() - offset])) return false;
      }
    }
  }
  return true;
}

// Each id maps to one value form, but only when the size fits it; any other size, or an unlisted
// id, falls back to Raw bytes.
DirValue dir_value(std::uint16_t id, Bytes data, std::uint16_t code_page) {
  const std::size_t n = data.size();
  switch (id) {
    case 16:
    case 33:
    case 34:
    case 37:
    case 40:
    case 43:
      if (n == 0) return {DirValue::Flag{}};
      break;
    case 3:
    case 15:
    case 19:
    case 44:
      if (n == 2) return {DirValue::U16{load_le<std::uint16_t>(data.data())}};
      break;
    case 1:
    case 2:
    case 7:
    case 8:
    case 20:
    case 30:
    case 49:
      if (n == 4) return {DirValue::U32{load_le<std::uint32_t>(data.data())}};
      break;
    case 9:
      if (n >= 6) return {DirValue::Version{load_le<std::uint32_t>(data.data()), load_le<std::uint16_t>(data.data() + 4)}};
      break;
    case 4:
    case 5:
    case 6:
    case 12:
    case 22:
    case 25:
    case 26:
    case 28:
    case 61: {
      // A trailing NUL is left out of the decoded text but kept in the stored bytes.
      const Bytes text = n > 0 && data.back() == 0 ? data.first(n - 1) : data;
      return {DirValue::Text{decode_vba_text(text, code_page), split_into_indexed_chunks(data)}};
    }
    case 50:
    case 60:
    case 62:
    case 64:
    case 71:
    case 72: return {DirValue::UnicodeText{decode_utf16le_to_nul(data), split_into_indexed_chunks(data)}};
    default: break;
  }
  return {DirValue::Raw{split_into_indexed_chunks(data)}};
}

// The text of a name record, or null for other values.
const std::string* record_text(const DirValue& value) {
  if (const auto* text = std::get_if<DirValue::Text>(&value.value)) return &text->text;
  if (const auto* text = std::get_if<DirValue::UnicodeText>(&value.value)) return &text->text;
  return nullptr;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_vba_container(Bytes bytes, VbaDecompressionBudget& budget) {
  // A container must begin with its 0x01 byte; empty input fails too.
  if (bytes.empty() || bytes[0] != 0x01) return std::nullopt;
  std::vector<std::uint8_t> out;
  Output output{out, budget};
  std::size_t at = 1;
  while (at < bytes.size()) {
    if (bytes.size() - at < 2) return std::nullopt;
    const std::uint16_t header = load_le<std::uint16_t>(bytes.data() + at);
    // Bits 12 to 14 of each chunk header must be 011; the low 12 bits are the chunk size minus 3,
    // header included, so 0x0FFF gives 4098.
    if ((header & 0x7000) != 0x3000) return std::nullopt;
    const std::size_t chunk_size = (header & 0x0FFFu) + 3u;
    if (chunk_size > bytes.size() - at) return std::nullopt;
    const Bytes data = bytes.subspan(at + 2, chunk_size - 2);
    // Bit 15 clear marks a chunk stored as is, its up to 4096 bytes copied through the budget.
    if ((header & 0x8000) == 0) {
      for (const std::uint8_t b : data) {
        if (!output.put(b)) return std::nullopt;
      }
    } else if (!decompress_chunk(data, output)) {
      return std::nullopt;
    }
    at += chunk_size;
  }
  return out;
}

std::optional<VbaDirStream> parse_vba_dir_stream(Bytes compressed, VbaDecompressionBudget& budget) {
  const auto decompressed = decompress_vba_container(compressed, budget);
  if (!decompressed) return std::nullopt;
  const Bytes bytes = *decompressed;
  // Zero bytes from a record start to the end close the list.
  const auto last_nonzero = std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t b) { return b != 0; });
  // end is one past the last nonzero byte, so trailing zero padding is never read as records; an
  // all-zero stream has none.
  const std::size_t end = static_cast<std::size_t>(bytes.rend() - last_nonzero);

  struct Span {
    std::uint16_t id;
    std::size_t at;
    std::size_t size;
  };
  std::vector<Span> spans;
  std::size_t at = 0;
  while (at < end) {
    if (spans.size() == kMaxVbaDirRecords || bytes.size() - at < 6) return std::nullopt;
    const std::uint16_t id = load_le<std::uint16_t>(bytes.data() + at);
    // The version record's size leaves out its 2-byte minor version.
    const std::uint64_t size = std::uint64_t{load_le<std::uint32_t>(bytes.data() + at + 2)} + (id == 9 ? 2 : 0);
    // The size is 64-bit so adding 2 to a 32-bit maximum cannot wrap; a record may still reach
    // into the zero padding.
    if (size > bytes.size() - at - 6) return std::nullopt;
    spans.push_back({id, at + 6, static_cast<std::size_t>(size)});
    at += 6 + static_cast<std::size_t>(size);
  }

  VbaDirStream dir;
  // The code page is found before any value is decoded, so records ahead of id 3 use it too.
  for (const Span& span : spans) {
    if (span.id == 3 && span.size >= 2) {
      dir.code_page = load_le<std::uint16_t>(bytes.data() + span.at);
      break;
    }
  }
  dir.initial_code_page = dir.code_page;
  dir.records.reserve(spans.size());
  for (const Span& span : spans) {
    dir.records.push_back({span.id, dir_value(span.id, bytes.subspan(span.at, span.size), dir.code_page), dir.code_page});
  }
  dir.initial_records = dir.records;
  dir.decompressed = split_into_indexed_chunks(bytes);
  return dir;
}

std::vector<VbaModuleInfo> build_vba_modules(const VbaDirStream& dir) {
  std::vector<VbaModuleInfo> modules;
  VbaModuleInfo current;
  // Fields gather in current until an id 43 record; a later record of the same id overwrites an
  // earlier one.
  for (const DirRecord& record : dir.records) {
    switch (record.id) {
      case 25:
      case 71:
        // record_text yields null for a value that fell back to Raw, leaving the field as it was.
        if (const std::string* text = record_text(record.value)) current.name = *text;
        break;
      case 26:
      case 50:
        if (const std::string* text = record_text(record.value)) current.stream_name = *text;
        break;
      case 49:
        if (const auto* offset = std::get_if<DirValue::U32>(&record.value.value)) current.text_offset = offset->value;
        break;
      case 43:
        // A module without a stream name is dropped, and records after the last id 43 never form a
        // module.
        if (!current.stream_name.empty()) {
          current.code_page = dir.code_page;
          modules.push_back(std::move(current));
        }
        current = {};
        break;
      default: break;
    }
  }
  return modules;
}

std::optional<VbaModuleSource> read_vba_module_source(Bytes stream, const VbaModuleInfo& module,
                                                      VbaDecompressionBudget& budget) {
  if (module.text_offset > stream.size()) return std::nullopt;
  const Bytes compressed = stream.subspan(module.text_offset);
  const auto decompressed = decompress_vba_container(compressed, budget);
  if (!decompressed) return std::nullopt;
  VbaModuleSource source;
  // The bytes ahead of the offset are kept as they are; only the rest is decoded as source.
  source.performance_cache = split_into_indexed_chunks(stream.first(module.text_offset));
  source.source = decode_vba_text(*decompressed, module.code_page);
  source.initial_source = source.source;
  source.compressed_source = split_into_indexed_chunks(compressed);
  source.text_offset = module.text_offset;
  source.initial_text_offset = module.text_offset;
  source.code_page = module.code_page;
  source.initial_code_page = module.code_page;
  return source;
}

}  // namespace quillmar
