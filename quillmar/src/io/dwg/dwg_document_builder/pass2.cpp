/*
 * Decodes every catalogued record that is not a table record and commits it to the Document. The
 * catalogue is first filtered, then scanned once for the lighting-units setting that goes into the
 * shared decode context. The work is cut into batches of `kDecodeBatchPerThread` records per
 * thread. Each batch is decoded into chunk results by `decode_record_chunks`, and all of that
 * batch's results go through one `ChunkCommitter`, in order, before the next batch is decoded.
 * Progress is reported after each batch, and a timing line goes to stderr when PERF is set.
 */
#include "io/dwg/dwg_document_builder/pass2.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_chunks.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dictionary_readers.hpp"
#include "parallel/worker_pool.hpp"
#include "util/format.hpp"

namespace quillmar {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kDictionaryCode = 42;
constexpr std::uint16_t kDictionaryVarCode = 121;
// Caps the up-front reservation of the object map, while the entity containers reserve room for
// every work item.
constexpr std::size_t kMaxObjectReservation = 16384;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Inclusive on both ends: codes 48 through 71 are the table records that pass 2 leaves out.
bool is_table_record_code(std::uint16_t code) { return code >= 48 && code <= 71; }

// The length of the white space (Unicode White_Space) that begins `text`, 0 when none.
std::size_t leading_space(std::string_view text) {
  // The first entry that `text` starts with decides the length, and each entry is compared as its
  // byte sequence.
  static constexpr std::string_view kSpaces[] = {
      "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
      "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
      "\u202F", "\u205F", "\u3000"};
  for (const std::string_view space : kSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t trailing_space(std::string_view text) {
  // Tries tails of 1, 2 and 3 bytes. A tail counts only when a single table entry covers it
  // exactly, so a tail that ends partway through a multi-byte entry does not match.
  for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
    const std::string_view tail = text.substr(text.size() - n);
    if (leading_space(tail) == n) return n;
  }
  return 0;
}

std::string_view trim_space(std::string_view text) {
  while (const std::size_t n = leading_space(text)) text.remove_prefix(n);
  while (const std::size_t n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
  // Only a to z are folded, so bytes outside ASCII must match exactly.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

void write_perf_line(const std::string& line) {
  // Any value of PERF turns the line on, even an empty one.
  if (std::getenv("PERF") == nullptr) return;
  std::fputs((line + "\n").c_str(), stderr);
}

}  // namespace

bool scan_lighting_units(const ObjectSectionReader& reader, std::span<const RecordWorkItem> work_list) {
  // Both collections are filled over the whole list before any matching, so it does not matter
  // whether a dictionary comes before or after the DICTIONARYVAR it names.
  HandleMap<std::string> values;
  std::vector<DictionaryEntry> entries;
  for (const RecordWorkItem& item : work_list) {
    if (item.type_code != kDictionaryCode && item.type_code != kDictionaryVarCode) continue;
    if (item.stream_offset < 0) continue;
    auto streams = reader.open_record(static_cast<std::uint64_t>(item.stream_offset));
    if (!streams) continue;
    const ObjectCommonData common =
        read_object_common_data(reader.stream_kind(), reader.version(), *streams, item.type_code);
    if (item.type_code == kDictionaryVarCode) {
      streams->main.read_raw_char();  // schema number
      // A later DICTIONARYVAR under the same handle replaces the earlier value.
      values.insert_or_assign(common.header.handle, streams->read_text());
    } else {
      // The entries of every dictionary in the list are pooled, so a matching entry anywhere is
      // enough.
      Dictionary dictionary = read_dictionary(*streams, reader.stream_kind());
      entries.insert(entries.end(), std::make_move_iterator(dictionary.entries.begin()),
                     std::make_move_iterator(dictionary.entries.end()));
    }
  }
  return std::any_of(entries.begin(), entries.end(), [&](const DictionaryEntry& entry) {
    if (!equals_ascii_ignoring_case(entry.name, "LIGHTINGUNITS")) return false;
    const auto value = values.find(entry.handle);
    return value != values.end() && trim_space(value->second) == "2";
  });
}

std::vector<Handle> catalogue_handles(std::span<const RecordWorkItem> catalogue) {
  std::vector<Handle> handles;
  handles.reserve(catalogue.size());
  for (const RecordWorkItem& item : catalogue) handles.push_back(item.handle);
  std::sort(handles.begin(), handles.end());
  // Duplicate handles in the catalogue collapse to one, and the result is what `ChunkCommitter`
  // gets as the handles already taken.
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  return handles;
}

PendingRecords run_pass2(Document& document, const Pass2Inputs& inputs, NotificationCollector& notifications,
                         std::vector<Diagnostic>& diagnostics, RecordCounters& counters) {
  std::vector<RecordWorkItem> work;
  work.reserve(inputs.catalogue.size());
  std::copy_if(inputs.catalogue.begin(), inputs.catalogue.end(), std::back_inserter(work),
               [](const RecordWorkItem& item) { return !is_table_record_code(item.type_code); });
  // Taken from the whole catalogue, table records included, although only `work` is decoded.
  const std::vector<Handle> file_handles = catalogue_handles(inputs.catalogue);

  const DecodeContext context{inputs.reader,
                              inputs.names,
                              inputs.entity_classes,
                              inputs.classes,
                              document.header.model_space_block_handle,
                              document.header.paper_space_block_handle,
                              scan_lighting_units(inputs.reader, work)};

  const std::size_t n = work.size();
  document.entities.reserve(document.entities.size() + n);
  document.entity_index.reserve(document.entity_index.size() + n);
  document.objects.reserve(document.objects.size() + std::min(n, kMaxObjectReservation));

  PendingRecords pending;
  ChunkCommitter committer(document, file_handles, pending, notifications, diagnostics, counters);
  // At least one thread even if the pool reports none, so `batch_size` is never 0 and the loop
  // always advances. For example, 4 threads give batches of 8192 records.
  const std::size_t threads = std::max<std::size_t>(parallel::thread_count(), 1);
  const std::size_t batch_size = threads * kDecodeBatchPerThread;
  const Clock::time_point start = Clock::now();
  double decode_ms = 0.0;
  double commit_ms = 0.0;
  std::uint64_t done = 0;
  for (std::size_t first = 0; first < n; first += batch_size) {
    const std::span<const RecordWorkItem> batch = std::span(work).subspan(first, std::min(batch_size, n - first));
    const Clock::time_point batch_start = Clock::now();
    std::vector<ChunkDecodeResult> results = decode_record_chunks(batch, kDecodeChunkSize, context);
    const Clock::time_point decoded = Clock::now();
    decode_ms += std::chrono::duration<double, std::milli>(decoded - batch_start).count();
    // Results are committed in the order `decode_record_chunks` returns them, and the batch
    // finishes before the next decode starts, which bounds the memory held by uncommitted results.
    for (ChunkDecodeResult& result : results) committer.commit(std::move(result));
    commit_ms += milliseconds_since(decoded);
    done += batch.size();
    if (inputs.progress) {
      // Maps progress onto 110..870 per mille. For example, n = 10000 and done = 8192 give 110 +
      // 6225920 / 10000 = 110 + 622 = 732, and the last batch gives exactly 870. With n = 0 the
      // loop never runs and no progress is reported.
      const std::uint64_t value = 110 + (760 * done) / std::max<std::uint64_t>(n, 1);
      inputs.progress(static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 870)));
    }
  }
  write_perf_line(format("[perf] dwg-build pass2={:.1}ms decode={:.1}ms commit={:.1}ms records={} threads={}",
                         milliseconds_since(start), decode_ms, commit_ms, n, threads));
  return pending;
}

}  // namespace quillmar
