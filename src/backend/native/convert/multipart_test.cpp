/*
 * Tests how convert_entity_by_type turns multilines, multileaders and polyface meshes into
 * multi-part geometry, one case at a time. Each test builds a small entity with a helper and lets
 * a case change it. It converts the entity and first asserts the outcome string from reason_of.
 * Only a "converted" outcome goes on to compare the drawn lines or polygons, the described
 * properties and the warnings, in order. Skip and failure cases check only that string, so their
 * expected geometry, properties and warnings are left empty.
 */
#include "multipart.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "conversion_expect.hpp"
#include "entity_conversion.hpp"
#include "style.hpp"

namespace tolvane {
namespace {

using namespace tolvane::testing;
using Lines = std::vector<std::vector<Vector2D>>;
using Rings = std::vector<Ring>;
const double kInf = std::numeric_limits<double>::infinity();

constexpr const char* kBreaksNote = "multiline element breaks and caps are not evaluated; the elements are drawn whole";
constexpr const char* kLeaderNote =
    "multileader converted from its leader lines only; the content block or text is not laid out";

// std::get throws unless the result is Converted and holds a MultiLineStringGeometry, so the tests
// assert the outcome before calling this.
Lines lines_of(const EntityConversion& c) { return std::get<MultiLineStringGeometry>(std::get<Converted>(c).geometry).lines; }
const Strings& warnings_of(const EntityConversion& c) { return std::get<Converted>(c).warnings; }

// ---- MLINE ----------------------------------------------------------------------------------------

// A multiline along (0, 0) -> (10, 0) (miters (0, 1)) whose elements have these first offsets.
quillmar::MLine mline(const std::vector<double>& offsets) {
  quillmar::MLine m;
  for (const double x : {0.0, 10.0}) {
    quillmar::MLineVertex v;
    v.position = {x, 0, 0};
    v.direction = {1, 0, 0};
    v.miter = {0, 1, 0};
    // Each element's segment parameters begin with its offset o, and the element's point at a
    // vertex is position + o × miter. For example, offset 0.5 at (10, 0) with miter (0, 1) lands
    // on (10, 0.5).
    for (const double o : offsets) v.elements.push_back({{o, 0}, {}});
    m.vertices.push_back(v);
  }
  return m;
}

TEST(MultipartConversion, Multilines) {
  struct Case {
    const char* name;
    std::function<void(quillmar::MLine&)> change;
    std::vector<double> offsets;
    std::string outcome;
    Lines lines;
    Strings properties;
    Strings warnings;
  };
  // With the far miter set to (-1, 1), offset 10 sends both ends to (0, 10), so that element
  // vanishes and mline_elements counts only the one left. Moving the far vertex to (0, 0, 5)
  // collapses every element, which skips the entity. Break parameters only add kBreaksNote.
  const Case cases[] = {
      {"three elements: three parallel lines", nullptr, {0.5, 0, -0.5}, "converted",
       {{{0, 0.5}, {10, 0.5}}, {{0, 0}, {10, 0}}, {{0, -0.5}, {10, -0.5}}},
       {"is_closed=false", "mline_style=\"Standard\"", "mline_elements=3"}, {}},
      {"one element: still a MultiLineString", nullptr, {1}, "converted", {{{0, 1}, {10, 1}}},
       {"is_closed=false", "mline_style=\"Standard\"", "mline_elements=1"}, {}},
      {"closed: each line ends on its first position",
       [](quillmar::MLine& m) {
         // These flags make the multiline report is_closed=true. With a third vertex at (10, 10),
         // each element's line returns to its own first point: offset 1 gives (0, 1) → (10, 1) →
         // (10, 11) → (0, 1).
         m.flags = 3;
         m.style_name = "Wall";
         m.vertices.push_back(m.vertices[1]);
         m.vertices[2].position = {10, 10, 0};
       },
       {0, 1}, "converted", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 1}, {10, 1}, {10, 11}, {0, 1}}},
       {"is_closed=true", "mline_style=\"Wall\"", "mline_elements=2"}, {}},
      {"a break is drawn whole, with a note",
       [](quillmar::MLine& m) { m.vertices[0].elements[1].segment_parameters = {-1, 0, 2, 3}; }, {0, -1},
       "converted", {{{0, 0}, {10, 0}}, {{0, -1}, {10, -1}}},
       {"is_closed=false", "mline_style=\"Standard\"", "mline_elements=2"}, {kBreaksNote}},
      {"no parameters: offset 0; the miter as stored, z dropped",
       [](quillmar::MLine& m) {
         // With no segment parameters the element sits at offset 0, giving (0, 0). The miter is
         // used as stored, without normalizing, so offset 3 along (0, 2, 1) puts the far end at
         // (10, 6) with z 3, and dropping that z adds the warning.
         m.vertices[0].elements[0].segment_parameters.clear();
         m.vertices[1].miter = {0, 2, 1};
       },
       {3}, "converted", {{{0, 0}, {10, 6}}},
       {"is_closed=false", "mline_style=\"Standard\"", "mline_elements=1"}, {kZDroppedWarning}},
      {"an element that collapses is dropped",
       [](quillmar::MLine& m) { m.vertices[1].miter = {-1, 1, 0}; }, {0, 10}, "converted", {{{0, 0}, {10, 0}}},
       {"is_closed=false", "mline_style=\"Standard\"", "mline_elements=1"}, {}},
      {"vertices without element entries", nullptr, {}, "skipped: multiline carries no element offsets; the style's "
       "elements are not in the drawing", {}, {}, {}},
      {"one vertex without them", [](quillmar::MLine& m) { m.vertices[1].elements.clear(); }, {0},
       "skipped: multiline carries no element offsets; the style's elements are not in the drawing", {}, {}, {}},
      {"one vertex", [](quillmar::MLine& m) { m.vertices.pop_back(); }, {0},
       "skipped: multiline has fewer than two vertices", {}, {}, {}},
      {"all elements collapse", [](quillmar::MLine& m) { m.vertices[1].position = {0, 0, 5}; }, {0, 0},
       "skipped: multiline elements all collapse to a single XY point", {}, {}, {}},
      {"zero normal", [](quillmar::MLine& m) { m.normal = {0, 0, 0}; }, {0},
       "failed: zero or non-finite extrusion normal", {}, {}, {}},
      {"NaN miter", [](quillmar::MLine& m) { m.vertices[0].miter = {kNaN, 0, 0}; }, {0},
       "failed: non-finite coordinates", {}, {}, {}},
      {"infinite offset", [](quillmar::MLine& m) { m.vertices[0].elements[0].segment_parameters = {kInf}; },
       {0}, "failed: non-finite coordinates", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmar::MLine m = mline(c.offsets);
    if (c.change) c.change(m);
    // Every case must give the same result with polygonize_closed off and on, so even a closed
    // multiline stays a MultiLineString.
    for (const bool polygonize : {false, true}) {
      ConvertOptions options;
      options.polygonize_closed = polygonize;
      const EntityConversion result = convert_entity_by_type(m, options, {});
      ASSERT_EQ(reason_of(result), c.outcome);
      if (c.outcome != "converted") continue;
      EXPECT_EQ(lines_of(result), c.lines);
      EXPECT_EQ(describe(result), c.properties);
      EXPECT_EQ(warnings_of(result), c.warnings);
    }
  }
}

TEST(MultipartConversion, MultilinePointsGoThroughTheBlockTransform) {
  InsertContext placed;
  placed.transform.linear = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn
  placed.transform.translation = {100, 0, 0};
  // The matrix is read row by row, so (x, y) becomes (-y, x). Element point (0, 1) goes to (-1, 0)
  // and then to (99, 0) after the translation; (10, 1) goes to (99, 10).
  EXPECT_EQ(lines_of(convert_entity_by_type(mline({1}), {}, placed)), (Lines{{{99, 0}, {99, 10}}}));
  // Scaling x by 1e308 turns the far end's 10 into infinity, so the entity fails instead of being
  // emitted.
  placed.transform.linear = {1e308, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(reason_of(convert_entity_by_type(mline({1}), {}, placed)), "failed: non-finite coordinates");
}

// ---- MULTILEADER ----------------------------------------------------------------------------------

// One root at (10, 0) looking along (1, 0), landing 2, with leader lines through these points.
quillmar::MultiLeader multileader(const std::vector<std::vector<Vector3D>>& lines) {
  quillmar::MultiLeader m;
  quillmar::MLeaderRoot root;
  root.connection_point = {10, 0, 0};
  root.direction = {1, 0, 0};
  root.landing_distance = 2;
  // All given leader lines hang off the one root. Each drawn line is its own points, then the
  // connection point, then, with the dogleg on, the landing end (10, 0) + 2 × (1, 0) = (12, 0).
  for (const auto& points : lines) {
    quillmar::MLeaderLine line;
    line.vertices = points;
    root.lines.push_back(line);
  }
  m.context.roots.push_back(root);
  return m;
}

TEST(MultipartConversion, Multileaders) {
  struct Case {
    const char* name;
    std::function<void(quillmar::MultiLeader&)> change;
    std::vector<std::vector<Vector3D>> lines;
    std::string outcome;
    Lines expected;
    Strings properties;
    bool z_note = false;
  };
  // Returns a change that sets the content text and its flag. text and text_raw appear only when
  // the flag is set: text with formatting codes stripped and \P turned into a line break, text_raw
  // as stored.
  const auto text = [](const char* contents, bool flag) {
    return [=](quillmar::MultiLeader& m) {
      m.context.text = contents;
      m.context.has_text_contents = flag;
    };
  };
  // A vertex equal to the connection point is not repeated, and a NaN landing drops only the
  // dogleg. In the two-line case the first line becomes (0, 0) → (10, 0) with its z of 3 dropped.
  // The second line sits wholly at XY (10, 0) and collapses, so leader_lines is 1. A NaN
  // connection point fails even with no lines, so finiteness is checked before emptiness.
  const Case cases[] = {
      {"a line, the connection point and the dogleg", nullptr, {{{0, 0, 0}, {5, 5, 0}}}, "converted",
       {{{0, 0}, {5, 5}, {10, 0}, {12, 0}}}, {"is_closed=false", "leader_lines=1"}},
      {"without the dogleg", [](quillmar::MultiLeader& m) { m.dogleg_enabled = false; }, {{{0, 0, 0}}}, "converted",
       {{{0, 0}, {10, 0}}}, {"is_closed=false", "leader_lines=1"}},
      {"a line ending on the connection point", nullptr, {{{0, 0, 0}, {10, 0, 0}}}, "converted",
       {{{0, 0}, {10, 0}, {12, 0}}}, {"is_closed=false", "leader_lines=1"}},
      {"a NaN landing draws none",
       [](quillmar::MultiLeader& m) { m.context.roots[0].landing_distance = kNaN; }, {{{0, 0, 0}}}, "converted",
       {{{0, 0}, {10, 0}}}, {"is_closed=false", "leader_lines=1"}},
      {"two lines, the second collapsing",
       [](quillmar::MultiLeader& m) { m.dogleg_enabled = false; }, {{{0, 0, 3}}, {{10, 0, 0}, {10, 0, 1}}},
       "converted", {{{0, 0}, {10, 0}}}, {"is_closed=false", "leader_lines=1"}, true},
      {"formatted text", text("{\\fArial|b1;Note}\\Pline 2", true), {{{0, 0, 0}}}, "converted",
       {{{0, 0}, {10, 0}, {12, 0}}},
       {"is_closed=false", "leader_lines=1", "text=\"Note\\nline 2\"",
        "text_raw=\"{\\\\fArial|b1;Note}\\\\Pline 2\""}},
      {"plain text written twice", text("Note", true), {{{0, 0, 0}}}, "converted", {{{0, 0}, {10, 0}, {12, 0}}},
       {"is_closed=false", "leader_lines=1", "text=\"Note\"", "text_raw=\"Note\""}},
      {"text without the text flag", text("Note", false), {{{0, 0, 0}}}, "converted", {{{0, 0}, {10, 0}, {12, 0}}},
       {"is_closed=false", "leader_lines=1"}},
      {"no lines", nullptr, {}, "skipped: multileader has no leader line with two distinct XY points", {}, {}},
      {"no roots", [](quillmar::MultiLeader& m) { m.context.roots.clear(); }, {},
       "skipped: multileader has no leader line with two distinct XY points", {}, {}},
      {"NaN connection point without lines",
       [](quillmar::MultiLeader& m) { m.context.roots[0].connection_point.x = kNaN; }, {},
       "failed: non-finite coordinates", {}, {}},
      {"NaN direction", [](quillmar::MultiLeader& m) { m.context.roots[0].direction.z = kNaN; }, {{{0, 0, 0}}},
       "failed: non-finite coordinates", {}, {}},
      {"NaN vertex", nullptr, {{{0, kNaN, 0}}}, "failed: non-finite coordinates", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmar::MultiLeader m = multileader(c.lines);
    if (c.change) c.change(m);
    const EntityConversion result = convert_entity_by_type(m, {}, {});
    ASSERT_EQ(reason_of(result), c.outcome);
    if (c.outcome != "converted") continue;
    EXPECT_EQ(lines_of(result), c.expected);
    EXPECT_EQ(describe(result), c.properties);
    // kLeaderNote is on every converted multileader; the z note, when present, comes before it.
    EXPECT_EQ(warnings_of(result), c.z_note ? (Strings{kZDroppedWarning, kLeaderNote}) : Strings{kLeaderNote});
  }
}

// ---- Polyface meshes ------------------------------------------------------------------------------

quillmar::PolyfaceMesh mesh(const std::vector<Vector3D>& vertices,
                            const std::vector<std::array<std::int16_t, 4>>& faces) {
  quillmar::PolyfaceMesh m;
  // Face entries are 1-based indices into the vertex list built here.
  for (const Vector3D& v : vertices) m.vertices.push_back({{}, v});
  for (const auto& f : faces) m.faces.push_back({{}, f});
  return m;
}

TEST(MultipartConversion, PolyfaceMeshes) {
  // A unit square (1-4), a point above it (5), and the vertical trapezoid's corners (6-9).
  const std::vector<Vector3D> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},  {0, 0, 5},
                                          {0, 0, 0}, {3, 0, 0}, {2, 0, 1}, {1, 0, 1}, {0, 0, 0}};
  struct Case {
    const char* name;
    std::vector<std::array<std::int16_t, 4>> faces;
    std::string outcome;
    std::vector<Rings> polygons;
    Strings warnings;
  };
  // Indices are 1-based and their sign is ignored: -4 names vertex 4, and -32768 names 32768, far
  // past the ten vertices. A trailing 0 ends a triangle, while an all-zero face counts as
  // degenerate rather than out of range. Clockwise corners come out counter-clockwise. Face 1, 2,
  // 4, 3 crosses itself at (0.5, 0.5) and splits into two triangles. Vertex 5 shares vertex 1's
  // XY, so it merges and its z of 5 is dropped. Face 1, 2, 8, 9 has three distinct XY corners, all
  // on one line, so it is degenerate.
  const Case cases[] = {
      {"a square, counter-clockwise", {{1, 2, 3, 4}}, "converted", {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}}, {}},
      {"listed clockwise: turned round", {{1, -4, 3, 2}}, "converted",
       {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}}, {}},
      {"a triangle and a face past the vertex list", {{1, 2, 3, 0}, {1, 2, 99, 0}}, "converted",
       {{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}},
       {"1 mesh faces reference vertices outside the vertex list and were dropped"}},
      {"-32768 names vertex 32768", {{1, 2, 3, 0}, {1, 2, -32768, 0}}, "converted",
       {{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}},
       {"1 mesh faces reference vertices outside the vertex list and were dropped"}},
      {"a bow tie gives its two triangles", {{1, 2, 4, 3}}, "converted",
       {{{{0, 0}, {1, 0}, {0.5, 0.5}, {0, 0}}}, {{{0.5, 0.5}, {1, 1}, {0, 1}, {0.5, 0.5}}}}, {}},
      {"a repeated corner and one above another", {{1, 5, 2, 3}}, "converted",
       {{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}}, {kZDroppedWarning}},
      {"a vertical wall and a square", {{1, 2, 8, 9}, {1, 2, 3, 4}}, "converted",
       {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
       {kZDroppedWarning, "1 mesh faces collapsed to fewer than three distinct XY corners and were dropped"}},
      {"only a vertical wall", {{1, 2, 8, 9}}, "skipped: polyface mesh has no face with three distinct XY corners "
       "(1 degenerate, 0 out of range)", {}, {}},
      // Four distinct corners in one XY line: no area, though they pass the distinct-corner test.
      {"only a vertical trapezoid", {{6, 7, 8, 9}}, "skipped: polyface mesh has no face with three distinct XY "
       "corners (1 degenerate, 0 out of range)", {}, {}},
      {"degenerate and out of range", {{1, 1, 1, 1}, {11, 1, 2, 3}, {0, 0, 0, 0}},
       "skipped: polyface mesh has no face with three distinct XY corners (2 degenerate, 1 out of range)", {}, {}},
      {"no faces", {}, "skipped: polyface mesh has no face records", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntityConversion result = convert_entity_by_type(mesh(vertices, c.faces), {}, {});
    ASSERT_EQ(reason_of(result), c.outcome);
    if (c.outcome != "converted") continue;
    EXPECT_EQ(std::get<MultiPolygonGeometry>(std::get<Converted>(result).geometry).polygons, c.polygons);
    // face_count counts output polygons, so the bow tie's single face reports 2.
    EXPECT_EQ(describe(result), (Strings{"is_closed=true", "face_count=" + std::to_string(c.polygons.size())}));
    EXPECT_EQ(warnings_of(result), c.warnings);
  }
}

TEST(MultipartConversion, PolyfaceMeshesWithUnusableNumbers) {
  // An unused vertex that is not finite fails the mesh all the same.
  const auto bad = mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {kNaN, 0, 0}}, {{1, 2, 3, 0}});
  EXPECT_EQ(reason_of(convert_entity_by_type(bad, {}, {})), "failed: non-finite coordinates");
  InsertContext overflow;
  overflow.transform.linear = {1e308, 0, 0, 0, 1, 0, 0, 0, 1};
  const auto far = mesh({{0, 0, 0}, {10, 0, 0}, {1, 1, 0}}, {{1, 2, 3, 0}});
  // Vertex (10, 0) scaled by 1e308 becomes infinite, which fails the mesh.
  EXPECT_EQ(reason_of(convert_entity_by_type(far, {}, overflow)), "failed: non-finite coordinates");
  // polygonize_closed changes nothing.
  ConvertOptions polygonize;
  polygonize.polygonize_closed = true;
  const EntityConversion result = convert_entity_by_type(mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 0}}),
                                                         polygonize, {});
  EXPECT_TRUE(std::holds_alternative<MultiPolygonGeometry>(std::get<Converted>(result).geometry));
}

}  // namespace
}  // namespace tolvane
