#pragma once
// What one decode worker produces for one chunk of records.
//
// The parallel decode splits the records into chunks of up to 512; one worker decodes one chunk
// front to back into its own `ChunkDecodeResult`, and the document builder later merges the
// results into the Document on the calling thread, chunk after chunk. Nothing in a result refers
// to the record streams it came from, and no member is shared with another worker.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "document/reference_kind.hpp"
#include "document/side_records.hpp"
#include "entities/binary_chunks.hpp"
#include "entities/entity.hpp"
#include "entities/raw_eed_block.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/pending_records.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/block_visibility_parameter.hpp"
#include "objects/object.hpp"
#include "objects/section_view_style_summary.hpp"

namespace quillmar {

inline constexpr std::string_view kRecordReadFailed = "record-read-failed";
inline constexpr std::string_view kRecordDecodePanicked = "record-decode-panicked";

// A record that failed to open, or whose decoding stopped abruptly.
struct RecordDiagnostic {
  std::string message;
  std::string_view code;  // kRecordReadFailed or kRecordDecodePanicked
  Handle handle = 0;
  std::int64_t offset = 0;  // the record's byte offset in the objects section
  std::uint16_t type_code = 0;
  friend bool operator==(const RecordDiagnostic&, const RecordDiagnostic&) = default;
};

struct ChunkDecodeResult {
  // In decode order; entities with equal handles are all kept.
  std::vector<SharedEntity> entities;
  // Keyed by the work item's handle, in decode order (the Document walks its objects in
  // insertion order, so the order must not depend on hashing).
  tsl::ordered_map<Handle, Object, HandleHash> objects;
  // The next three are keyed by the handle read from the record itself.
  HandleMap<std::vector<RawEedBlock>> object_extended_data;
  HandleMap<Handle> object_xdictionaries;
  HandleMap<std::vector<Handle>> object_reactors;
  HandleMap<Handle> context_handles;
  HandleMap<BlockVisibilityParameter> visibility_parameters;
  HandleMap<Handle> block_representations;
  HandleMap<FieldSummary> field_summaries;
  HandleMap<LineStyleName> line_style_definitions;
  HandleMap<LineStyleComposition> line_style_component_refs;
  // View-representation records -> up to 20 handles, trailing zeros cut.
  HandleMap<std::vector<Handle>> view_rep_handles;
  // Owners of section-definition records of view representations, each once, first seen first.
  std::vector<Handle> section_definition_owners;
  // Only the first section view style of the chunk is kept.
  std::optional<SectionViewStyleSummary> section_view_style;
  // POLYLINE headers, VERTEX, ATTRIB and SEQEND records waiting for their owner.
  PendingRecords pending;
  // Copied from the decode context.
  Handle model_space_block = 0;
  Handle paper_space_block = 0;
  DwgVersion version = DwgVersion::Unknown;
  std::vector<RecordDiagnostic> diagnostics;

  // An empty result for a chunk of `record_count` records, with the context's values copied in.
  static ChunkDecodeResult make(const DecodeContext& context, std::size_t record_count);

  // Stores an object under `handle`, replacing (and dropping) one already there.
  void insert_object(Handle handle, Object object);
};

// The undecoded rest of a record: its remaining data bits and the handle references after them.
struct RemainingRecordData {
  BinaryChunks bits;
  std::vector<std::pair<Handle, ReferenceKind>> references;
  friend bool operator==(const RemainingRecordData&, const RemainingRecordData&) = default;
};

// Keeps what no reader consumes: the main-stream bits from the current position to the end of
// the record's data (the main stream moves past them), then the handle references that follow
// in the handle stream, resolved against `reference`, until a zero handle or fewer than 8 bits
// are left. The bits kept never exceed those actually in the record.
RemainingRecordData capture_remaining_bits(RecordStreams& streams, Handle reference);

// The DXF name of a class number, or "DWG_OBJ_" and the number as a signed 16-bit value.
std::string class_dxf_name(const ClassNameMaps& classes, std::uint16_t class_number);

}  // namespace quillmar
