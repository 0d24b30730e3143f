/*
 * Returns the handles a line-style component refers to; each of the three referring kinds has its
 * own branch, and the other two kinds fall through to an empty vector.
 */
#include "objects/line_style_component.hpp"

namespace quillmar {

std::vector<Handle> collect_reference_handles(const LineStyleComponentKind& kind) {
  std::vector<Handle> handles;
  if (const auto* symbol = std::get_if<LineStyleSymbolReference>(&kind)) {
    handles.push_back(symbol->symbol);
  } else if (const auto* compound = std::get_if<LineStyleCompoundList>(&kind)) {
    handles.reserve(compound->entries.size());
    for (const LineStyleCompoundEntry& entry : compound->entries) handles.push_back(entry.component);
  } else if (const auto* points = std::get_if<LineStylePointList>(&kind)) {
    // One slot per point plus the stroke component, which is pushed first: three points give four
    // handles.
    handles.reserve(points->points.size() + 1);
    handles.push_back(points->stroke_component);
    for (const LineStylePoint& point : points->points) handles.push_back(point.symbol);
  }
  return handles;
}

}  // namespace quillmar
