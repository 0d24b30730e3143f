#pragma once
// The one entry point of DWG reading: the bytes of a whole file in, a Document with its read
// summary out.
//
//   DwgReader reader;
//   reader.data = std::move(bytes);        // or InputBytes::borrow(span): no copy
//   reader.failsafe = false;
//   DwgResult<DwgReadOutput> out = std::move(reader).read();
//
// A strict read fails only when the container cannot be opened (version tag, file header,
// page or section map); a failsafe read never fails and then returns a new default Document.
// Every later failure is an error notification plus a diagnostic, and reading goes on with
// what is there. The container and section readers work on the same struct while it reads.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/document.hpp"
#include "document/dwg_error.hpp"
#include "document/notifications.hpp"
#include "document/read_summary.hpp"
#include "io/dwg/dwg_reader/input_bytes.hpp"
#include "io/dwg/progress_callback.hpp"

namespace quillmar {

struct DwgReadOutput;

struct DwgReader {
  InputBytes data;  // the whole file, owned or borrowed; read only
  // Byte cursor into `data`: each container read leaves it after what it read, and at the
  // end of the data after an end-of-data failure.
  std::uint64_t position = 0;
  // Every notification of the read; moved into the Document at the end.
  NotificationCollector notifications;
  // Copied unchanged into the Document; nothing reads them.
  std::optional<std::vector<std::uint8_t>> passthrough_bytes;
  // Per-mille progress: 0, 20, 30, 40, 50, the builder's values, 930, 970 and 1000.
  ProgressCallback progress;
  bool failsafe = false;  // false: strict

  // Reads the drawing; consumes the reader. With PERF set, writes the reader's timing lines
  // (and the builder's and section readers') to standard error.
  DwgResult<DwgReadOutput> read() &&;
};

struct DwgReadOutput {
  Document document;
  ReadSummary summary;
};

}  // namespace quillmar
