/*
 * Checks the entity dispatch by writing one record per entity type with BitWriter (common entity
 * data, then that type's fields in each DWG version's layout), decoding it through a DecodeSetup
 * and inspecting the ChunkDecodeResult. Case tables pair a writer with a check, and each TEST runs
 * its table over every version. Class-coded types are stored under a class number (500, 520 or
 * 521) while the dispatch receives the type code. Owned pieces such as ATTRIB, polyline headers,
 * vertices and SEQEND are looked up in the pending maps, not in entities. The last two tests cut
 * or damage every case's bytes and still require one entity and no diagnostics, MLINE excepted.
 */
#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "annotation_record_writers.hpp"
#include "decode_records.hpp"
#include "entities/acad_table.hpp"
#include "entities/arc.hpp"
#include "entities/attributes.hpp"
#include "entities/block_insert.hpp"
#include "entities/circle.hpp"
#include "entities/dimension.hpp"
#include "entities/ellipse.hpp"
#include "entities/hatch.hpp"
#include "entities/image.hpp"
#include "entities/leader.hpp"
#include "entities/light.hpp"
#include "entities/line.hpp"
#include "entities/lw_polyline.hpp"
#include "entities/mline.hpp"
#include "entities/modeler_geometry.hpp"
#include "entities/mesh.hpp"
#include "entities/mtext.hpp"
#include "entities/multileader.hpp"
#include "entities/point.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "entities/ray_xline.hpp"
#include "entities/shape_tolerance.hpp"
#include "entities/solid_face.hpp"
#include "entities/spline.hpp"
#include "entities/text.hpp"
#include "entities/viewport.hpp"
#include "entity_record.hpp"
#include "modeler_record.hpp"
#include "layout_entity_writers.hpp"
#include "multileader_record.hpp"
#include "table_record_writers.hpp"
#include "text_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;
using testing_support::kAllDwgVersions;

// The owner handle decode_one forces into every record's common data; only_entity and the
// pending-map lookups expect it back, so a branch that loses or changes the owner fails every
// case.
constexpr Handle kOwner = 0x33;
// The handle only_entity expects on each decoded entity. decode_one never sets the handle, so the
// default EntityCommonValues must carry this value; the negative-count MLINE test likewise expects
// its diagnostic under it.
constexpr Handle kRecordHandle = 0x40;

// Version gates for the writers below: the R13/R14 layouts end at AC1014, AC1018 opens the R2004
// ones and AC1024 the R2010 ones. Each writer branches on them so its bytes match what the reader
// of that version expects.
bool before_r2000(const BitWriter& w) { return w.version() <= DwgVersion::AC1014; }
bool from_r2004(const BitWriter& w) { return w.version() >= DwgVersion::AC1018; }
bool from_r2010(const BitWriter& w) { return w.version() >= DwgVersion::AC1024; }

// One record of `type_code` with the common data `common` and the type's values from `write`,
// decoded alone. Text style 0x12 is "Romans" and block record 0x2A "Door".
ChunkDecodeResult decode_one(DwgVersion v, std::uint16_t type_code, const std::function<void(BitWriter&)>& write,
                             EntityCommonValues common = {}, std::uint16_t raw_type = 0,
                             const std::function<void(DecodeSetup&)>& prepare = {}) {
  // Overwritten even when a caller passes its own common values, so kOwner is always what the
  // checks see.
  common.owner = kOwner;
  BitWriter w(v);
  // The common data comes first; the dispatch input's main stream stands after it, so `write`
  // appends only the type's own fields.
  write_entity_common(w, common);
  write(w);
  DecodeSetup setup(v);
  // Names the branches resolve handles against: TEXT and attribute records use style 0x12, and
  // INSERT and table records point at block record 0x2A, so checks can expect "Romans" and "Door".
  setup.names.text_style_names.emplace(0x12, "Romans");
  setup.names.block_names.emplace(0x2A, "Door");
  // Runs after the default names are in place, so a test can add dimension styles, class DXF
  // names, entity classes or lighting units without losing them.
  if (prepare) prepare(setup);
  // Class records are stored under their class number but dispatched by type code. For example,
  // MPOLYGON passes type 0xFFE4 with raw 500, so the record is written and filed as 500 while the
  // dispatch sees 0xFFE4; POINT passes raw 0 and is stored as 27.
  const std::uint16_t stored = raw_type != 0 ? raw_type : type_code;
  // finish_record closes the record under the stored type; the last argument is the code handed to
  // the dispatch.
  setup.add(common.handle, stored, w.finish_record(stored), type_code);
  ChunkDecodeResult result = setup.decode();
  // Every decode through this helper must be clean, so a case that panics or reports anything
  // fails here even if its check would pass.
  EXPECT_TRUE(result.diagnostics.empty());
  return result;
}

// Deleted for temporaries: only_entity returns a reference into result.entities, which would
// dangle at once if the result were a temporary. Callers keep the result in a named variable
// first.
template <class T>
const T& only_entity(const ChunkDecodeResult&& result) = delete;  // the entity lives in the result

template <class T>
const T& only_entity(const ChunkDecodeResult& result) {
  // EXPECT does not stop the test, so the throw below keeps entities[0] from being read on an
  // empty vector; gtest reports the exception as a failure of the test.
  EXPECT_EQ(result.entities.size(), 1u);
  if (result.entities.size() != 1) throw std::runtime_error("no single entity");
  // as<T> uses the type named by the check, so a branch that builds another entity type fails
  // here.
  const T& entity = result.entities[0]->as<T>();
  // These checks confirm the branch moved the record's common data into the entity intact: the
  // handle, layer "Walls" from the default common values, the owner set by decode_one and
  // from_file equal to 1.
  EXPECT_EQ(entity.get_common().handle, kRecordHandle);
  EXPECT_EQ(entity.get_common().layer, "Walls");
  EXPECT_EQ(entity.get_common().owner_handle, kOwner);
  EXPECT_EQ(entity.get_common().from_file, 1);
  return entity;
}

// The insert fields shared by INSERT, MINSERT, the view-representation insert and ACAD_TABLE:
// point {1,2,3}, scale, rotation 0.5, normal, the has-attributes bit and block record 0x2A.
void write_insert_part(BitWriter& w, bool has_attributes) {
  w.bd3({1, 2, 3});
  // R13/R14 write the scale as three plain doubles; later versions write a two-bit code 0, x raw,
  // then y and z relative to x. Either way the Insert check expects {2, 1e-12, 1e-12}: a y of 0
  // and a z of -1e-15 both come back as 1e-12.
  if (before_r2000(w)) {
    w.bd3({2, 0, -1e-15});
  } else {
    w.bb(0).rd(2).dd(0, 2).dd(-1e-15, 2);
  }
  // Handle 0x2A names block record "Door", which the Insert and table checks expect.
  w.bd(0.5).bd3({0, 0, 1}).b(has_attributes).handle(5, 0x2A);
}

// A table of one row and one column whose cell shows "ab", in the version's layout.
void write_small_table(BitWriter& w) {
  // A table starts with an insert's fields without attributes; what follows differs per version.
  write_insert_part(w, false);
  TableDataValue text;
  text.raw_data_type = 4;
  text.text_value = "ab";
  // From R2010 the cells come in a TableContent block written by the test helper, followed by
  // content flags 38, which the check expects only from AC1024.
  if (from_r2010(w)) {
    w.rc(0).handle(5, 0).bl(0);
    // AC1024 has a bit where later versions have a long, and each version's reader must find its
    // own form to stay aligned.
    if (w.version() == DwgVersion::AC1024) {
      w.b(false);
    } else {
      w.bl(0);
    }
    TableContent content;
    content.columns.resize(1);
    content.columns[0].width = 4.0;
    TableRow& row = content.rows.emplace_back();
    row.height = 2.0;
    CellContent& value = row.cells.emplace_back().contents.emplace_back();
    value.kind = CellContentKind::Value;
    value.value = text;
    // The style handle sits in the content block here and directly in the older layout; the check
    // expects 0x29B either way.
    content.table_style_handle = 0x29B;
    testing_support::write_table_content(w, content);
    w.bs(38).bd3({1, 0, 0}).bl(0).bl(0);
    return;
  }
  // Before R2010: flags 0, direction {1,0,0}, one row and one column, column width 4, row height 2
  // and style 0x29B, then the fields of the single cell.
  w.bs(0).bd3({1, 0, 0}).bl(1).bl(1).bd(4.0).bd(2.0).handle(5, 0x29B);
  w.bs(1).rc(0).b(false).b(false).bl(1).bl(1).bd(0).handle(5, 0);
  // Before AC1021 the cell text is a plain string; at AC1021 it follows as a typed data value (raw
  // type 4, "ab") after a long, so both routes give text_value "ab".
  if (w.version() < DwgVersion::AC1021) w.text("ab");
  w.b(false);
  if (w.version() == DwgVersion::AC1021) {
    w.bl(0);
    testing_support::write_data_value(w, text);
  }
  // The closing flags are all false, so no optional blocks follow.
  w.b(false).b(false).b(false).b(false);
}

// One table entry: the name for traces, the code the dispatch receives, the writer of the fields
// after the common data, and the check run on the decoded result for each version.
struct Case {
  std::string name;
  std::uint16_t type_code;
  std::function<void(BitWriter&)> write;
  std::function<void(const ChunkDecodeResult&, DwgVersion)> check;
};

// Their test passes raw type 0, so each record here, ACAD_TABLE included, is stored under its own
// type code.
std::vector<Case> curve_and_text_cases() {
  return {
      {"ACAD_TABLE", 0xFFF0, write_small_table,
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const AcadTable& t = only_entity<AcadTable>(r);
         EXPECT_EQ(t.insertion_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(t.block_record_handle, Handle{0x2A});
         EXPECT_EQ(t.content.table_style_handle, Handle{0x29B});
         // Content flags come only from the R2010 layout and stay 0 in the older ones.
         EXPECT_EQ(t.content_flags, v >= DwgVersion::AC1024 ? 38 : 0);
         ASSERT_EQ(t.content.columns.size(), 1u);
         EXPECT_EQ(t.content.columns[0].width, 4.0);
         ASSERT_EQ(t.content.rows.size(), 1u);
         EXPECT_EQ(t.content.rows[0].height, 2.0);
         ASSERT_EQ(t.content.rows[0].cells.size(), 1u);
         const std::vector<CellContent>& contents = t.content.rows[0].cells[0].contents;
         ASSERT_EQ(contents.size(), 1u);
         EXPECT_EQ(contents[0].value.text_value, "ab");
       }},
      {"POINT", 27, [](BitWriter& w) { w.bd3({1, 2, 3}).bt(0.5).be({0, 0, 1}).bd(0.25); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // POINT writes thickness with bt and the normal with be before the x-axis angle 0.25.
         const Point& p = only_entity<Point>(r);
         EXPECT_EQ(p.location, (Vector3D{1, 2, 3}));
         EXPECT_EQ(p.thickness, 0.5);
         EXPECT_EQ(p.x_axis_angle, 0.25);
       }},
      {"LINE", 19,
       [](BitWriter& w) {
         // From R2000 the end point's coordinates are written relative to the start's: x 1 to 4, y
         // 2 to 5, z 3 to 6, giving {4,5,6} in every version.
         if (before_r2000(w)) {
           w.bd3({1, 2, 3}).bd3({4, 5, 6});
         } else {
           w.b(false).rd(1).dd(4, 1).rd(2).dd(5, 2).rd(3).dd(6, 3);
         }
         // Thickness 0 and normal +Z close the record.
         w.bt(0).be({0, 0, 1});
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Line& l = only_entity<Line>(r);
         EXPECT_EQ(l.start_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(l.end_point, (Vector3D{4, 5, 6}));
       }},
      {"CIRCLE", 18, [](BitWriter& w) { w.bd3({1, 2, 3}).bd(4.5).bt(0).be({0, 0, 1}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Circle& c = only_entity<Circle>(r);
         EXPECT_EQ(c.center, (Vector3D{1, 2, 3}));
         EXPECT_EQ(c.radius, 4.5);
       }},
      {"ARC", 17, [](BitWriter& w) { w.bd3({1, 2, 3}).bd(4.5).bt(0).be({0, 0, 1}).bd(0.5).bd(2.5); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Arc& a = only_entity<Arc>(r);
         EXPECT_EQ(a.radius, 4.5);
         EXPECT_EQ(a.start_angle, 0.5);
         EXPECT_EQ(a.end_angle, 2.5);
       }},
      {"ELLIPSE", 35, [](BitWriter& w) { w.bd3({1, 2, 0}).bd3({3, 0, 0}).bd3({0, 0, 1}).bd(0.5).bd(0.1).bd(6); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // Written as center, major axis {3,0,0}, normal, ratio 0.5, start parameter 0.1 and end
         // parameter 6.
         const Ellipse& e = only_entity<Ellipse>(r);
         EXPECT_EQ(e.major_axis, (Vector3D{3, 0, 0}));
         EXPECT_EQ(e.axis_ratio, 0.5);
         EXPECT_EQ(e.end_parameter, 6.0);
       }},
      {"RAY", 40, [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({0, 2, 0}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // The direction is written as {0,2,0} and read as {0,1,0}, so the branch normalizes it;
         // XLINE's {3,0,0} likewise gives {1,0,0}.
         const Ray& ray = only_entity<Ray>(r);
         EXPECT_EQ(ray.base_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(ray.direction, (Vector3D{0, 1, 0}));
       }},
      {"XLINE", 41, [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({3, 0, 0}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         EXPECT_EQ(only_entity<XLine>(r).direction, (Vector3D{1, 0, 0}));
       }},
      {"TEXT", 1, [](BitWriter& w) { testing_support::write_text_data(w, testing_support::sample_text_data()); w.handle(5, 0x12); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // TEXT uses the shared sample text data followed by style handle 0x12, which resolves to
         // "Romans".
         const Text& t = only_entity<Text>(r);
         EXPECT_EQ(t.value, "Sample 42");
         EXPECT_EQ(t.style_name, "Romans");
         EXPECT_EQ(t.height, 2.5);
         EXPECT_EQ(t.insertion_point, (Vector3D{1.5, 2.5, 5}));
         EXPECT_EQ(t.alignment_point, (Vector3D{3.5, 2.5, 5}));
         EXPECT_EQ(t.vertical_alignment, 3);
       }},
      {"MTEXT", 44,
       [](BitWriter& w) {
         // Built from MTextData by the helper; style handle 0x12 gives the style name "Romans".
         MTextData d;
         d.insertion_point = {7, 8, 0};
         d.normal = {0, 0, 1};
         d.x_axis_direction = {1, 0, 0};
         d.rect_width = 20;
         d.text_height = 1.25;
         d.attachment = 5;
         d.drawing_direction = 1;
         d.contents = "Hello\\Pworld";
         d.style_handle = 0x12;
         d.line_spacing_factor = 1.0;
         testing_support::write_mtext(w, d);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const MText& m = only_entity<MText>(r);
         EXPECT_EQ(m.contents, "Hello\\Pworld");
         EXPECT_EQ(m.style_name, "Romans");
         EXPECT_EQ(m.text_height, 1.25);
         EXPECT_EQ(m.attachment, 5);
         EXPECT_EQ(m.insertion_point, (Vector3D{7, 8, 0}));
       }},
      {"LWPOLYLINE", 77,
       [](BitWriter& w) {
         // Flags 0x0310, a vertex count of 2 and a bulge count of 2, then the first vertex as raw
         // doubles. The check expects both closed and plinegen from these flags.
         w.bs(0x0310).bl(2).bl(2).rd(1).rd(2);
         // The second vertex is raw up to R14; from R2000 its x and y are written relative to the
         // first vertex's, giving {3,4} either way.
         if (before_r2000(w)) {
           w.rd(3).rd(4);
         } else {
           w.dd(3, 1).dd(4, 2);
         }
         // One bulge per vertex: 0.5 for the first, -1 for the second.
         w.bd(0.5).bd(-1);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const LwPolyline& p = only_entity<LwPolyline>(r);
         ASSERT_EQ(p.vertices.size(), 2u);
         EXPECT_EQ(p.vertices[1].location, (Vector2D{3, 4}));
         EXPECT_EQ(p.vertices[0].bulge, 0.5);
         EXPECT_TRUE(p.closed);
         EXPECT_TRUE(p.plinegen);
       }},
  };
}

// A cubic spline by four control points, without weights, in the version's form.
void write_control_point_spline(BitWriter& w) {
  // Scenario 1 (control points). From AC1027 a flags long 0x2 and a knot parameter 0 follow, and
  // the check expects flags 2 and flags_bit_1 only then.
  w.bl(1);
  if (w.version() >= DwgVersion::AC1027) w.bl(0x2).bl(0);  // flags: bit 1; knot parameter
  // Degree 3, three flag bits, knot tolerance 1e-9, control tolerance 1e-10, eight knots, four
  // control points, then false so that no weights are read.
  w.bl(3).b(false).b(true).b(false).bd(1e-9).bd(1e-10).bl(8).bl(4).b(false);
  for (const double k : {0, 0, 0, 0, 1, 1, 1, 1}) w.bd(k);
  // Control point x is (x, x squared, 0), so the fourth is {3,9,0}.
  for (const double x : {0, 1, 2, 3}) w.bd3({x, x * x, 0});
}

std::vector<Case> solid_and_spline_cases() {
  // Four 2D corners shared by SOLID and TRACE; the branch places them at the record's elevation.
  const auto corners = [](BitWriter& w) { w.rd2({0, 0}).rd2({1, 0}).rd2({0, 1}).rd2({1, 1}); };
  return {
      {"SOLID", 31, [=](BitWriter& w) { w.bt(0.5).bd(2.5); corners(w); w.be({0, 0, -1}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Solid& s = only_entity<Solid>(r);
         // Each corner takes the elevation 2.5 as z: {0,0} becomes {0,0,2.5}.
         EXPECT_EQ(s.corner_1, (Vector3D{0, 0, 2.5}));
         EXPECT_EQ(s.corner_4, (Vector3D{1, 1, 2.5}));
         EXPECT_EQ(s.normal, (Vector3D{0, 0, -1}));
         EXPECT_EQ(s.thickness, 0.5);
         EXPECT_FALSE(s.is_trace);
       }},
      {"TRACE", 32, [=](BitWriter& w) { w.bt(0).bd(-1); corners(w); w.be({0, 0, 1}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // TRACE decodes into a Solid with is_trace set and keeps the type name "SOLID"; its
         // elevation -1 gives corner_3 {0,1,-1}.
         const Solid& s = only_entity<Solid>(r);
         EXPECT_TRUE(s.is_trace);
         EXPECT_EQ(s.corner_3, (Vector3D{0, 1, -1}));
         EXPECT_EQ(s.get_type_name(), "SOLID");
       }},
      {"3DFACE", 28,
       [](BitWriter& w) {
         // Up to R14: four full corners and edge flags 0x010F. From R2000: two flag bits, the
         // first corner raw and each later coordinate relative to the one before it. The fourth
         // corner repeats the third.
         if (before_r2000(w)) {
           w.bd3({1, 2, 3}).bd3({4, 5, 6}).bd3({7, 8, 9}).bd3({7, 8, 9}).bs(0x010F);
         } else {
           w.b(false).b(false).rd(1).rd(2).rd(3).dd(4, 1).dd(5, 2).dd(6, 3).dd(7, 4).dd(8, 5).dd(9, 6);
           w.dd(7, 7).dd(8, 8).dd(9, 9).bs(0x010F);
         }
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Face3D& f = only_entity<Face3D>(r);
         EXPECT_EQ(f.corner_1, (Vector3D{1, 2, 3}));
         EXPECT_EQ(f.corner_2, (Vector3D{4, 5, 6}));
         EXPECT_EQ(f.corner_4, (Vector3D{7, 8, 9}));
         // Only the low bits of the edge flags survive: written 0x010F, read 0x0F.
         EXPECT_EQ(f.invisible_edges, 0x0F);
       }},
      {"SHAPE", 33,
       [](BitWriter& w) {
         // The shape number written as 0xFFFF comes back as -1, so it is read as a signed 16-bit
         // value; shape file handle 0 is still kept as a value.
         w.bd3({1, 2, 3}).bd(2.5).bd(0.5).bd(0.75).bd(0.25).bd(1.5).bs(0xFFFF).bd3({0, 0, 1}).handle(5, 0);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Shape& s = only_entity<Shape>(r);
         EXPECT_EQ(s.insertion_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(s.size, 2.5);
         EXPECT_EQ(s.rotation, 0.5);
         EXPECT_EQ(s.width_factor, 0.75);
         EXPECT_EQ(s.oblique_angle, 0.25);
         EXPECT_EQ(s.thickness, 1.5);
         EXPECT_EQ(s.shape_number, -1);
         EXPECT_EQ(s.shape_file_handle, std::optional<Handle>(0));  // present even when 0
       }},
      {"SPLINE", 36, write_control_point_spline,
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Spline& s = only_entity<Spline>(r);
         EXPECT_EQ(s.degree, 3);
         EXPECT_EQ(s.knots.size(), 8u);
         ASSERT_EQ(s.control_points.size(), 4u);
         EXPECT_EQ(s.control_points[3], (Vector3D{3, 9, 0}));
         EXPECT_TRUE(s.weights.empty());
         EXPECT_TRUE(s.closed);
         EXPECT_EQ(s.knot_tolerance, 1e-9);
         EXPECT_EQ(s.flags, v >= DwgVersion::AC1027 ? 2u : 0u);
         EXPECT_EQ(s.flags_bit_1, v >= DwgVersion::AC1027);
         EXPECT_EQ(s.normal, (Vector3D{0, 0, 1}));
       }},
      {"HELIX", 0xFFF1,
       [](BitWriter& w) {
         // A HELIX is a full spline record followed by major 31, maintenance 8, axis base point,
         // start point, axis vector, radius 2, turns 3, turn height 0.5, handedness true and
         // constraint 3.
         write_control_point_spline(w);
         w.bl(31).bl(8).bd3({1, 2, 0}).bd3({3, 2, 0}).bd3({0, 0, 1}).bd(2).bd(3).bd(0.5).b(true).rc(3);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Helix& h = only_entity<Helix>(r);
         EXPECT_EQ(h.spline.control_points.size(), 4u);
         // The spline inside the helix carries default common data, so its layer is "0" while the
         // helix itself has "Walls".
         EXPECT_EQ(h.spline.get_common().layer, "0");
         EXPECT_EQ(h.major_version, 31u);
         EXPECT_EQ(h.maintenance_version, 8u);
         EXPECT_EQ(h.axis_base_point, (Vector3D{1, 2, 0}));
         EXPECT_EQ(h.start_point, (Vector3D{3, 2, 0}));
         EXPECT_EQ(h.radius, 2.0);
         EXPECT_EQ(h.turns, 3.0);
         EXPECT_EQ(h.turn_height, 0.5);
         EXPECT_TRUE(h.handedness);
         EXPECT_EQ(h.constraint, 0);  // 3 is no constraint code
       }},
  };
}

// Dimensions (a fixed type and the two class codes), LEADER and TOLERANCE. Block record 0x2A is
// "Door"; the records' style handle 0x30 names no style.
std::vector<Case> annotation_cases() {
  using testing_support::sample_dimension_data;
  using testing_support::write_dimension_data;
  using testing_support::write_dimension_kind;
  return {
      {"DIMENSION linear", 21,
       [](BitWriter& w) {
         // Linear dimension: the sample common dimension data, then the linear kind with rotation
         // 0.3.
         write_dimension_data(w, sample_dimension_data());
         write_dimension_kind(w, DimensionLinear{{1, 0, 0}, {4, 4, 0}, {4, 6, 0}, 0.3, 0.7});
       },
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Dimension& d = only_entity<Dimension>(r);
         EXPECT_EQ(d.get_type_name(), "DIMENSION_LINEAR");
         EXPECT_EQ(d.block_name, "Door");
         EXPECT_FALSE(d.block_record_missing);
         EXPECT_EQ(d.dimension_style_name, "Standard");
         EXPECT_EQ(d.definition_point, (Vector3D{4, 6, 0}));
         // Measurement is only read from R2000 and stays 0 before.
         EXPECT_EQ(d.measurement, v >= DwgVersion::AC1015 ? 12.5 : 0.0);
         EXPECT_EQ(d.insertion_point, (Vector3D{4, 5, 0}));
         EXPECT_EQ(std::get<DimensionLinear>(d.kind_data).rotation, 0.3);
       }},
      {"ARC_DIMENSION", 0xFFEE,
       [](BitWriter& w) {
         write_dimension_data(w, sample_dimension_data());
         write_dimension_kind(w, ArcDimension{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, 0.5, 1.5, {5, 5, 0},
                                              {6, 6, 0}, false, true});
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Dimension& d = only_entity<Dimension>(r);
         EXPECT_EQ(d.get_type_name(), "ARC_DIMENSION");
         EXPECT_EQ(d.dimension_type, 8);
         // The arc dimension leaves the definition point zero; its points land in the kind data.
         EXPECT_EQ(d.definition_point, Vector3D{});
         const auto& k = std::get<ArcDimension>(d.kind_data);
         EXPECT_EQ(k.point_15, (Vector3D{4, 4, 0}));
         EXPECT_EQ(k.arc_end, 1.5);
         EXPECT_EQ(k.point_17, (Vector3D{6, 6, 0}));
         EXPECT_TRUE(k.has_leader);
       }},
      {"LARGE_RADIAL_DIMENSION", 0xFFED,
       [](BitWriter& w) {
         write_dimension_data(w, sample_dimension_data());
         write_dimension_kind(w, LargeRadialDimension{{1, 1, 0}, {2, 2, 0}, 3, {4, 4, 0}, {5, 5, 0}});
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Dimension& d = only_entity<Dimension>(r);
         EXPECT_EQ(d.get_type_name(), "LARGE_RADIAL_DIMENSION");
         EXPECT_EQ(std::get<LargeRadialDimension>(d.kind_data).jog_point, (Vector3D{5, 5, 0}));
       }},
      {"LEADER", 45, [](BitWriter& w) { testing_support::write_leader(w, testing_support::sample_leader_record()); },
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Leader& l = only_entity<Leader>(r);
         EXPECT_EQ(l.vertices.size(), 3u);
         EXPECT_EQ(l.annotation_handle, 0x731u);
         EXPECT_EQ(l.dimension_style_name, "Standard");
         EXPECT_TRUE(l.spline_path);
         // Leader text height comes back as 2.5 from AC1024 and 0.18 before; arrowhead_type_bit3
         // is set only up to R14.
         EXPECT_EQ(l.text_height, v >= DwgVersion::AC1024 ? 2.5 : 0.18);
         EXPECT_EQ(l.arrowhead_type_bit3, v <= DwgVersion::AC1014);
       }},
      {"TOLERANCE", 46,
       [](BitWriter& w) { testing_support::write_tolerance(w, testing_support::sample_tolerance_record()); },
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Tolerance& t = only_entity<Tolerance>(r);
         EXPECT_EQ(t.text, testing_support::sample_tolerance_record().text);
         EXPECT_EQ(t.dimension_style_handle, std::optional<Handle>(0x30));
         // Style handle 0x30 is kept as a value although no name table holds it.
         EXPECT_EQ(t.text_height, v <= DwgVersion::AC1014 ? 2.5 : 0.18);
       }},
  };
}

// The class-coded dimensions 0xFFEE and 0xFFED are at or above 0xFFE4 and are stored as 500;
// DIMENSION, LEADER and TOLERANCE keep their own codes.
TEST(EntityDispatchTest, DimensionsLeadersAndTolerances) {
  for (const Case& c : annotation_cases()) {
    for (const DwgVersion v : kAllDwgVersions) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      // The class codes' records store the class number.
      c.check(decode_one(v, c.type_code, c.write, {}, c.type_code >= 0xFFE4 ? 500 : 0), v);
    }
  }
}

// A patterned HATCH (or, with `mpolygon`, an MPOLYGON) of two line-edge paths whose object counts
// are 2 and 0; stored style 7 and pattern type 5. The handle stream holds 0x8E, a zero reference
// and 0x99, of which the first path takes two.
void write_hatch(BitWriter& w, bool mpolygon) {
  // An MPOLYGON record starts with a short before the layout it shares with HATCH.
  if (mpolygon) w.bs(3);
  // From R2004 a gradient block follows, written with zero values and an empty name.
  if (from_r2004(w)) w.bl(0).bl(0).bd(0).bd(0).bl(0).bd(0).bl(0).text("");
  // Elevation 1.5, normal +Z, pattern name "ANGLE", then two flag bits.
  w.bd(1.5).bd(0).bd(0).bd(1).text("ANGLE").b(false).b(true);
  // Two paths, each with flag 1 and one edge of type 1 (a line from {0,0} to {1,0}), then its
  // object count: 2 for the first, 0 for the second.
  w.bl(2);
  for (const std::int32_t objects : {2, 0}) {
    w.bl(1).bl(1).rc(1).rd2({0, 0}).rd2({1, 0}).bl(objects);
  }
  // Stored style 7 and pattern type 5 come back as 0 and 1, so values outside their ranges fall
  // back; then angle 0, scale 2, a false bit and zero definition lines.
  w.bs(7).bs(5).bd(0).bd(2).b(false).bs(0);
  // MPOLYGON ends with fill colour index 3, an offset and count 1; HATCH ends with one seed point
  // {0.5,0.5}.
  if (mpolygon) {
    w.cmc(Color::index(3)).rd2({0, 1}).bl(1);
  } else {
    w.bl(1).rd2({0.5, 0.5});
  }
  // The first path's count of 2 takes 0x8E and the zero reference, and the zero is dropped, giving
  // {0x8E}; the second path takes none, so 0x99 is never used.
  w.handle(5, 0x8E).handle(5, 0).handle(5, 0x99);
}

std::vector<Case> hatch_cases() {
  const auto check = [](const ChunkDecodeResult& r, bool mpolygon) {
    const Hatch& h = only_entity<Hatch>(r);
    // Both types decode to a Hatch: the type name stays "HATCH" and is_mpolygon tells them apart.
    EXPECT_EQ(h.is_mpolygon, mpolygon);
    EXPECT_EQ(h.get_type_name(), "HATCH");
    EXPECT_EQ(h.pattern.name, "ANGLE");
    EXPECT_EQ(h.elevation, 1.5);
    EXPECT_EQ(h.style, 0);
    EXPECT_EQ(h.pattern_type, 1);
    EXPECT_EQ(h.pattern_scale, 2.0);
    ASSERT_EQ(h.boundary_paths.size(), 2u);
    EXPECT_EQ(h.boundary_paths[0].boundary_handles, (std::vector<Handle>{0x8E}));
    EXPECT_TRUE(h.boundary_paths[1].boundary_handles.empty());
    EXPECT_EQ(h.boundary_paths[1].edges, (std::vector<HatchEdge>{HatchLineEdge{{0, 0}, {1, 0}}}));
    EXPECT_EQ(h.seed_points, (mpolygon ? std::vector<Vector2D>{} : std::vector<Vector2D>{{0.5, 0.5}}));
    EXPECT_EQ(h.fill_color, mpolygon ? Color::index(3) : Color::by_layer());
    EXPECT_EQ(h.mpolygon_count, mpolygon ? 1 : 0);
  };
  return {
      {"HATCH", 78, [](BitWriter& w) { write_hatch(w, false); },
       [=](const ChunkDecodeResult& r, DwgVersion) { check(r, false); }},
      {"MPOLYGON", 0xFFE4, [](BitWriter& w) { write_hatch(w, true); },
       [=](const ChunkDecodeResult& r, DwgVersion) { check(r, true); }},
  };
}

// MPOLYGON is stored as 500; HATCH keeps 78.
TEST(EntityDispatchTest, HatchesAndMPolygons) {
  for (const Case& c : hatch_cases()) {
    for (const DwgVersion v : kAllDwgVersions) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      // MPOLYGON is a class: its records store the class number.
      c.check(decode_one(v, c.type_code, c.write, {}, c.type_code == 0xFFE4 ? 500 : 0), v);
    }
  }
}

// The dimension style by name; a block handle that names no block record gives the "*U" name,
// marked as naming no block of the dimension.
TEST(EntityDispatchTest, DimensionNamesByLookup) {
  // Returns a writer holding a copy of `data`, so changing block_handle below affects only the
  // second record.
  const auto write = [](const DimensionData& data) {
    return [data](BitWriter& w) {
      testing_support::write_dimension_data(w, data);
      testing_support::write_dimension_kind(w, DimensionRadius{{1, 0, 0}, {2, 0, 0}, 0});
    };
  };
  DimensionData data = testing_support::sample_dimension_data();
  // Names style 0x30 "ISO-25" for this test alone; elsewhere the dimension checks expect
  // "Standard".
  const auto styles = [](DecodeSetup& setup) { setup.names.dim_style_names.emplace(0x30, "ISO-25"); };
  const ChunkDecodeResult found = decode_one(DwgVersion::AC1018, 25, write(data), {}, 0, styles);
  const Dimension& named = only_entity<Dimension>(found);
  EXPECT_EQ(named.dimension_style_name, "ISO-25");
  EXPECT_EQ(named.block_name, "Door");
  // No block record has handle 0x2B, so the name becomes "*U" plus the handle in decimal: 0x2B is
  // 43, hence "*U43", and block_record_missing is set.
  data.block_handle = 0x2B;
  const ChunkDecodeResult missing = decode_one(DwgVersion::AC1018, 25, write(data), {}, 0, styles);
  const Dimension& unnamed = only_entity<Dimension>(missing);
  EXPECT_EQ(unnamed.block_name, "*U43");
  EXPECT_TRUE(unnamed.block_record_missing);
}

// HELIX is stored as class 500; the other codes keep their own values.
TEST(EntityDispatchTest, SolidsFacesShapesSplinesAndHelices) {
  for (const Case& c : solid_and_spline_cases()) {
    for (const DwgVersion v : kAllDwgVersions) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      // HELIX is a class: its records store the class number.
      c.check(decode_one(v, c.type_code, c.write, {}, c.type_code == 0xFFF1 ? 500 : 0), v);
    }
  }
}

// A closed multiline of two elements (offsets 0 and -1) along two vertices, style 0x18.
void write_mline(BitWriter& w, std::uint16_t vertex_count) {
  // Scale 20, justification 7, base point, normal, flags 3, two lines per vertex, then the vertex
  // count as a short; 0xFFFF makes that count negative in the negative-count test.
  w.bd(20).rc(7).bd3({1, 2, 0}).bd3({0, 0, 1}).bs(3).rc(2).bs(vertex_count);
  for (const double x : {0, 10}) {
    // Each vertex: position, direction and miter direction, then per line a parameter count with
    // its parameters and an area-fill count of 0.
    w.bd3({x, 0, 0}).bd3({1, 0, 0}).bd3({0, 1, 0});
    w.bs(2).bd(0).bd(0).bs(0).bs(2).bd(-1).bd(0).bs(0);
  }
  w.handle(5, 0x18);
}

std::vector<Case> multiline_and_multileader_cases() {
  return {
      {"MLINE", 47, [](BitWriter& w) { write_mline(w, 2); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const MLine& m = only_entity<MLine>(r);
         EXPECT_EQ(m.scale, 20.0);
         EXPECT_EQ(m.justification, 1);  // 7 is no justification
         EXPECT_EQ(m.start_point, (Vector3D{1, 2, 0}));
         EXPECT_EQ(m.flags, 3);
         EXPECT_EQ(m.line_count, 2u);
         EXPECT_EQ(m.style_handle, std::optional<Handle>(0x18));
         // Style handle 0x18 has no entry in the name tables, yet the check expects "Standard".
         EXPECT_EQ(m.style_name, "Standard");
         ASSERT_EQ(m.vertices.size(), 2u);
         EXPECT_EQ(m.vertices[1].position, (Vector3D{10, 0, 0}));
         EXPECT_EQ(m.vertices[1].elements[1].segment_parameters, (std::vector<double>{-1, 0}));
       }},
      {"MULTILEADER", 0xFFFD, [](BitWriter& w) { testing_support::write_multileader(w, {}); },
       [](const ChunkDecodeResult& r, DwgVersion v) {
         // The multileader comes from the helper's default record.
         const MultiLeader& m = only_entity<MultiLeader>(r);
         ASSERT_EQ(m.context.roots.size(), 1u);
         EXPECT_EQ(m.context.roots[0].lines.at(0).vertices.size(), 2u);
         EXPECT_EQ(m.context.text, "xx\\Pyy");
         EXPECT_EQ(m.leader_line_type, 1);  // 5 is no line type
         EXPECT_EQ(m.content_type, 0);      // nor is 4 a content type
         EXPECT_EQ(m.leader_line_weight, LineWeight::of(25));
         EXPECT_EQ(m.scale_factor, 2.5);
         EXPECT_EQ(m.extend_to_text, v >= DwgVersion::AC1027);
       }},
  };
}

TEST(EntityDispatchTest, MultilinesAndMultileaders) {
  for (const Case& c : multiline_and_multileader_cases()) {
    for (const DwgVersion v : kAllDwgVersions) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      // MULTILEADER is a class: its records store the class number.
      c.check(decode_one(v, c.type_code, c.write, {}, c.type_code == 0xFFFD ? 500 : 0), v);
    }
  }
}

// An MLINE whose vertex count is negative fails alone: reported, and the next record decodes.
TEST(EntityDispatchTest, MlineWithANegativeCountIsReportedAndSkipped) {
  // One version on each side of R2010.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    DecodeSetup setup(v);
    EntityCommonValues bad;
    BitWriter w(v);
    // `bad` keeps the default handle, so the diagnostic must name kRecordHandle.
    write_entity_common(w, bad);
    write_mline(w, 0xFFFF);
    setup.add(bad.handle, 47, w.finish_record(47));
    EntityCommonValues next;
    // The second record needs a handle of its own so both can sit in one setup.
    next.handle = 0x41;
    BitWriter p(v);
    write_entity_common(p, next);
    // A POINT body: point, thickness 0, normal +Z and angle 0.
    p.bd3({1, 2, 3}).bt(0).be({0, 0, 1}).bd(0);
    setup.add(next.handle, 27, p.finish_record(27));
    const ChunkDecodeResult r = setup.decode();
    // One diagnostic coded as a panic, naming the failing record's handle and type; the POINT is
    // still the only entity, so one failing record does not stop the rest of the chunk.
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].code, kRecordDecodePanicked);
    EXPECT_EQ(r.diagnostics[0].handle, kRecordHandle);
    EXPECT_EQ(r.diagnostics[0].type_code, 47);
    ASSERT_EQ(r.entities.size(), 1u);
    EXPECT_EQ(r.entities[0]->kind(), EntityKind::Point);
  }
}

TEST(EntityDispatchTest, CurvesTextsAndLightweightPolylines) {
  for (const Case& c : curve_and_text_cases()) {
    for (const DwgVersion v : kAllDwgVersions) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      // Raw type 0 for every case in this table.
      c.check(decode_one(v, c.type_code, c.write), v);
    }
  }
}

// The attribute values after the text body, in the version's form.
void write_attribute_tail(BitWriter& w, bool definition) {
  // From R2010 a version byte; in AC1032 an attribute type byte as well.
  if (from_r2010(w)) w.rc(0);  // version
  if (w.version() == DwgVersion::AC1032) w.rc(1);  // attribute type: single line
  // Tag, field length 12 and flags 0x03, which the AttDef check reads as invisible and constant;
  // from AC1021 one more bit follows.
  w.text("TAG").bs(12).rc(0x03);
  if (w.version() >= DwgVersion::AC1021) w.b(true);
  // Only a definition carries the prompt, preceded from R2010 by its own version byte.
  if (definition) {
    if (from_r2010(w)) w.rc(0);
    w.text("Prompt?");
  }
  // Style handle 0x12 resolves to "Romans".
  w.handle(5, 0x12);
}

TEST(EntityDispatchTest, BlocksInsertsAndAttributes) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    {
      // BLOCK reads only its name; ENDBLK has no fields after the common data.
      const ChunkDecodeResult block = decode_one(v, 4, [](BitWriter& w) { w.text("Door"); });
      const Block& b = only_entity<Block>(block);
      EXPECT_EQ(b.name, "Door");
      const ChunkDecodeResult end = decode_one(v, 5, [](BitWriter&) {});
      only_entity<EndBlk>(end);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 7, [](BitWriter& w) { write_insert_part(w, false); });
      const Insert& insert = only_entity<Insert>(r);
      EXPECT_EQ(insert.block_name, "Door");
      EXPECT_EQ(insert.insertion_point, (Vector3D{1, 2, 3}));
      EXPECT_EQ(insert.scale, (Vector3D{2, 1e-12, 1e-12}));
      EXPECT_EQ(insert.rotation, 0.5);
      // A plain INSERT stored as 7 reads no view-representation handle.
      EXPECT_FALSE(insert.view_rep_handle.has_value());
      EXPECT_FALSE(insert.array_flag);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 8, [](BitWriter& w) {
        write_insert_part(w, true);
        // MINSERT writes an owned-attribute count from R2004, then 3 columns, 2 rows and spacings
        // 10 and 5.
        if (from_r2004(w)) w.bl(2);  // owned attributes
        w.bs(3).bs(2).bd(10).bd(5);
      });
      const Insert& minsert = only_entity<Insert>(r);
      EXPECT_EQ(minsert.column_count, 3);
      EXPECT_EQ(minsert.row_count, 2);
      EXPECT_EQ(minsert.column_spacing, 10.0);
      EXPECT_TRUE(minsert.array_flag);
      EXPECT_EQ(minsert.get_type_name(), "MINSERT");
    }
    {
      const ChunkDecodeResult r = decode_one(v, 3, [](BitWriter& w) {
        testing_support::write_text_data(w, testing_support::sample_text_data());
        write_attribute_tail(w, true);
      });
      const AttDef& def = only_entity<AttDef>(r);
      EXPECT_EQ(def.tag, "TAG");
      EXPECT_EQ(def.prompt, "Prompt?");
      EXPECT_EQ(def.value, "Sample 42");
      EXPECT_EQ(def.style_name, "Romans");
      EXPECT_TRUE(def.invisible);
      EXPECT_TRUE(def.constant);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 2, [](BitWriter& w) {
        testing_support::write_text_data(w, testing_support::sample_text_data());
        write_attribute_tail(w, false);
      });
      // ATTRIB is not put in entities: it is parked in pending_attributes under its owner's
      // handle, keeping its own handle and layer.
      EXPECT_TRUE(r.entities.empty());
      ASSERT_EQ(r.pending.pending_attributes.size(), 1u);
      const std::vector<Attrib>& parked = r.pending.pending_attributes.at(kOwner);
      ASSERT_EQ(parked.size(), 1u);
      EXPECT_EQ(parked[0].tag, "TAG");
      EXPECT_EQ(parked[0].value, "Sample 42");
      EXPECT_EQ(parked[0].get_common().handle, kRecordHandle);
      EXPECT_EQ(parked[0].get_common().layer, "Walls");
    }
  }
}

TEST(EntityDispatchTest, ViewRepresentationInsertReadsOneMoreHandle) {
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    // Stored as class 520, whose DXF name marks a view-representation block reference, so the
    // INSERT branch reads handle 0x77 after the block record.
    const ChunkDecodeResult r = decode_one(
        v, 7,
        [](BitWriter& w) {
          write_insert_part(w, false);
          w.handle(5, 0x77);
        },
        {}, 520, [](DecodeSetup& setup) { setup.classes.dxf_names.emplace(520, "AcDbViewRepBlockReference"); });
    EXPECT_EQ(only_entity<Insert>(r).view_rep_handle, std::optional<Handle>(0x77));
  }
}

TEST(EntityDispatchTest, PolylinesAndVerticesWaitForTheirOwner) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // From R2004 each polyline header carries an owned-object count.
    auto owned_count = [](BitWriter& w) {
      if (from_r2004(w)) w.bl(3);
    };
    {
      const ChunkDecodeResult r = decode_one(v, 15, [&](BitWriter& w) {
        // POLYLINE_2D: flags 1, then a short and five values, of which the check reads widths 0.5
        // and 0.25 and elevation 4.
        w.bs(1).bs(7).bd(0.5).bd(0.25).bt(0).bd(4).be({0, 0, 1});
        owned_count(w);
      });
      // Polyline headers wait in pending_polylines with their handle instead of going to entities.
      EXPECT_TRUE(r.entities.empty());
      ASSERT_EQ(r.pending.pending_polylines.size(), 1u);
      EXPECT_EQ(r.pending.pending_polylines[0].handle, kRecordHandle);
      const auto& p = r.pending.pending_polylines[0].entity->as<Polyline2D>();
      EXPECT_EQ(p.flags, 1);
      EXPECT_EQ(p.elevation, 4.0);
      EXPECT_EQ(p.start_width, 0.5);
      EXPECT_EQ(p.get_common().layer, "Walls");
    }
    {
      const ChunkDecodeResult r = decode_one(v, 16, [&](BitWriter& w) {
        w.rc(7).rc(1);
        owned_count(w);
      });
      const auto& p = r.pending.pending_polylines.at(0).entity->as<Polyline3D>();
      EXPECT_TRUE(p.closed);
      EXPECT_TRUE(p.spline_fit);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 29, [&](BitWriter& w) {
        w.bs(4).bs(2);
        owned_count(w);
      });
      EXPECT_EQ(r.pending.pending_polylines.at(0).entity->kind(), EntityKind::PolyfaceMesh);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 30, [&](BitWriter& w) {
        w.bs(0x00FF).bs(6).bs(3).bs(4).bs(5).bs(6);
        owned_count(w);
      });
      const auto& mesh = r.pending.pending_polylines.at(0).entity->as<PolygonMesh>();
      // Flags written as 0x00FF are read as 0x00B7, so the branch keeps only some bits.
      EXPECT_EQ(mesh.flags, 0x00B7);
      EXPECT_EQ(mesh.m_vertex_count, 3);
    }
    {
      // A 2D vertex: flags, point and three doubles, the third being the bulge 0.25; from R2010 a
      // long follows before the last double.
      const ChunkDecodeResult r = decode_one(v, 10, [](BitWriter& w) {
        w.rc(1).bd3({1, 2, 3}).bd(0.5).bd(0.75).bd(0.25);
        if (from_r2010(w)) w.bl(9);
        w.bd(0);
      });
      EXPECT_TRUE(r.entities.empty());
      const std::vector<PendingVertex>& filed = r.pending.pending_vertices.at(kOwner);
      ASSERT_EQ(filed.size(), 1u);
      const auto& vertex = std::get<PendingVertex::Vertex2D>(filed[0].value).record;
      EXPECT_EQ(vertex.handle, kRecordHandle);
      EXPECT_EQ(vertex.position, (Vector3D{1, 2, 3}));
      EXPECT_EQ(vertex.bulge, 0.25);
    }
    // Codes 11, 12 and 13 all file a plain Vertex with flags 0x20 and the record's common data.
    for (const std::uint16_t code : {11, 12, 13}) {
      const ChunkDecodeResult r = decode_one(v, code, [](BitWriter& w) { w.rc(0x20).bd3({4, 5, 6}); });
      const auto& vertex = std::get<PendingVertex::Vertex>(r.pending.pending_vertices.at(kOwner).at(0).value);
      EXPECT_EQ(vertex.record.handle, kRecordHandle);
      EXPECT_EQ(vertex.record.position, (Vector3D{4, 5, 6}));
      EXPECT_EQ(vertex.record.flags, 0x20);
      EXPECT_EQ(vertex.common.layer, "Walls");
    }
    {
      // Face indices are signed shorts: 0xFFFD is read as -3.
      const ChunkDecodeResult r = decode_one(v, 14, [](BitWriter& w) { w.bs(1).bs(2).bs(0xFFFD).bs(0); });
      const auto& face = std::get<PendingVertex::Face>(r.pending.pending_vertices.at(kOwner).at(0).value);
      EXPECT_EQ(face.record.vertex_indices, (std::array<std::int16_t, 4>{1, 2, -3, 0}));
      EXPECT_EQ(face.common.handle, kRecordHandle);
    }
    {
      // SEQEND files only its handle under its owner.
      const ChunkDecodeResult r = decode_one(v, 6, [](BitWriter&) {});
      EXPECT_TRUE(r.entities.empty());
      EXPECT_EQ(r.pending.seqend_handles.at(kOwner), kRecordHandle);
    }
  }
}

// A VERTEX given its owner by entity mode is filed under 0.
TEST(EntityDispatchTest, OwnerKeyIsZeroUnlessTheModeIsZero) {
  // With entity mode 2 the owner is not taken as the key, so the vertex is filed under 0.
  EntityCommonValues common;
  common.entity_mode = 2;
  const ChunkDecodeResult r =
      decode_one(DwgVersion::AC1015, 11, [](BitWriter& w) { w.rc(0).bd3({1, 1, 1}); }, common);
  EXPECT_TRUE(r.pending.pending_vertices.contains(0));
}

TEST(EntityDispatchTest, TypesWithoutABranchAreKeptWhole) {
  struct Case {
    std::uint16_t type_code;
    std::uint16_t raw_type;
    const char* dxf_name;  // of the type code's class, or null
    std::string expected_name;
  };
  // Codes 9 and 600 have no class name and become "DWG_TYPE_" with the code; 512 takes its class
  // name; 513's empty name also falls back to the code.
  const Case cases[] = {
      {9, 9, nullptr, "DWG_TYPE_9"},
      {600, 600, nullptr, "DWG_TYPE_600"},
      {512, 512, "ACME_WIDGET", "ACME_WIDGET"},
      {513, 513, "", "DWG_TYPE_513"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_name);
    const ChunkDecodeResult r = decode_one(
        DwgVersion::AC1024, c.type_code, [](BitWriter& w) { w.bd(1.5).handle(5, 0x60); }, {}, c.raw_type,
        [&](DecodeSetup& setup) {
          if (c.dxf_name) setup.classes.dxf_names.emplace(c.type_code, c.dxf_name);
          // Every case registers its code in entity_classes, whether it has a DXF name or not.
          setup.entity_classes.insert(c.type_code);
        });
    const UnknownEntity& unknown = only_entity<UnknownEntity>(r);
    EXPECT_EQ(unknown.class_name, c.expected_name);
    EXPECT_EQ(unknown.type_code, c.type_code);
    // The version is the drawing version as a byte; raw data and a positive handle-stream size
    // show the whole record was kept.
    EXPECT_EQ(unknown.version, static_cast<std::uint8_t>(DwgVersion::AC1024));
    ASSERT_TRUE(unknown.raw_data.has_value());
    EXPECT_FALSE(unknown.raw_data->empty());
    EXPECT_GT(unknown.handle_stream_bits, 0u);
  }
}

// REGION, 3DSOLID and BODY: the model and its format, a zero point from the model's points, and
// the history handle of 3DSOLID and of BODY with an inline model from R2007.
TEST(EntityDispatchTest, ModelerGeometryRecords) {
  // SAT text holding two points, (1,1,1) and (3,5,7).
  constexpr std::string_view kSat =
      "700 0 1 0\n@0  @0  @0 \n1e-06 1e-10\npoint $-1 -1 $-1 1 1 1 #\npoint $-1 -1 $-1 3 5 7 #\n";
  for (const DwgVersion v : kAllDwgVersions) {
    for (const std::uint16_t type : {37, 38, 39}) {
      for (const std::uint8_t in_acds : {0, 1}) {
        // The data-storage flag is only exercised from AC1027.
        if (in_acds != 0 && v < DwgVersion::AC1027) continue;
        SCOPED_TRACE(testing::Message() << version_name(v) << " type " << type << " AcDs " << int{in_acds});
        EntityCommonValues common;
        common.data_storage = in_acds;
        auto write = [&](BitWriter& w) {
          // Before AC1027 the model is inline: a start marker and SAT text written in blocks; from
          // AC1027 nothing is inline and sat_text stays empty.
          if (v < DwgVersion::AC1027) {
            testing_support::write_inline_model_start(w, 1);
            testing_support::write_sat_blocks(w, kSat, 10);
          }
          // Wire-frame present and a point present with value zero, with empty counts after it.
          w.b(true).b(true).bd3({0, 0, 0}).bl(0).b(false).bl(0).b(true);  // wire-frame with a zero point
          if (v >= DwgVersion::AC1021) w.bl(0);
          if (v >= DwgVersion::AC1027) w.b(false).bl(0).bs(0).bs(0).raw_bytes(std::vector<std::uint8_t>(8, 0)).bl(0);
          // Handle 0x2E4 is read as the history value only where `history` below holds.
          w.handle(5, 0x2E4);
        };
        const ChunkDecodeResult r = decode_one(v, type, write, common);
        ASSERT_EQ(r.entities.size(), 1u);
        const Entity& e = *r.entities[0];
        EXPECT_EQ(e.get_type_name(), type == 37 ? "REGION" : type == 38 ? "3DSOLID" : "BODY");
        EXPECT_EQ(e.get_common().layer, "Walls");
        const ModelerParts& parts = *modeler_parts(e);
        const bool binary = in_acds != 0;
        EXPECT_EQ(parts.acis.is_binary, binary);
        EXPECT_EQ(parts.acis.format_version, binary ? 2 : 1);
        EXPECT_EQ(parts.acis.sat_text.empty(), v >= DwgVersion::AC1027);
        EXPECT_TRUE(parts.acis.wireframe_present);
        // A zero point is replaced by one from the model: it matches the mean of the SAT points,
        // ((1+3)/2, (1+5)/2, (1+7)/2) = (2,3,4); with no inline SAT it stays zero.
        EXPECT_EQ(parts.point, (v < DwgVersion::AC1027 ? Vector3D{2, 3, 4} : Vector3D{}));
        // 3DSOLID from R2007 always has the history handle, BODY only with an inline model, REGION
        // never.
        const bool history = v >= DwgVersion::AC1021 && (type == 38 || (type == 39 && !binary));
        std::optional<std::uint64_t> extra;
        if (const auto* solid = e.get_if<Solid3D>()) extra = solid->extra_value;
        if (const auto* body = e.get_if<Body>()) extra = body->extra_value;
        if (const auto* region = e.get_if<Region>()) extra = region->extra_value;
        EXPECT_EQ(extra, history ? std::optional<std::uint64_t>(0x2E4) : std::nullopt);
      }
    }
  }
  // A point read as anything but exactly zero is kept.
  const ChunkDecodeResult kept = decode_one(DwgVersion::AC1015, 38, [&](BitWriter& w) {
    testing_support::write_inline_model_start(w, 1);
    testing_support::write_sat_blocks(w, kSat, 10);
    // z is 1e-300, not exactly zero, so the read point is kept.
    w.b(true).b(true).bd3({0, 0, 1e-300}).bl(0).b(false).bl(0).b(true);
  });
  EXPECT_EQ(only_entity<Solid3D>(kept).point, (Vector3D{0, 0, 1e-300}));
}

// The viewport and the class-coded entities of the layout, raster and mesh readers.
std::vector<Case> viewport_and_class_cases() {
  using namespace testing_support;
  // One raster body serves IMAGE and WIPEOUT, one underlay body with flags 0x12 serves all three
  // underlays.
  const auto raster = [](BitWriter& w) { write_raster_body(w); };
  const auto underlay = [](BitWriter& w) { write_underlay_body(w, {.flags = 0x12}); };
  return {
      {"VIEWPORT", 34, [](BitWriter& w) { write_viewport_body(w); },
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Viewport& vp = only_entity<Viewport>(r);
         EXPECT_EQ(vp.center, (Vector3D{1, 2, 3}));
         EXPECT_EQ(vp.width, 4.0);
         // An R13/R14 record holds the window only.
         EXPECT_EQ(vp.status_flags[1], v >= DwgVersion::AC1015);
         EXPECT_EQ(vp.frozen_layer_handles.size(), v >= DwgVersion::AC1015 ? 2u : 0u);
       }},
      {"IMAGE", 0xFFFF, raster,
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Image& image = only_entity<Image>(r);
         EXPECT_EQ(image.size, (Vector2D{300, 168}));
         EXPECT_EQ(image.clip_boundary.size(), 3u);
         // clip_mode is only read from AC1024 and stays false before.
         EXPECT_EQ(image.clip_mode, v >= DwgVersion::AC1024);
         EXPECT_EQ(image.image_def_handle, std::optional<Handle>(0x80F));
       }},
      {"WIPEOUT", 0xFFFC, raster,
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const Wipeout& wipeout = only_entity<Wipeout>(r);
         EXPECT_EQ(wipeout.u_vector, (Vector3D{0.5, 0, 0}));
         EXPECT_EQ(wipeout.clip_boundary_type, 2);
         EXPECT_EQ(wipeout.clip_mode, v >= DwgVersion::AC1024);
       }},
      {"PDFUNDERLAY", 0xFFF4, underlay,
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(only_entity<Underlay>(r).kind, UnderlayKind::Pdf); }},
      {"DWFUNDERLAY", 0xFFF3, underlay,
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Underlay& u = only_entity<Underlay>(r);
         EXPECT_EQ(u.kind, UnderlayKind::Dwf);
         EXPECT_EQ(u.get_type_name(), "DWFUNDERLAY");
         EXPECT_EQ(u.flags, 0x12);
         EXPECT_TRUE(u.flag_16);
         EXPECT_EQ(u.definition_handle, 0x90u);
       }},
      {"DGNUNDERLAY", 0xFFF2, underlay,
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(only_entity<Underlay>(r).kind, UnderlayKind::Dgn); }},
      {"MESH", 0xFFFE,
       [](BitWriter& w) { write_mesh_body(w, {.entries = {3, 0, 1, 2}, .edges = {{0, 1}}, .creases = {0.5}}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Mesh& m = only_entity<Mesh>(r);
         EXPECT_EQ(m.faces, (std::vector<std::vector<std::int64_t>>{{0, 1, 2}}));
         EXPECT_EQ(m.edges, (std::vector<MeshEdge>{{0.5, 0, 1}}));
       }},
  };
}

// A class record is stored under its class number (520); the builder hands its code to the
// dispatch.
TEST(EntityDispatchTest, ViewportsAndClassCodedEntities) {
  for (const DwgVersion v : kAllDwgVersions) {
    for (const Case& c : viewport_and_class_cases()) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      // VIEWPORT keeps code 34; every class-coded case is stored as 520.
      const std::uint16_t raw_type = c.type_code == 34 ? 0 : 520;
      c.check(decode_one(v, c.type_code, c.write, {}, raw_type), v);
    }
  }
}

// The drawing's lighting units decide whether a LIGHT record carries its photometric block.
TEST(EntityDispatchTest, LightsTakeTheDrawingsLightingUnits) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    for (const bool photometric : {false, true}) {
      SCOPED_TRACE(testing::Message() << version_name(v) << (photometric ? " photometric" : " international"));
      // LIGHT is stored as class 521; the setup's lighting_units_international decides both
      // photometric_units and whether photometric is filled.
      const ChunkDecodeResult r = decode_one(
          v, 0xFFEF, [](BitWriter& w) { testing_support::write_light_body(w, true); }, {}, 521,
          [&](DecodeSetup& setup) { setup.lighting_units_international = photometric; });
      const Light& light = only_entity<Light>(r);
      EXPECT_EQ(light.name, "Spotlight1");
      EXPECT_EQ(light.shadow_map_size, 256);
      EXPECT_EQ(light.photometric_units, photometric);
      EXPECT_EQ(light.photometric.has_value(), photometric);
    }
  }
}

// A record cut anywhere still decodes (to zeros and defaults), and never throws.
std::vector<Case> every_case() {
  // Collects every table; the moves leave the temporary tables empty.
  std::vector<Case> cases = curve_and_text_cases();
  for (Case& c : solid_and_spline_cases()) cases.push_back(std::move(c));
  for (Case& c : viewport_and_class_cases()) cases.push_back(std::move(c));
  for (Case& c : multiline_and_multileader_cases()) cases.push_back(std::move(c));
  for (Case& c : annotation_cases()) cases.push_back(std::move(c));
  for (Case& c : hatch_cases()) cases.push_back(std::move(c));
  return cases;
}

TEST(EntityDispatchTest, TruncatedRecordsDecodeToDefaults) {
  // One version from each layout family the writers branch on.
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : every_case()) {
      BitWriter w(v);
      EntityCommonValues common;
      write_entity_common(w, common);
      c.write(w);
      const testing_support::WrittenRecord record = w.finish_record(c.type_code);
      // Cuts at every third byte offset, starting with an empty body.
      for (std::size_t cut = 0; cut < record.body.size(); cut += 3) {
        SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v) << " cut " << cut);
        DecodeSetup setup(v);
        // Stored under the dispatch code itself, so class cases have no separate class number
        // here.
        setup.add_bytes(common.handle, c.type_code, testing_support::cut_record_section(record, v, cut));
        const ChunkDecodeResult r = setup.decode();
        // A truncated record must still decode cleanly to exactly one entity, MLINE included.
        EXPECT_TRUE(r.diagnostics.empty());
        EXPECT_EQ(r.entities.size(), 1u);
      }
    }
  }
}

// Damaged bytes anywhere in a record decode to something, never to a failure or a fault.
TEST(EntityDispatchTest, DamagedRecordsDecodeWithoutFailing) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : every_case()) {
      BitWriter w(v);
      EntityCommonValues common;
      // Reactors and graphics are written so that damage can also land in those parts of the
      // common data.
      common.reactors = {0x61};
      common.graphics = std::vector<std::uint8_t>{1, 2};
      write_entity_common(w, common);
      c.write(w);
      const testing_support::WrittenRecord record = w.finish_record(c.type_code);
      for (std::size_t at = 0; at < record.body.size(); ++at) {
        // Each byte is set to 0x00, 0xFF and 0x5A in turn.
        for (const std::uint8_t value : {0x00, 0xFF, 0x5A}) {
          SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v) << " byte " << at << " = " << int{value});
          testing_support::WrittenRecord damaged = record;
          damaged.body[at] = value;
          DecodeSetup setup(v);
          // Cut at the full length, so the damaged record is kept whole.
          setup.add_bytes(common.handle, c.type_code, testing_support::cut_record_section(damaged, v, damaged.body.size()));
          const ChunkDecodeResult r = setup.decode();
          // A damaged MLINE count may turn negative, which fails that record alone.
          if (c.type_code == 47 && r.entities.empty()) {
            EXPECT_EQ(r.diagnostics.size(), 1u);
            continue;
          }
          EXPECT_TRUE(r.diagnostics.empty());
          EXPECT_EQ(r.entities.size(), 1u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
