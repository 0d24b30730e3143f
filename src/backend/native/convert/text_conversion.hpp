#pragma once
// TEXT and ATTDEF: one Point at the text's anchor with the text and its layout as properties.

#include "converter_records.hpp"
#include "entities/attributes.hpp"
#include "entities/text.hpp"
#include "geometry/matrix.hpp"

namespace tolvane {

// The text's rotation in degrees: as stored at the top level, otherwise the direction of its
// baseline after the block transforms, in [0, 360).
double text_rotation_degrees(const quillmar::Matrix3& basis, const InsertContext& context, double rotation);

EntityConversion convert_text(const quillmar::Text& text, const InsertContext& context);
EntityConversion convert_attdef(const quillmar::AttDef& attdef, const InsertContext& context);

}  // namespace tolvane
