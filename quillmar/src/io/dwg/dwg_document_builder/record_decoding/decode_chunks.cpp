/*
 * Decodes catalogued records in parallel chunks and turns any record failure into a diagnostic
 * instead of stopping the decode. decode_record_chunks cuts the items into runs of chunk_size,
 * hands each run to decode_record_chunk on the worker pool, and collects one result per chunk in
 * chunk order. All workers share the context read-only. Each chunk writes only its own slot, so
 * the slots need no lock.
 */
#include "io/dwg/dwg_document_builder/record_decoding/decode_chunks.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "parallel/worker_pool.hpp"
#include "util/format.hpp"

namespace quillmar {

namespace {

RecordDiagnostic diagnostic(const RecordWorkItem& item, std::string_view code, std::string message) {
  return RecordDiagnostic{std::move(message), code, item.handle, item.stream_offset, item.type_code};
}

}  // namespace

ChunkDecodeResult decode_record_chunk(std::span<const RecordWorkItem> items, const DecodeContext& context,
                                      RecordDecoder decode) {
  ChunkDecodeResult result = ChunkDecodeResult::make(context, items.size());
  for (const RecordWorkItem& item : items) {
    // Narrowed to signed 16 bits for the messages only; the unnarrowed item.type_code is what goes
    // to the decoder and the diagnostic.
    const auto type_code = static_cast<std::int16_t>(item.type_code);
    // The catalogue never hands out a negative offset; one would open nothing.
    auto streams = item.stream_offset >= 0
                       ? context.reader.open_record(static_cast<std::uint64_t>(item.stream_offset))
                       : DwgResult<RecordStreams>(fail(DwgError::parse(
                             format("Object offset {} out of range (data len {})", item.stream_offset,
                                    context.reader.data().size()))));
    // A record that cannot be opened is never passed to the decoder.
    if (!streams) {
      result.diagnostics.push_back(diagnostic(
          item, kRecordReadFailed,
          format("Could not read record at handle {:#X}, type_code={}: {}", item.handle, type_code,
                 streams.error().chain())));
      continue;
    }
    try {
      // The decoder writes straight into the chunk's result, so anything it stored before throwing
      // stays there.
      decode(context, item.handle, item.raw_type, item.type_code, std::move(*streams), result);
    } catch (...) {
      result.diagnostics.push_back(
          diagnostic(item, kRecordDecodePanicked,
                     format("Skipped corrupt record at handle {:#X}, type_code={} (panic recovered)", item.handle,
                            type_code)));
    }
  }
  return result;
}

std::vector<ChunkDecodeResult> decode_record_chunks(std::span<const RecordWorkItem> items, std::size_t chunk_size,
                                                    const DecodeContext& context) {
  // A chunk size of zero would divide by zero below, so it is raised to 1.
  chunk_size = std::max<std::size_t>(chunk_size, 1);
  // Rounds up: 1030 items with chunk size 512 give 3 chunks, the last holding 6 items.
  const std::size_t chunk_count = (items.size() + chunk_size - 1) / chunk_size;
  // Optional, so a chunk whose body threw before filling its slot can be found afterwards.
  std::vector<std::optional<ChunkDecodeResult>> slots(chunk_count);
  auto body = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t first = k * chunk_size;
      // The last chunk is cut short: for k = 2 above, first = 1024 and the span holds min(512, 6)
      // = 6 items.
      slots[k].emplace(decode_record_chunk(items.subspan(first, std::min(chunk_size, items.size() - first)), context));
    }
  };
  parallel::for_each_range(chunk_count, 1, body);
  std::vector<ChunkDecodeResult> results;
  results.reserve(chunk_count);
  // Walks the slots by index, so the order of the results never depends on which worker finished
  // first.
  for (std::size_t k = 0; k < chunk_count; ++k) {
    if (slots[k]) {
      results.push_back(std::move(*slots[k]));
      continue;
    }
    // Only running out of memory while recording a failure leaves a slot empty: the chunk's
    // records are then reported as failed rather than silently missing.
    ChunkDecodeResult lost = ChunkDecodeResult::make(context, 0);
    const std::size_t first = k * chunk_size;
    for (const RecordWorkItem& item : items.subspan(first, std::min(chunk_size, items.size() - first))) {
      lost.diagnostics.push_back(diagnostic(
          item, kRecordDecodePanicked,
          format("Skipped corrupt record at handle {:#X}, type_code={} (panic recovered)", item.handle,
                 static_cast<std::int16_t>(item.type_code))));
    }
    results.push_back(std::move(lost));
  }
  return results;
}

}  // namespace quillmar
