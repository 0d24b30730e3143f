// The compound-file reader on a payload (selector byte even), or the VBA readers on a compressed
// container (selector byte odd): the dir stream, its modules and their sources as one stream.
// A payload's bytes around the compound file must come back as they were, and so must the bytes
// an OLE2FRAME header takes from in front of it.

#include <algorithm>

#include "compound_file/compound_file.hpp"
#include "fuzz_targets.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/ole_frame_readers.hpp"
#include "vba/vba_project.hpp"

namespace tolvane::fuzz {

namespace {

using namespace quillmar;
using Bytes = std::span<const std::uint8_t>;

bool equal(const std::vector<std::uint8_t>& a, Bytes b) { return std::ranges::equal(a, b); }

void check_compound_file(Bytes payload) {
  CompoundFile file = parse_compound_file(payload);
  const std::vector<std::uint8_t> leading = join_indexed_chunks(file.leading_chunks);
  const std::vector<std::uint8_t> trailing = join_indexed_chunks(file.trailing_chunks);
  if (file.root() == nullptr) {
    require(equal(leading, payload) && trailing.empty(), "an unread payload is kept whole");
  } else {
    require(leading.size() + trailing.size() <= payload.size(), "the bytes around a compound file fit the payload");
    require(equal(leading, payload.first(leading.size())), "the bytes before a compound file are kept");
    require(equal(trailing, payload.last(trailing.size())), "the bytes after a compound file are kept");
  }
  const CompoundFile copy = file;
  require(copy == file, "a compound file copies whole");

  Ole2FrameRecord record;
  record.compound_file = std::move(file);
  take_ole_frame_header(record);
  const std::vector<std::uint8_t> left = join_indexed_chunks(record.compound_file.leading_chunks);
  if (const auto* parsed = std::get_if<OleFrameHeader::Parsed>(&record.header.kind)) {
    require(left.empty() && leading.size() >= kOleFrameHeaderSize &&
                equal(join_indexed_chunks(parsed->rest), Bytes(leading).subspan(kOleFrameHeaderSize)),
            "a frame header keeps the bytes after it");
  } else if (const auto* unparsed = std::get_if<OleFrameHeader::Unparsed>(&record.header.kind)) {
    require(left.empty() && join_indexed_chunks(unparsed->chunks) == leading, "an unparsed frame header keeps its bytes");
  } else {
    require(left == leading && leading.size() < kOleFrameHeaderSize, "a short prefix stays in the compound file");
  }
}

void check_vba_container(Bytes container) {
  VbaDecompressionBudget budget;
  const auto bytes = decompress_vba_container(container, budget);
  require(!bytes || bytes->size() <= kMaxVbaDecompressedBytes, "the budget bounds a decompression");
  const auto dir = parse_vba_dir_stream(container, budget);
  if (!dir) return;
  for (const VbaModuleInfo& module : build_vba_modules(*dir)) (void)read_vba_module_source(container, module, budget);
}

}  // namespace

void fuzz_compound(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const Bytes payload(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    check_compound_file(payload);
  } else {
    check_vba_container(payload);
  }
}

}  // namespace tolvane::fuzz
