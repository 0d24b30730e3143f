#pragma once
// Closed rings into polygons with holes: every ring counter-clockwise, its depth the number of
// other rings around its first point, even depths outer rings and odd depths holes of the
// deepest outer ring around them.

#include <vector>

#include "converter_records.hpp"

namespace tolvane {

// The shoelace area of a closed ring, positive when it runs counter-clockwise.
double ring_signed_area(const Ring& ring);

// The ring's area is nothing beside the square of its larger span; also true for a ring with no
// extent (or a non-finite one). The ring must not be empty.
bool is_zero_area_ring(const Ring& ring, double area);

// Even-odd rule, the ring's box bounds included: whether q lies inside the closed ring.
bool ring_contains(const Ring& ring, const Vector2D& q);

// The rings (each closed, last position repeating the first) as one Polygon, or a MultiPolygon
// of the outer rings in ring order followed by the polygons that holes without an outer ring
// start. Overlapping rings are not merged. Rings are found by a box index, so rings that do not
// nest cost O(n log n) whatever their layout.
FeatureGeometry assemble_hatch_polygons(std::vector<Ring> rings);

}  // namespace tolvane
