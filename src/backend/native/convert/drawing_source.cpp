#include "drawing_source.hpp"

namespace tolvane {

// The DWG reader's top level is not part of the library yet. Until it is, every read fails, so
// the module reports that the drawing cannot be parsed instead of returning an empty result.
quillmar::DwgResult<DrawingRead> read_document(std::vector<std::uint8_t> /*bytes*/, bool /*failsafe*/) {
  return quillmar::fail(quillmar::DwgError::not_implemented("the DWG reader is not available in this build"));
}

}  // namespace tolvane
