#pragma once
// The worker step of the parallel decode: records cut into fixed chunks, each chunk decoded by
// one worker, front to back, into its own result.

#include <cstddef>
#include <span>
#include <vector>

#include "io/dwg/dwg_document_builder/record_decoding/chunk_decode_result.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_context.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_record.hpp"

namespace quillmar {

inline constexpr std::size_t kDecodeChunkSize = 512;

// Opens and decodes each record of the chunk in order. A record that cannot be opened gives a
// "record-read-failed" diagnostic; one whose decoding throws (any exception) a
// "record-decode-panicked" diagnostic, keeping what it stored before. Never throws itself
// unless memory runs out while recording a failure.
// `decode` is the per-record dispatcher; tests put a failing one in its place.
using RecordDecoder = void (*)(const DecodeContext&, Handle, std::uint16_t, std::uint16_t, RecordStreams,
                               ChunkDecodeResult&);
ChunkDecodeResult decode_record_chunk(std::span<const RecordWorkItem> items, const DecodeContext& context,
                                      RecordDecoder decode = decode_record);

// Splits `items` into chunks of `chunk_size` (the last may be shorter) and decodes them on the
// worker pool; result k is chunk k's whatever the scheduling, so the results do not depend on
// the number of threads.
std::vector<ChunkDecodeResult> decode_record_chunks(std::span<const RecordWorkItem> items, std::size_t chunk_size,
                                                    const DecodeContext& context);

}  // namespace quillmar
