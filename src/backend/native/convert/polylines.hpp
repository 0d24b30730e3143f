#pragma once
// The four polyline kinds: straight vertex walks in drawing coordinates (plain and 3D
// POLYLINE) and bulged walks in an object coordinate system (2D POLYLINE, LWPOLYLINE).

#include <vector>

#include "converter_records.hpp"
#include "entities/lw_polyline.hpp"
#include "entities/polyline.hpp"

namespace tolvane {

// One vertex of a bulged walk; the bulge belongs to the segment that starts here.
struct BulgedVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
};

EntityConversion convert_polyline_vertices(const std::vector<Vector3D>& positions, bool is_closed,
                                           bool polygonize_closed, const InsertContext& context);

EntityConversion convert_bulged_polyline(const std::vector<BulgedVertex>& vertices, bool is_closed,
                                         const Vector3D& normal, const ConvertOptions& options, double elevation,
                                         const InsertContext& context);

EntityConversion convert_plain_polyline(const quillmar::Polyline& polyline, const ConvertOptions& options,
                                        const InsertContext& context);
EntityConversion convert_polyline_3d(const quillmar::Polyline3D& polyline, const ConvertOptions& options,
                                     const InsertContext& context);
EntityConversion convert_polyline_2d(const quillmar::Polyline2D& polyline, const ConvertOptions& options,
                                     const InsertContext& context);
EntityConversion convert_lw_polyline(const quillmar::LwPolyline& polyline, const ConvertOptions& options,
                                     const InsertContext& context);

}  // namespace tolvane
