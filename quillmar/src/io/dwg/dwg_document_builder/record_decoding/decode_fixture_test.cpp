// The decoded drawings of the fixtures against the DXF exports of the same drawings: who owns
// which entity and in which order, the named-object dictionary, entity counts per block, the
// geometry of the one-entity drawings, and the records joined after decoding (attributes,
// vertices, faces). Also: the same drawing whatever the thread count, and in a forked child.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "entities/arc.hpp"
#include "entities/attributes.hpp"
#include "entities/block_insert.hpp"
#include "entities/circle.hpp"
#include "entities/ellipse.hpp"
#include "entities/line.hpp"
#include "entities/lw_polyline.hpp"
#include "entities/mtext.hpp"
#include "entities/point.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polyline.hpp"
#include "entities/ray_xline.hpp"
#include "entities/solid_face.hpp"
#include "entities/spline.hpp"
#include "entities/text.hpp"
#include "fixtures.hpp"
#include "forked_child.hpp"
#include "parallel/worker_pool.hpp"
#include "util/ascii.hpp"

namespace quillmar {
namespace {

using testing_support::BuiltDrawing;
using testing_support::DxfDocument;
using testing_support::DxfGroup;
using testing_support::DxfRecord;

struct Pair {
  std::filesystem::path dwg;
  BuiltDrawing built;
  DxfDocument dxf;
};

std::string label(const std::filesystem::path& dwg) {
  return dwg.parent_path().filename().string() + "/" + dwg.filename().string();
}

// Every fixture with a DXF beside it, read both ways.
std::vector<Pair> fixtures_with_dxf() {
  std::vector<Pair> pairs;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures_with_dxf()) {
    auto built = testing_support::build_drawing(dwg);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    EXPECT_TRUE(built.has_value()) << dwg;
    EXPECT_TRUE(dxf.has_value()) << dwg;
    if (built && dxf) pairs.push_back({dwg, std::move(*built), std::move(*dxf)});
  }
  EXPECT_GE(pairs.size(), 29u);
  return pairs;
}

// VERTEX, SEQEND and ATTRIB records belong to the record before them, not to the block.
bool is_part_record(const DxfRecord& r) { return r.type == "VERTEX" || r.type == "SEQEND" || r.type == "ATTRIB"; }

// The owner handle of a record: group 330 outside the application groups ("{ACAD_REACTORS"
// and the like, which hold 330 codes of their own).
Handle dxf_owner(const DxfRecord& r) {
  int depth = 0;
  for (const testing_support::DxfPair& pair : r.pairs) {
    if (pair.code == 102) depth += pair.trimmed().starts_with("{") ? 1 : pair.trimmed() == "}" ? -1 : 0;
    if (pair.code == 330 && depth == 0) return pair.hex().value_or(0);
  }
  return 0;
}

// The DXF's entities of each block record, by the block record's handle: the entities of
// ENTITIES and of each block of BLOCKS name their block record as owner (group 330). Part
// records are left out. Every block record of the DXF has a list, empty ones too.
std::map<Handle, std::vector<const DxfRecord*>> dxf_block_contents(const DxfDocument& dxf) {
  std::map<Handle, std::vector<const DxfRecord*>> blocks;
  if (const auto* table = dxf.table("BLOCK_RECORD")) {
    for (const DxfRecord& r : table->entries) blocks[r.handle().value_or(0)];
  }
  auto add = [&](const std::vector<DxfRecord>& records) {
    for (const DxfRecord& r : records) {
      if (r.type == "BLOCK" || r.type == "ENDBLK" || is_part_record(r)) continue;
      blocks[dxf_owner(r)].push_back(&r);
    }
  };
  add(dxf.blocks());
  add(dxf.entities());
  return blocks;
}

const BlockRecord* block_record(const Document& d, Handle handle) {
  for (const auto& [key, record] : d.block_records) {
    if (record.handle == handle) return &record;
  }
  return nullptr;
}

// Entities of kinds the decoder keeps whole (no reader yet) or as an extended entity are written
// by the DXF under other names or sections (an R13 ACAD_TABLE as INSERT, a layout print
// configuration as an object); an R13 or R14 DXF cannot hold a LIGHT at all. They take no part in
// the comparisons.
bool kept_whole(const Document& d, Handle handle) {
  const Entity* e = d.find_entity(handle);
  if (e == nullptr) return false;
  return e->kind() == EntityKind::UnknownEntity || e->kind() == EntityKind::ExtendedEntity ||
         (e->kind() == EntityKind::Light && d.version <= DwgVersion::AC1014);
}

// R13 and R14 DXF export the arc dimension, a class-based record, as an INSERT of a block of the
// exporter's own making.
bool exported_as_insert(const Document& d, const DxfRecord& r) {
  const Entity* e = d.find_entity(r.handle().value_or(0));
  return r.type == "INSERT" && e != nullptr && e->kind() == EntityKind::Dimension;
}

// The DXF of an R13 or R14 drawing writes its tables as INSERT: they are not counted either.
bool counted_under_other_type(const Document& d, Handle handle) {
  const Entity* e = d.find_entity(handle);
  return kept_whole(d, handle) || (e != nullptr && e->kind() == EntityKind::AcadTable);
}

std::vector<Handle> compared_handles(const Document& d, const std::vector<Handle>& handles) {
  std::vector<Handle> kept;
  for (const Handle h : handles) {
    if (!kept_whole(d, h)) kept.push_back(h);
  }
  return kept;
}

std::vector<Handle> handles_of(const std::vector<const DxfRecord*>& records) {
  std::vector<Handle> handles;
  for (const DxfRecord* r : records) handles.push_back(r->handle().value_or(0));
  return handles;
}

TEST(DecodeFixtures, BlockRecordsOwnTheEntitiesOfTheDxfInOrder) {
  REQUIRE_FIXTURES(root);
  const std::vector<Pair> pairs = fixtures_with_dxf();
  ASSERT_FALSE(pairs.empty());
  for (const Pair& p : pairs) {
    SCOPED_TRACE(label(p.dwg));
    const Document& d = p.built.document;
    const BlockRecord* model = d.block_records.get("*Model_Space");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->handle, d.header.model_space_block_handle);
    // The DXF writer adds block records of its own (an R13 DXF has an *X block the drawing
    // lacks); the drawing's block records are compared.
    const auto blocks = dxf_block_contents(p.dxf);
    EXPECT_TRUE(blocks.contains(model->handle));
    std::size_t compared = 0;
    for (const auto& [handle, records] : blocks) {
      const BlockRecord* record = block_record(d, handle);
      if (record == nullptr) continue;
      ++compared;
      EXPECT_EQ(compared_handles(d, record->entities), compared_handles(d, handles_of(records))) << record->name;
    }
    EXPECT_GE(compared, 3u);
  }
}

// Entries the program that wrote the DXF makes anew on every save, under new handles.
bool is_save_time_entry(std::string_view name) {
  for (const std::string_view volatile_name :
       {"ACDB_RECOMPOSE_DATA", "ACDSDECOMPOSEDATA", "DWGPROPS", "ACDBHEADERROUNDTRIPXREC"}) {
    if (equals_ascii_ignoring_case(name, volatile_name)) return true;
  }
  return false;
}

TEST(DecodeFixtures, NamedObjectDictionaryHoldsTheEntriesOfTheDxf) {
  REQUIRE_FIXTURES(root);
  for (const Pair& p : fixtures_with_dxf()) {
    SCOPED_TRACE(label(p.dwg));
    const Document& d = p.built.document;
    const std::vector<DxfRecord>& objects = p.dxf.objects();
    ASSERT_FALSE(objects.empty());
    const DxfRecord& root_dictionary = objects.front();
    ASSERT_EQ(root_dictionary.type, "DICTIONARY");
    const Handle root = d.header.named_objects_dictionary_handle;
    EXPECT_EQ(root, root_dictionary.handle());
    const auto it = d.objects.find(root);
    ASSERT_NE(it, d.objects.end());
    ASSERT_TRUE(std::holds_alternative<Dictionary>(it->second));

    // Only entries of objects that both files hold compare: the program that wrote the DXF
    // adds some objects and drops others. It also sorts the entries and leaves out erased ones
    // (no name, handle 0).
    std::set<Handle> dxf_handles;
    for (const DxfRecord* r : p.dxf.records_with_handles()) dxf_handles.insert(r->handle().value_or(0));
    std::set<std::string> expected;
    for (std::size_t i = 0; i + 1 < root_dictionary.pairs.size(); ++i) {
      const std::string& name = root_dictionary.pairs[i].value;
      const Handle handle = root_dictionary.pairs[i + 1].hex().value_or(0);
      if (root_dictionary.pairs[i].code != 3 || is_save_time_entry(name) || !d.objects.contains(handle)) continue;
      expected.insert(name + " " + format_hex(handle));
    }
    std::set<std::string> found;
    for (const DictionaryEntry& e : std::get<Dictionary>(it->second).entries) {
      if (e.handle == 0 || is_save_time_entry(e.name) || !dxf_handles.contains(e.handle)) continue;
      found.insert(e.name + " " + format_hex(e.handle));
    }
    EXPECT_EQ(found, expected);
    EXPECT_GE(found.size(), 7u);
  }
}

// The DXF type name an entity is counted under: a MINSERT is an INSERT with columns or rows.
std::string dxf_count_name(const DxfRecord& r) {
  if (r.type == "INSERT" && (r.integer(70).value_or(1) > 1 || r.integer(71).value_or(1) > 1)) return "MINSERT";
  return r.type;
}

TEST(DecodeFixtures, EntityCountsPerBlockMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  const std::set<std::string> counted = {"POINT",  "LINE",   "CIRCLE", "ARC",    "ELLIPSE", "RAY",    "XLINE",
                                         "LWPOLYLINE", "POLYLINE", "TEXT", "MTEXT", "INSERT", "MINSERT", "ATTDEF",
                                         "ATTRIB", "SOLID", "3DFACE", "SHAPE", "SPLINE", "HELIX"};
  for (const Pair& p : fixtures_with_dxf()) {
    SCOPED_TRACE(label(p.dwg));
    const Document& d = p.built.document;
    // The DXF's counts; an ATTRIB counts in the block of its INSERT.
    std::map<Handle, std::map<std::string, int>> expected;
    std::map<Handle, Handle> owner_of;
    for (const auto& [block, records] : dxf_block_contents(p.dxf)) {
      expected[block];
      for (const DxfRecord* r : records) {
        owner_of[r->handle().value_or(0)] = block;
        if (counted.contains(dxf_count_name(*r)) && !counted_under_other_type(d, r->handle().value_or(0)) &&
            !exported_as_insert(d, *r)) {
          ++expected[block][dxf_count_name(*r)];
        }
      }
    }
    for (const auto* section : {&p.dxf.blocks(), &p.dxf.entities()}) {
      for (const DxfRecord& r : *section) {
        if (r.type == "ATTRIB") ++expected[owner_of.at(dxf_owner(r))]["ATTRIB"];
      }
    }
    for (const auto& [block, counts] : expected) {
      SCOPED_TRACE(format_hex(block));
      const BlockRecord* record = block_record(d, block);
      if (record == nullptr) continue;  // a block record of the DXF writer's own
      std::map<std::string, int> found;
      for (const Handle h : record->entities) {
        const Entity* e = d.find_entity(h);
        ASSERT_NE(e, nullptr) << format_hex(h);
        const std::string type(e->get_type_name());
        if (counted.contains(type)) ++found[type];
        if (const auto* insert = e->get_if<Insert>(); insert && !insert->attributes.empty()) {
          found["ATTRIB"] += static_cast<int>(insert->attributes.size());
        }
      }
      EXPECT_EQ(found, counts);
    }
  }
}

// ---- Geometry of the one-entity drawings ----------------------------------------------------

// The values of an entity that the DWG record and the DXF record both state: numbers compared
// within 1e-9 (relative above 1), texts exactly.
struct Geometry {
  std::string kind;
  std::vector<double> numbers;
  std::vector<std::string> texts;

  void add(const Vector3D& p) { numbers.insert(numbers.end(), {p.x, p.y, p.z}); }
  void add(double v) { numbers.push_back(v); }
};

void expect_same(const Geometry& a, const Geometry& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.texts, b.texts);
  ASSERT_EQ(a.numbers.size(), b.numbers.size()) << a.kind;
  for (std::size_t i = 0; i < a.numbers.size(); ++i) {
    const double scale = std::max({1.0, std::abs(a.numbers[i]), std::abs(b.numbers[i])});
    EXPECT_LE(std::abs(a.numbers[i] - b.numbers[i]), 1e-9 * scale) << a.kind << " value " << i;
  }
}

Geometry geometry_of(const Entity& e) {
  Geometry g{std::string(e.get_type_name()), {}, {}};
  if (const auto* line = e.get_if<Line>()) {
    g.add(line->start_point);
    g.add(line->end_point);
  } else if (const auto* arc = e.get_if<Arc>()) {
    g.add(arc->center);
    g.add(arc->radius);
    g.add(arc->start_angle);
    g.add(arc->end_angle);
    g.add(arc->normal);
  } else if (const auto* circle = e.get_if<Circle>()) {
    g.add(circle->center);
    g.add(circle->radius);
    g.add(circle->normal);
  } else if (const auto* point = e.get_if<Point>()) {
    g.add(point->location);
  } else if (const auto* ellipse = e.get_if<Ellipse>()) {
    g.add(ellipse->center);
    g.add(ellipse->major_axis);
    g.add(ellipse->axis_ratio);
    g.add(ellipse->start_parameter);
    g.add(ellipse->end_parameter);
    g.add(ellipse->normal);
  } else if (const auto* ray = e.get_if<Ray>()) {
    g.add(ray->base_point);
    g.add(ray->direction);
  } else if (const auto* xline = e.get_if<XLine>()) {
    g.add(xline->base_point);
    g.add(xline->direction);
  } else if (const auto* text = e.get_if<Text>()) {
    g.add(text->insertion_point);
    g.add(text->height);
    g.add(text->rotation);
    g.texts = {text->value, text->style_name};
  } else if (const auto* mtext = e.get_if<MText>()) {
    g.add(mtext->insertion_point);
    g.add(mtext->text_height);
    g.add(mtext->rect_width);
    g.texts = {mtext->contents, mtext->style_name};
  } else if (const auto* lw = e.get_if<LwPolyline>()) {
    g.add(lw->elevation);
    g.add(lw->constant_width);
    g.add(lw->normal);
    g.add(lw->closed ? 1 : 0);
    for (const LwPolylineVertex& v : lw->vertices) {
      g.numbers.insert(g.numbers.end(), {v.location.x, v.location.y, v.bulge, v.start_width, v.end_width});
    }
  } else if (const auto* p2 = e.get_if<Polyline2D>()) {
    g.add(p2->elevation);
    g.add(p2->normal);
    g.add(p2->flags);
    for (const Polyline2DVertex& v : p2->vertices) {
      g.numbers.insert(g.numbers.end(), {v.location.x, v.location.y, v.bulge, v.start_width, v.end_width});
    }
  } else if (const auto* p3 = e.get_if<Polyline3D>()) {
    g.add(p3->closed ? 1 : 0);
    for (const Polyline3DVertex& v : p3->vertices) g.add(v.location);
  } else if (const auto* solid = e.get_if<Solid>()) {
    for (const Vector3D& c : {solid->corner_1, solid->corner_2, solid->corner_3, solid->corner_4}) g.add(c);
    g.add(solid->normal);
  } else if (const auto* face = e.get_if<Face3D>()) {
    for (const Vector3D& c : {face->corner_1, face->corner_2, face->corner_3, face->corner_4}) g.add(c);
  } else if (const auto* spline = e.get_if<Spline>()) {
    // Every spline of the fixtures is stored by its fit points; the DXF adds control points of
    // its own making.
    g.add(spline->degree);
    g.add(spline->start_tangent);
    g.add(spline->end_tangent);
    for (const Vector3D& p : spline->fit_points) g.add(p);
  } else if (const auto* helix = e.get_if<Helix>()) {
    // The helix alone: the DXF export and the 2018 save computed their own spline.
    g.add(helix->axis_base_point);
    g.add(helix->start_point);
    g.add(helix->axis_vector);
    g.add(helix->radius);
    g.add(helix->turns);
    g.add(helix->turn_height);
    g.add(helix->handedness ? 1 : 0);
    g.add(helix->constraint);
  }
  return g;
}

constexpr double kDegree = 3.14159265358979323846 / 180.0;

Vector3D dxf_point(const DxfRecord& r, int code, Vector3D fallback = {}) { return r.point(code).value_or(fallback); }

// The same values from the DXF record (its VERTEX records follow a POLYLINE in `records`).
Geometry geometry_of(const DxfRecord& r, const std::vector<DxfRecord>& records, std::size_t index) {
  const Vector3D up{0, 0, 1};
  Geometry g{r.type, {}, {}};
  if (r.type == "LINE") {
    g.add(dxf_point(r, 10));
    g.add(dxf_point(r, 11));
  } else if (r.type == "ARC") {
    g.add(dxf_point(r, 10));
    g.add(r.real(40).value_or(0));
    g.add(r.real(50).value_or(0) * kDegree);
    g.add(r.real(51).value_or(0) * kDegree);
    g.add(dxf_point(r, 210, up));
  } else if (r.type == "CIRCLE") {
    g.add(dxf_point(r, 10));
    g.add(r.real(40).value_or(0));
    g.add(dxf_point(r, 210, up));
  } else if (r.type == "POINT") {
    g.add(dxf_point(r, 10));
  } else if (r.type == "ELLIPSE") {
    g.add(dxf_point(r, 10));
    g.add(dxf_point(r, 11));
    g.add(r.real(40).value_or(0));
    g.add(r.real(41).value_or(0));
    g.add(r.real(42).value_or(0));
    g.add(dxf_point(r, 210, up));
  } else if (r.type == "RAY" || r.type == "XLINE") {
    g.add(dxf_point(r, 10));
    g.add(dxf_point(r, 11));
  } else if (r.type == "TEXT") {
    g.add(dxf_point(r, 10));
    g.add(r.real(40).value_or(0));
    g.add(r.real(50).value_or(0) * kDegree);
    g.texts = {r.text(1).value_or(""), r.text(7).value_or("Standard")};
  } else if (r.type == "MTEXT") {
    g.add(dxf_point(r, 10));
    g.add(r.real(40).value_or(0));
    g.add(r.real(41).value_or(0));
    std::string contents;
    for (const auto* chunk : r.find_all(3)) contents += chunk->value;
    contents += r.text(1).value_or("");
    g.texts = {contents, r.text(7).value_or("Standard")};
  } else if (r.type == "LWPOLYLINE") {
    g.add(r.real(38).value_or(0));
    g.add(r.real(43).value_or(0));
    g.add(dxf_point(r, 210, up));
    g.add((r.integer(70).value_or(0) & 1) != 0 ? 1 : 0);
    // Each vertex opens with its 10 and takes the 20, 42, 40 and 41 that follow.
    std::vector<std::array<double, 5>> vertices;
    for (const testing_support::DxfPair& pair : r.pairs) {
      const double v = pair.real().value_or(0);
      if (pair.code == 10) vertices.push_back({v, 0, 0, 0, 0});
      if (vertices.empty()) continue;
      if (pair.code == 20) vertices.back()[1] = v;
      if (pair.code == 42) vertices.back()[2] = v;
      if (pair.code == 40) vertices.back()[3] = v;
      if (pair.code == 41) vertices.back()[4] = v;
    }
    for (const auto& v : vertices) g.numbers.insert(g.numbers.end(), v.begin(), v.end());
  } else if (r.type == "POLYLINE") {
    const std::int64_t flags = r.integer(70).value_or(0);
    const bool three_d = (flags & 8) != 0;
    if (three_d) {
      g.add((flags & 1) != 0 ? 1 : 0);
    } else {
      g.add(dxf_point(r, 10).z);
      g.add(dxf_point(r, 210, up));
      g.add(static_cast<double>(flags));
    }
    for (std::size_t i = index + 1; i < records.size() && records[i].type == "VERTEX"; ++i) {
      const DxfRecord& v = records[i];
      if (three_d) {
        g.add(dxf_point(v, 10));
      } else {
        // A vertex without widths of its own takes the polyline's default widths.
        const Vector3D p = dxf_point(v, 10);
        const double start_width = v.real(40).or_else([&] { return r.real(40); }).value_or(0);
        const double end_width = v.real(41).or_else([&] { return r.real(41); }).value_or(0);
        g.numbers.insert(g.numbers.end(), {p.x, p.y, v.real(42).value_or(0), start_width, end_width});
      }
    }
  } else if (r.type == "SOLID" || r.type == "3DFACE") {
    for (const int code : {10, 11, 12, 13}) g.add(dxf_point(r, code));
    if (r.type == "SOLID") g.add(dxf_point(r, 210, up));
  } else if (r.type == "SPLINE") {
    g.add(static_cast<double>(r.integer(71).value_or(0)));
    g.add(dxf_point(r, 12));  // absent: the record stores a zero tangent
    g.add(dxf_point(r, 13));
    for (const auto* x : r.find_all(11)) {
      const std::size_t at = static_cast<std::size_t>(x - r.pairs.data());
      const auto value = [&](int code) {
        return at + 2 < r.pairs.size() && r.pairs[at + (code - 11) / 10].code == code
                   ? r.pairs[at + (code - 11) / 10].real().value_or(0)
                   : 0.0;
      };
      g.add(Vector3D{value(11), value(21), value(31)});
    }
  } else if (r.type == "HELIX") {
    // The helix's own group codes follow its spline's (whose 10 and 40 codes come first).
    DxfGroup helix;
    bool inside = false;
    for (const testing_support::DxfPair& pair : r.pairs) {
      if (pair.code == 100) inside = pair.trimmed() == "AcDbHelix";
      if (inside) helix.pairs.push_back(pair);
    }
    g.add(helix.point(10).value_or(Vector3D{}));
    g.add(helix.point(11).value_or(Vector3D{}));
    g.add(helix.point(12).value_or(Vector3D{}));
    g.add(helix.real(40).value_or(0));
    g.add(helix.real(41).value_or(0));
    g.add(helix.real(42).value_or(0));
    g.add(static_cast<double>(helix.integer(290).value_or(0)));
    g.add(static_cast<double>(helix.integer(280).value_or(0)));
  }
  return g;
}

// Entities without a geometry here: block delimiters, entities kept whole or as extended entities,
// and the viewports of
// layouts (compared in layout_raster_fixture_test against the six decimals their DXF writes).
bool has_geometry(EntityKind kind) {
  return kind != EntityKind::Block && kind != EntityKind::EndBlk && kind != EntityKind::UnknownEntity &&
         kind != EntityKind::ExtendedEntity && kind != EntityKind::Viewport;
}

// The geometry of every entity of a drawing in the Document's order (the 2D polylines of
// PolyLine2D lie in blocks).
std::vector<Geometry> drawing_geometry(const Document& d) {
  std::vector<Geometry> out;
  for (const SharedEntity& e : d.entities) {
    if (has_geometry(e->kind())) out.push_back(geometry_of(*e));
  }
  return out;
}

TEST(DecodeFixtures, OneEntityDrawingsMatchTheDxfAndEachOther) {
  REQUIRE_FIXTURES(root);
  const char* const names[] = {"Line",    "circle", "Arc",    "Point",  "Text",
                               "Polyline", "PolyLine3D", "PolyLine2D", "Ellipse", "RAY",
                               "ConstructionLine", "Donut", "Polygon", "Spline", "Helix"};
  const char* const years[] = {"2000", "2004", "2007", "2010", "2013", "2018"};
  std::size_t dxf_compared = 0;
  for (const char* name : names) {
    std::optional<std::vector<Geometry>> first;
    for (const char* year : years) {
      const std::filesystem::path dwg = root / "dwg" / "entities" / year / (std::string(name) + ".dwg");
      if (!std::filesystem::exists(dwg)) continue;
      SCOPED_TRACE(label(dwg));
      const auto built = testing_support::build_drawing(dwg);
      ASSERT_TRUE(built.has_value());
      const Document& d = built->document;
      const std::vector<Geometry> geometry = drawing_geometry(d);
      ASSERT_FALSE(geometry.empty());
      for (const Geometry& g : geometry) EXPECT_FALSE(g.numbers.empty()) << g.kind;
      if (first) {
        ASSERT_EQ(geometry.size(), first->size());
        for (std::size_t i = 0; i < geometry.size(); ++i) expect_same(geometry[i], (*first)[i]);
      } else {
        first = geometry;
      }
      const auto dxf_path = testing_support::dxf_beside(dwg);
      if (!dxf_path) continue;
      const auto dxf = DxfDocument::read_file(*dxf_path);
      ASSERT_TRUE(dxf.has_value());
      for (const auto* section : {&dxf->blocks(), &dxf->entities()}) {
        const std::vector<DxfRecord>& records = *section;
        for (std::size_t i = 0; i < records.size(); ++i) {
          const DxfRecord& r = records[i];
          if (is_part_record(r) || r.type == "BLOCK" || r.type == "ENDBLK") continue;
          const Entity* e = d.find_entity(r.handle().value_or(0));
          ASSERT_NE(e, nullptr) << r.type;
          if (!has_geometry(e->kind())) continue;
          SCOPED_TRACE(r.type + " " + format_hex(e->get_handle()));
          expect_same(geometry_of(*e), geometry_of(r, records, i));
          ++dxf_compared;
        }
      }
    }
  }
  EXPECT_GE(dxf_compared, 13u);
}

TEST(DecodeFixtures, SolidsFacesAndSplinesOfTheExampleDrawingsMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  struct Expected {
    Handle handle;
    EntityKind kind;
    std::size_t fit_points;  // splines
  };
  const Expected expected[] = {{0x4EF, EntityKind::Solid, 0},
                               {0x2D6, EntityKind::Face3D, 0},
                               {0x2D7, EntityKind::Face3D, 0},
                               {0x16E, EntityKind::Spline, 6},
                               {0x894, EntityKind::Spline, 5}};
  std::size_t drawings = 0;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures("versions")) {
    if (dwg.filename().string().rfind("example_", 0) != 0) continue;
    SCOPED_TRACE(label(dwg));
    ++drawings;
    const auto built = testing_support::build_drawing(dwg);
    ASSERT_TRUE(built.has_value());
    const auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    ASSERT_TRUE(dxf.has_value());
    for (const Expected& x : expected) {
      SCOPED_TRACE(format_hex(x.handle));
      const Entity* e = built->document.find_entity(x.handle);
      ASSERT_NE(e, nullptr);
      ASSERT_EQ(e->kind(), x.kind);
      const auto& records = dxf->entities();
      const auto r = std::find_if(records.begin(), records.end(),
                                  [&](const DxfRecord& d) { return d.handle() == x.handle; });
      ASSERT_NE(r, records.end());
      expect_same(geometry_of(*e), geometry_of(*r, records, static_cast<std::size_t>(r - records.begin())));
      if (const auto* spline = e->get_if<Spline>()) {
        EXPECT_EQ(spline->fit_points.size(), x.fit_points);
        EXPECT_TRUE(spline->control_points.empty());
        EXPECT_EQ(spline->degree, 3);
      }
    }
  }
  EXPECT_EQ(drawings, 8u);
}

TEST(DecodeFixtures, SplineAndHelixDrawingsHoldTheirCurves) {
  REQUIRE_FIXTURES(root);
  std::size_t read = 0;
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    const std::filesystem::path folder = root / "dwg" / "entities" / year;
    SCOPED_TRACE(year);
    const auto spline_drawing = testing_support::build_drawing(folder / "Spline.dwg");
    ASSERT_TRUE(spline_drawing.has_value());
    std::size_t splines = 0;
    for (const SharedEntity& e : spline_drawing->document.entities) {
      if (const auto* spline = e->get_if<Spline>()) {
        EXPECT_EQ(spline->fit_points.size(), 3u);
        EXPECT_TRUE(spline->knots.empty());
        ++splines;
      }
    }
    EXPECT_EQ(splines, 1u);

    const auto helix_drawing = testing_support::build_drawing(folder / "Helix.dwg");
    ASSERT_TRUE(helix_drawing.has_value());
    const Entity* e = helix_drawing->document.find_entity(0x1BF);
    ASSERT_NE(e, nullptr);
    const Helix& helix = e->as<Helix>();
    // The record's own version numbers; the DXF export writes those of its writer.
    EXPECT_EQ(helix.major_version, 31u);
    EXPECT_EQ(helix.maintenance_version, 8u);
    // The 2018 save holds a spline of its own making.
    const bool r2018 = std::string(year) == "2018";
    EXPECT_EQ(helix.spline.knots.size(), r2018 ? 31u : 56u);
    EXPECT_EQ(helix.spline.control_points.size(), r2018 ? 27u : 52u);
    EXPECT_EQ(helix.spline.degree, 3);
    EXPECT_EQ(helix.spline.get_common(), EntityCommon{});
    EXPECT_EQ(helix.get_common().handle, 0x1BFu);
    ++read;
  }
  EXPECT_EQ(read, 6u);
}

// ---- Records joined after decoding ----------------------------------------------------------

TEST(DecodeFixtures, InsertsPolylinesAndMeshesCarryTheirParts) {
  REQUIRE_FIXTURES(root);
  std::size_t attributes = 0;
  std::size_t vertices = 0;
  for (const Pair& p : fixtures_with_dxf()) {
    SCOPED_TRACE(label(p.dwg));
    const Document& d = p.built.document;
    for (const auto* section : {&p.dxf.blocks(), &p.dxf.entities()}) {
      const std::vector<DxfRecord>& records = *section;
      for (std::size_t i = 0; i < records.size(); ++i) {
        const DxfRecord& r = records[i];
        const Entity* e = d.find_entity(r.handle().value_or(0));
        if (r.type == "INSERT" && e != nullptr && e->kind() == EntityKind::Insert) {
          std::vector<std::string> expected;
          for (std::size_t k = i + 1; k < records.size() && records[k].type == "ATTRIB"; ++k) {
            expected.push_back(records[k].text(2).value_or("") + "=" + records[k].text(1).value_or(""));
          }
          std::vector<std::string> found;
          for (const Attrib& a : e->as<Insert>().attributes) found.push_back(a.tag + "=" + a.value);
          EXPECT_EQ(found, expected) << format_hex(*r.handle());
          attributes += found.size();
        }
        if (r.type != "POLYLINE" || e == nullptr) continue;
        // Vertices (flag 128 without 64 marks a face record of a polyface mesh).
        std::size_t expected_vertices = 0;
        std::size_t expected_faces = 0;
        for (std::size_t k = i + 1; k < records.size() && records[k].type == "VERTEX"; ++k) {
          const std::int64_t flags = records[k].integer(70).value_or(0);
          ++((flags & 128) != 0 && (flags & 64) == 0 ? expected_faces : expected_vertices);
        }
        std::size_t found_vertices = 0;
        std::size_t found_faces = 0;
        if (const auto* p2 = e->get_if<Polyline2D>()) found_vertices = p2->vertices.size();
        if (const auto* p3 = e->get_if<Polyline3D>()) found_vertices = p3->vertices.size();
        if (const auto* mesh = e->get_if<PolyfaceMesh>()) {
          found_vertices = mesh->vertices.size();
          found_faces = mesh->faces.size();
          EXPECT_TRUE(mesh->seqend_handle.has_value());
        }
        EXPECT_EQ(found_vertices, expected_vertices) << format_hex(*r.handle());
        EXPECT_EQ(found_faces, expected_faces) << format_hex(*r.handle());
        vertices += found_vertices;
      }
    }
  }
  EXPECT_GT(attributes, 0u);
  EXPECT_GT(vertices, 0u);
}

// ---- One thread or many, parent or forked child ---------------------------------------------

std::vector<std::filesystem::path> every_fixture() {
  std::vector<std::filesystem::path> all = testing_support::dwg_fixtures("versions");
  const auto entities = testing_support::dwg_fixtures("entities");
  all.insert(all.end(), entities.begin(), entities.end());
  return all;
}

TEST(DecodeFixtures, OneThreadAndAllThreadsReadTheSameDrawing) {
  REQUIRE_FIXTURES(root);
  const std::vector<std::filesystem::path> all = every_fixture();
  ASSERT_GE(all.size(), 90u);
  std::vector<std::string> single;
  parallel::set_thread_count_override(1);
  for (const auto& path : all) single.push_back(testing_support::fingerprint(testing_support::build_drawing(path)->document));
  parallel::set_thread_count_override(0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(label(all[i]));
    EXPECT_EQ(testing_support::fingerprint(testing_support::build_drawing(all[i])->document), single[i]);
  }
}

TEST(DecodeFixtures, ForkedChildReadsAfterTheParent) {
  REQUIRE_FIXTURES(root);
  const std::filesystem::path path = root / "dwg" / "versions" / "example_2018.dwg";
  const std::string parent = testing_support::fingerprint(testing_support::build_drawing(path)->document);
  EXPECT_EQ(testing_support::outcome_in_forked_child([&] {
              const auto built = testing_support::build_drawing(path);
              return built && testing_support::fingerprint(built->document) == parent;
            }),
            "exit 0");
}

}  // namespace
}  // namespace quillmar
