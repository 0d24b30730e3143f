#pragma once
// ACAD_PROXY_OBJECT records (type 499): kept whole as a `ProxyObject`, or, when their data carry
// the library's own registered-class payload, as the `RawObject` of that payload.

#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"

namespace quillmar {

void decode_proxy_object(ObjectDispatchInput& input);

}  // namespace quillmar
