#pragma once
// HATCH entities (MPOLYGON records too): each boundary path tessellated into a closed ring,
// small gaps joined, loops that cannot form a ring dropped with a warning, and the rings nested
// into a Polygon or MultiPolygon. The pattern itself is not drawn.

#include "converter_records.hpp"
#include "entities/hatch.hpp"

namespace tolvane {

EntityConversion convert_hatch(const quillmar::Hatch& hatch, const ConvertOptions& options,
                               const InsertContext& context);

}  // namespace tolvane
