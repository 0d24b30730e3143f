/*
 * Dispatches one drawing entity, by its kind, to the converter for that kind, and returns
 * converted geometry with warnings or a Skipped or Failed reason. The insert context that maps
 * coordinates into the drawing is passed along to each converter. Points and lines are converted
 * here. Each checks its stored coordinates, maps them, fails again if the mapped values are
 * unusable, and passes the Z it drops to warn_z_dropped. Unbounded and modeller kinds get fixed
 * skip reasons, and the remaining listed kinds share the not-converted reason.
 */
#include "entity_conversion.hpp"

#include "arcs.hpp"
#include "conversion_support.hpp"
#include "ellipses.hpp"
#include "hatches.hpp"
#include "entities/line.hpp"
#include "entities/point.hpp"
#include "mtext_conversion.hpp"
#include "multipart.hpp"
#include "polylines.hpp"
#include "solids.hpp"
#include "splines.hpp"
#include "style.hpp"
#include "text_conversion.hpp"

namespace tolvane {
namespace {

using quillmar::EntityKind;

// The stored location is checked first and the mapped one after, because a finite point can still
// leave map_to_drawing without a value under an extreme insert scale; both cases give the same
// failure reason.
EntityConversion convert_point(const quillmar::Point& point, const InsertContext& context) {
  if (!is_finite(point.location)) return Failed{kNonFiniteCoordinates};
  const auto w = map_to_drawing(context, point.location);
  if (!w) return Failed{kNonFiniteCoordinates};
  std::vector<std::string> warnings;
  // Only the magnitude of the mapped Z is passed. With the default context, location {1, 2, 3}
  // becomes Point [1, 2] with one Z-dropped warning, as the tests show.
  warn_z_dropped(warnings, std::fabs(w->z));
  return make_converted(PointGeometry{{w->x, w->y}}, {}, std::move(warnings));
}

// Both ends must be finite before and after mapping. Either failure gives the non-finite reason
// rather than a LineString with bad positions.
EntityConversion convert_line(const quillmar::Line& line, const InsertContext& context) {
  if (!is_finite(line.start_point) || !is_finite(line.end_point)) return Failed{kNonFiniteCoordinates};
  const auto a = map_to_drawing(context, line.start_point);
  const auto b = map_to_drawing(context, line.end_point);
  if (!a || !b) return Failed{kNonFiniteCoordinates};
  // The degenerate test runs on the mapped XY only. So a vertical line such as (0,0,0)-(0,0,5), or
  // one collapsed by a zero-scale insert, is skipped instead of becoming a zero-length LineString.
  if (a->x == b->x && a->y == b->y) return Skipped{"degenerate line: identical XY endpoints"};
  // Both mapped Z values go through one ZTracker, so a single warning covers the line whichever
  // end lies off the plane.
  ZTracker z;
  z.take(a->z);
  z.take(b->z);
  std::vector<std::string> warnings;
  warn_z_dropped(warnings, z.largest);
  return make_converted(LineStringGeometry{{{a->x, a->y}, {b->x, b->y}}}, {}, std::move(warnings));
}

}  // namespace

// Each case dereferences get_if of the type that matches its kind without a null check, so an
// entity's kind() and its stored type must agree. Converters for text, solids, faces, MLINE,
// MULTILEADER and polyface meshes take no options.
EntityConversion convert_entity_by_type(const quillmar::Entity& entity, const ConvertOptions& options,
                                        const InsertContext& context) {
  switch (entity.kind()) {
    case EntityKind::Point: return convert_point(*entity.get_if<quillmar::Point>(), context);
    case EntityKind::Line: return convert_line(*entity.get_if<quillmar::Line>(), context);
    case EntityKind::Circle: return convert_circle(*entity.get_if<quillmar::Circle>(), options, context);
    case EntityKind::Arc: return convert_arc(*entity.get_if<quillmar::Arc>(), options, context);
    case EntityKind::Polyline: return convert_plain_polyline(*entity.get_if<quillmar::Polyline>(), options, context);
    case EntityKind::Polyline2D: return convert_polyline_2d(*entity.get_if<quillmar::Polyline2D>(), options, context);
    case EntityKind::Polyline3D: return convert_polyline_3d(*entity.get_if<quillmar::Polyline3D>(), options, context);
    case EntityKind::LwPolyline: return convert_lw_polyline(*entity.get_if<quillmar::LwPolyline>(), options, context);
    case EntityKind::Text: return convert_text(*entity.get_if<quillmar::Text>(), context);
    case EntityKind::AttDef: return convert_attdef(*entity.get_if<quillmar::AttDef>(), context);
    case EntityKind::MText: return convert_mtext(*entity.get_if<quillmar::MText>(), context);
    case EntityKind::Solid: return convert_solid(*entity.get_if<quillmar::Solid>(), context);
    case EntityKind::Face3D: return convert_face3d(*entity.get_if<quillmar::Face3D>(), context);
    case EntityKind::Ellipse: return convert_ellipse(*entity.get_if<quillmar::Ellipse>(), options, context);
    case EntityKind::Spline: return convert_spline(*entity.get_if<quillmar::Spline>(), options, context);
    case EntityKind::MLine: return convert_mline(*entity.get_if<quillmar::MLine>(), context);
    case EntityKind::MultiLeader: return convert_multileader(*entity.get_if<quillmar::MultiLeader>(), context);
    case EntityKind::PolyfaceMesh: return convert_polyface_mesh(*entity.get_if<quillmar::PolyfaceMesh>(), context);
    case EntityKind::Hatch: return convert_hatch(*entity.get_if<quillmar::Hatch>(), options, context);

    // RAY and XLINE extend without end, so no finite geometry can stand for them.
    case EntityKind::Ray:
    case EntityKind::XLine: return Skipped{"construction line has no finite extent; a RAY or XLINE is unbounded"};

    // These four kinds carry ACIS modeller data, which is not evaluated, so they share one reason.
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface: return Skipped{"ACIS modeller geometry (SAT/SAB stream) is not evaluated"};

    // Kinds the native backend does not convert; block references, BLOCK and ENDBLK normally
    // never get here because the walker handles them.
    case EntityKind::Helix:
    // There is no default label, so a kind value that no case names falls through to the return
    // after the switch.
    case EntityKind::Dimension:
    case EntityKind::Insert:
    case EntityKind::Block:
    case EntityKind::EndBlk:
    case EntityKind::Viewport:
    case EntityKind::Attrib:
    case EntityKind::Leader:
    case EntityKind::Mesh:
    case EntityKind::Image:
    case EntityKind::AcadTable:
    case EntityKind::Tolerance:
    case EntityKind::Wipeout:
    case EntityKind::Shape:
    case EntityKind::Underlay:
    case EntityKind::SeqEnd:
    case EntityKind::Ole2Frame:
    case EntityKind::PolygonMesh:
    case EntityKind::Light:
    case EntityKind::SectionLine:
    case EntityKind::DrawingView:
    case EntityKind::ExtendedEntity:
    case EntityKind::UnknownEntity: return Skipped{kNotConvertedYet};
  }
  // This gives any unnamed kind value the same not-converted reason as the list above, and keeps
  // every path returning.
  return Skipped{kNotConvertedYet};
}

}  // namespace tolvane
