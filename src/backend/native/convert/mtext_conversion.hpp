#pragma once
// MTEXT: one Point at the insertion point with the plain text, the formatted contents when they
// differ, and the layout settings that differ from their usual values.

#include <string>
#include <string_view>

#include "converter_records.hpp"
#include "entities/mtext.hpp"

namespace tolvane {

// The text of MTEXT contents without their inline formatting codes: paragraph breaks become
// line feeds, stacked fractions "a/b", font, height and colour switches disappear.
std::string strip_mtext_formatting(std::string_view formatted);

EntityConversion convert_mtext(const quillmar::MText& mtext, const InsertContext& context);

}  // namespace tolvane
