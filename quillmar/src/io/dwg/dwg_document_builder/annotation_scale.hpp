#pragma once
// The last repair: a DWG file keeps the current annotation scale not in its header but as the
// dictionary variable CANNOSCALE, whose value names a SCALE object. The header takes the name
// and the scale's value from them.

#include "document/document.hpp"

namespace quillmar {

// The first dictionary entry named CANNOSCALE (ASCII case-insensitive; objects in their order)
// decides: when it names a DICTIONARYVAR whose value is not blank, that value (untrimmed)
// becomes CANNOSCALE, and the paper units over the drawing units of the first SCALE of that
// name with non-zero drawing units become CANNOSCALEVALUE. A quotient that is not finite
// leaves the value as it was.
void repair_annotation_scale(Document& document);

}  // namespace quillmar
