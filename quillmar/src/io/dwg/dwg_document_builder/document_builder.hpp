#pragma once
// The document builder: turns the objects section into the contents of a Document.
//
// The reader's top level makes the Document (classes and header already read into it) and
// hands the builder the objects section. `build` runs its phases strictly in order on the
// calling thread, the parallel ones on the shared worker pool:
//
//   Catalog    every record typed from its first bytes           progress 75, then 110
//   Pass1      table control objects and table records, committed
//   Pass2      every other record decoded in batches, committed    up to 870, then 875
//   Post       records that wait for others (polylines, inserts)  925
//   Ownership  each entity's owning block record
//   (untimed)  block-record entity handles, named-object dictionary, build summary
//   Annotative, Eed, AcisOrder, Repair, Tail
//
// With PERF set, each phase writes one "[perf] dwg-build ..." line to standard error. A build
// never fails as a whole: a record that cannot be catalogued, opened or read becomes one error
// notification, one diagnostic and one count, and the build goes on. Strict and failsafe
// reads build alike.

#include <cstdint>
#include <vector>

#include "document/document.hpp"
#include "document/notifications.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/progress_callback.hpp"

namespace quillmar {

struct BuildOutcome {
  NotificationCollector notifications;
  // Every record diagnostic in the order raised (999 and the limit entry at most).
  std::vector<Diagnostic> diagnostics;
  // Table records kept for the commit, plus committed entities and objects, plus the
  // polylines the post phase appended.
  std::uint64_t records_read = 0;
  // Catalogue failures, table records that failed and record diagnostics of the decoding.
  std::uint64_t records_failed = 0;
};

struct DocumentBuilder {
  ObjectSectionReader reader;
  NotificationCollector notifications;  // empty at the start
  ProgressCallback progress;            // shared with the reader; may be empty
  bool failsafe = false;                // not consulted: both modes build alike

  // Fills `document` from the objects section; consumes the builder.
  BuildOutcome build(Document& document) &&;
};

}  // namespace quillmar
