#pragma once
// Where the converter gets its drawing from: the DWG reader, behind one function, so that the
// rest of the pipeline works on a Document and can be tested with hand-made ones.

#include <cstdint>
#include <functional>
#include <span>

#include "document/document.hpp"
#include "document/dwg_error.hpp"

namespace tolvane {

// A drawing read from bytes and the number of errors the read counted (its summary's
// error_count). A failsafe read returns a document even for bytes it cannot make sense of.
struct DrawingRead {
  quillmar::Document document;
  std::uint64_t error_count = 0;
};

// Reads `bytes` (borrowed for the read, not copied) strictly or in failsafe mode. A strict read
// fails on a broken container; a failsafe read falls back to an empty drawing.
quillmar::DwgResult<DrawingRead> read_document(std::span<const std::uint8_t> bytes, bool failsafe);

using DrawingReader =
    std::function<quillmar::DwgResult<DrawingRead>(std::span<const std::uint8_t> bytes, bool failsafe)>;

}  // namespace tolvane
