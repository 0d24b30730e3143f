/*
 * Runs the DWG reader over borrowed bytes and repackages its document and summary error count as a
 * DrawingRead, passing a read error through unchanged.
 */
#include "drawing_source.hpp"

#include "io/dwg/dwg_reader/dwg_reader.hpp"

namespace tolvane {

quillmar::DwgResult<DrawingRead> read_document(std::span<const std::uint8_t> bytes, bool failsafe) {
  quillmar::DwgReader reader;
  reader.data = quillmar::InputBytes::borrow(bytes);
  reader.failsafe = failsafe;
  // The reader is consumed by the read, and the borrowed bytes must stay alive until it returns.
  auto output = std::move(reader).read();
  if (!output) return quillmar::fail(std::move(output.error()));
  return DrawingRead{std::move(output->document), output->summary.error_count};
}

}  // namespace tolvane
