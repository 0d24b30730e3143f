#pragma once
// The second step of the repair phase. The converter and every reader of a Document find model
// space and the first paper space through the block records whose handles the header keeps; a
// file that lost one of them gets a new, empty record under that handle.

#include <cstdint>

#include "document/document.hpp"
#include "document/handle_hash.hpp"
#include "io/dwg/dwg_document_builder/ownership.hpp"

namespace quillmar {

// For the header's model-space handle, then its paper-space handle: when no block record has
// it, a "*Model_Space" or "*Paper_Space" record is made for it, like the new Document's own,
// with two fresh handles for its BLOCK and ENDBLK entities and the first LAYOUT that shows it.
// When the handle is taken (an object, the layer, linetype, text-style or dimension-style
// control object, a layer, an entity), the record goes on a fresh handle and the header, the
// LAYOUT objects and the entities' owner handles follow. A record of that name under another
// handle keeps its place. When a record was made, ownership is resolved again with the first
// run's owner links and record offsets, so that the other block records keep their lists.
void ensure_layout_block_records(Document& document, const HandleMap<Handle>* owner_links,
                                 const HandlePositions* record_offsets);

}  // namespace quillmar
