#pragma once
// ELLIPSE entities: the unit circle of the ellipse's parameter sampled like a circular arc, then
// stretched onto the ellipse and finished as a curve.

#include "converter_records.hpp"
#include "entities/ellipse.hpp"

namespace tolvane {

EntityConversion convert_ellipse(const quillmar::Ellipse& ellipse, const ConvertOptions& options,
                                 const InsertContext& context);

}  // namespace tolvane
