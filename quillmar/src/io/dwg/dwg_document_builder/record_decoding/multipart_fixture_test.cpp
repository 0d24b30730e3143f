// The multilines and multileaders of the fixture drawings against the DXF exports of the same
// drawings (numbers within 1e-9), and the one-entity drawings of every year against each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "entities/mline.hpp"
#include "entities/multileader.hpp"
#include "fixtures.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfPair;
using testing_support::DxfRecord;

// Builds each fixture drawing and checks its multiline (MLINE) and multileader entities against
// records parsed from the DXF export beside it, or against the same drawing built from other
// years. The dxf_* helpers walk a record's group-code pairs in order. Marker codes decide which
// vertex, element, root or leader line the next pairs belong to, and the helpers rebuild the
// builder's own structures so one comparison serves both sides. The tolerance is relative to the
// larger magnitude, with a floor of 1. For example, 2000 and 2000.000001 differ by 1e-6 against a
// bound of 2e-6 and pass, while near zero the bound is 1e-9 absolute.
void expect_close(double a, double b) { EXPECT_LE(std::abs(a - b), 1e-9 * std::max({1.0, std::abs(a), std::abs(b)})); }

// Checks each axis separately, so every mismatching axis reports its own failure.
void expect_close(const Vector3D& a, const Vector3D& b) {
  expect_close(a.x, b.x);
  expect_close(a.y, b.y);
  expect_close(a.z, b.z);
}

// A linear search that returns the first record with the handle, or nullptr so that callers can
// assert before dereferencing.
const DxfRecord* dxf_entity(const DxfDocument& dxf, Handle handle) {
  const auto& records = dxf.entities();
  const auto it = std::find_if(records.begin(), records.end(), [&](const DxfRecord& r) { return r.handle() == handle; });
  return it == records.end() ? nullptr : &*it;
}

// The point of codes x, x + 10, x + 20 that starts at pairs[i].
Vector3D point_at(const std::vector<DxfPair>& pairs, std::size_t i) {
  // A missing or non-numeric value reads as 0.
  Vector3D p{pairs[i].real().value_or(0), 0, 0};
  // The next pair is taken as y without checking its code.
  if (i + 1 < pairs.size()) p.y = pairs[i + 1].real().value_or(0);
  // z is read only when the pair two ahead carries the code plus 20. So 11, 21, 31 gives a 3D
  // point, while 11, 21, 12 leaves z at 0.
  if (i + 2 < pairs.size() && pairs[i + 2].code == pairs[i].code + 20) p.z = pairs[i + 2].real().value_or(0);
  return p;
}

// ---- MLINE ----------------------------------------------------------------------------------------

// The vertices of a DXF MLINE: each opens with its 11 and takes the 12, 13, 41 and 42 lists after it
// (74 opens an element).
std::vector<MLineVertex> dxf_mline_vertices(const DxfRecord& r) {
  // Pairs before the first 11, such as the 10 start point and the 40 scale, fall through the
  // vertices.empty() check and are ignored.
  std::vector<MLineVertex> vertices;
  for (std::size_t i = 0; i < r.pairs.size(); ++i) {
    const DxfPair& p = r.pairs[i];
    // Each 11 closes the previous vertex and starts a new one, whose direction, miter and elements
    // are filled by the pairs that follow.
    if (p.code == 11) vertices.push_back({{}, point_at(r.pairs, i), {}, {}});
    if (vertices.empty()) continue;
    MLineVertex& v = vertices.back();
    if (p.code == 12) v.direction = point_at(r.pairs, i);
    if (p.code == 13) v.miter = point_at(r.pairs, i);
    // A 74 opens a new element, and the 41 and 42 lists after it go into that element. Such values
    // are dropped while the vertex has no element yet.
    if (p.code == 74) v.elements.emplace_back();
    if (p.code == 41 && !v.elements.empty()) v.elements.back().segment_parameters.push_back(p.real().value_or(0));
    if (p.code == 42 && !v.elements.empty()) v.elements.back().area_fill_parameters.push_back(p.real().value_or(0));
  }
  return vertices;
}

// These ASSERTs leave only this helper on a count mismatch, which keeps the indexing below in
// range. The calling test goes on running.
void expect_same_vertices(const std::vector<MLineVertex>& a, const std::vector<MLineVertex>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    expect_close(a[i].position, b[i].position);
    expect_close(a[i].direction, b[i].direction);
    expect_close(a[i].miter, b[i].miter);
    ASSERT_EQ(a[i].elements.size(), b[i].elements.size());
    for (std::size_t e = 0; e < a[i].elements.size(); ++e) {
      // Pointers to members run one comparison body over both parameter lists.
      for (const auto member : {&MLineVertexElement::segment_parameters, &MLineVertexElement::area_fill_parameters}) {
        const std::vector<double>& x = a[i].elements[e].*member;
        const std::vector<double>& y = b[i].elements[e].*member;
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t k = 0; k < x.size(); ++k) expect_close(x[k], y[k]);
      }
    }
  }
}

// Every "example_" drawing in the versions fixtures must hold multiline 0x75C with these values,
// and that multiline must match its own DXF export.
TEST(MultipartFixtures, ExampleMultilineMatchesTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t drawings = 0;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures("versions")) {
    // rfind with position 0 is a starts-with test.
    if (dwg.filename().string().rfind("example_", 0) != 0) continue;
    SCOPED_TRACE(dwg.filename().string());
    ++drawings;
    const auto built = testing_support::build_drawing(dwg);
    ASSERT_TRUE(built.has_value());
    const Entity* e = built->document.find_entity(0x75C);
    ASSERT_NE(e, nullptr);
    const MLine& m = e->as<MLine>();
    EXPECT_EQ(m.scale, 20.0);
    EXPECT_EQ(m.justification, 0);
    EXPECT_EQ(m.flags, 3);
    EXPECT_EQ(m.line_count, 2u);
    EXPECT_EQ(m.style_handle, std::optional<Handle>(0x18));
    EXPECT_EQ(m.normal, (Vector3D{0, 0, 1}));
    ASSERT_EQ(m.vertices.size(), 4u);
    ASSERT_EQ(m.vertices[0].elements.size(), 2u);
    EXPECT_EQ(m.vertices[0].elements[0].segment_parameters.at(0), 0.0);
    EXPECT_NEAR(m.vertices[0].elements[1].segment_parameters.at(0), -35.955478, 1e-6);

    // Dereferences the optional path directly, so each example drawing needs a DXF export beside
    // it.
    const auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    ASSERT_TRUE(dxf.has_value());
    const DxfRecord* r = dxf_entity(*dxf, 0x75C);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->type, "MLINE");
    // Scalars and handles must be exactly equal; only points and vertex data use the tolerance.
    EXPECT_EQ(r->real(40), m.scale);
    EXPECT_EQ(r->integer(70), m.justification);
    EXPECT_EQ(r->integer(71), m.flags);
    EXPECT_EQ(r->hex(340), m.style_handle);
    expect_close(*r->point(10), m.start_point);
    expect_same_vertices(m.vertices, dxf_mline_vertices(*r));
  }
  // Fails if fixtures are missing or renamed, so the loop cannot pass by running zero times.
  EXPECT_EQ(drawings, 8u);
}

// The first year's multiline is the reference and later years are compared with it. The flags and
// the vertex count are checked for every year.
TEST(MultipartFixtures, MultilineDrawingsOfEveryYearAgree) {
  REQUIRE_FIXTURES(root);
  std::optional<MLine> first;
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    const auto built = testing_support::build_drawing(root / "dwg" / "entities" / year / "Multiline.dwg");
    ASSERT_TRUE(built.has_value());
    const Entity* e = built->document.find_entity(0x1BD);
    ASSERT_NE(e, nullptr);
    const MLine& m = e->as<MLine>();
    EXPECT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.flags, 1);
    if (!first) {
      // Copied by value because built, which owns m, goes out of scope at the end of each
      // iteration.
      first = m;
      continue;
    }
    EXPECT_EQ(m.scale, first->scale);
    EXPECT_EQ(m.justification, first->justification);
    EXPECT_EQ(m.line_count, first->line_count);
    expect_close(m.start_point, first->start_point);
    expect_same_vertices(m.vertices, first->vertices);
  }
}

// ---- MULTILEADER ----------------------------------------------------------------------------------

struct DxfLeader {
  std::vector<MLeaderRoot> roots;
  std::string text;
  // Stays empty when no 291 follows the context. expect_matches then treats the dogleg as off.
  std::optional<std::int64_t> dogleg;
  // Stays empty when no 171 follows the context. expect_matches then reads it as code 0.
  std::optional<std::int64_t> line_weight;
};

// The roots (302 LEADER{ ... 303 }) and lines (304 LEADER_LINE{ ... 305 }) of a DXF MULTILEADER's
// context (300 ... 301), its text and, after the context, the dogleg flag and the line weight.
DxfLeader dxf_leader(const DxfRecord& r) {
  DxfLeader out;
  // Entity is outside the context (300..301), Context is inside it, Root is within 302..303, and
  // Line is within 304 LEADER_LINE{..305. Each closing code returns to the enclosing state.
  enum class In { Entity, Context, Root, Line } in = In::Entity;
  bool after_context = false;
  for (std::size_t i = 0; i < r.pairs.size(); ++i) {
    const DxfPair& p = r.pairs[i];
    const std::string_view v = p.trimmed();
    if (p.code == 300) in = In::Context;
    if (p.code == 301) {
      in = In::Entity;
      after_context = true;
    }
    // continue keeps the marker pair itself from being read as data, and each 302 appends a root.
    if (p.code == 302) {
      in = In::Root;
      out.roots.emplace_back();
      continue;
    }
    if (p.code == 303) in = In::Context;
    // Inside the context, 304 also carries the text, so only the exact value "LEADER_LINE{" opens
    // a line.
    if (p.code == 304 && v == "LEADER_LINE{") {
      in = In::Line;
      out.roots.back().lines.emplace_back();
      continue;
    }
    if (p.code == 305) in = In::Root;
    // Keeps the raw value, not the trimmed one, so whitespace in the text must match the builder
    // exactly.
    if (in == In::Context && p.code == 304) out.text = p.value;
    if (in == In::Root && p.code == 10) out.roots.back().connection_point = point_at(r.pairs, i);
    if (in == In::Root && p.code == 11) out.roots.back().direction = point_at(r.pairs, i);
    if (in == In::Root && p.code == 40) out.roots.back().landing_distance = p.real().value_or(0);
    if (in == In::Line && p.code == 10) out.roots.back().lines.back().vertices.push_back(point_at(r.pairs, i));
    // Only the first 291 and 171 after the context count. Later repeats, for example from nested
    // data, do not overwrite them.
    if (in == In::Entity && after_context && p.code == 291 && !out.dogleg) out.dogleg = p.integer();
    if (in == In::Entity && after_context && p.code == 171 && !out.line_weight) out.line_weight = p.integer();
  }
  return out;
}

// The builder's text-contents flag is always expected to be true. The line weight goes through
// LineWeight::from_code, so an absent 171 must match code 0.
void expect_matches(const MultiLeader& m, const DxfLeader& dxf) {
  EXPECT_EQ(m.context.text, dxf.text);
  EXPECT_TRUE(m.context.has_text_contents);
  EXPECT_EQ(m.dogleg_enabled, dxf.dogleg == 1);
  EXPECT_EQ(m.leader_line_weight, LineWeight::from_code(static_cast<std::uint16_t>(dxf.line_weight.value_or(0))));
  ASSERT_EQ(m.context.roots.size(), dxf.roots.size());
  for (std::size_t i = 0; i < dxf.roots.size(); ++i) {
    const MLeaderRoot& a = m.context.roots[i];
    const MLeaderRoot& b = dxf.roots[i];
    expect_close(a.connection_point, b.connection_point);
    expect_close(a.direction, b.direction);
    expect_close(a.landing_distance, b.landing_distance);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t k = 0; k < b.lines.size(); ++k) {
      ASSERT_EQ(a.lines[k].vertices.size(), b.lines[k].vertices.size());
      for (std::size_t j = 0; j < b.lines[k].vertices.size(); ++j) expect_close(a.lines[k].vertices[j], b.lines[k].vertices[j]);
    }
  }
}

// Multileader 0x640 is checked against fixed values in every version, then against a DXF export.
TEST(MultipartFixtures, ExampleMultileaderMatchesTheDxf) {
  REQUIRE_FIXTURES(root);
  const std::filesystem::path versions = root / "dwg" / "versions";
  // The R14 export shows a proxy; the drawing is 2000's.
  const auto dxf_2000 = DxfDocument::read_file(versions / "example_2000.dxf");
  ASSERT_TRUE(dxf_2000.has_value());
  for (const char* name : {"example_r14", "example_2000", "example_2004", "example_2007", "example_2010",
                           "example_2013", "example_2018"}) {
    SCOPED_TRACE(name);
    const auto built = testing_support::build_drawing(versions / (std::string(name) + ".dwg"));
    ASSERT_TRUE(built.has_value());
    const Entity* e = built->document.find_entity(0x640);
    ASSERT_NE(e, nullptr);
    const MultiLeader& m = e->as<MultiLeader>();
    ASSERT_EQ(m.context.roots.size(), 1u);
    const MLeaderRoot& r = m.context.roots[0];
    EXPECT_NEAR(r.connection_point.x, -2239.488441, 1e-6);
    EXPECT_NEAR(r.connection_point.y, 607.218382, 1e-6);
    EXPECT_EQ(r.direction, (Vector3D{1, 0, 0}));
    EXPECT_EQ(r.landing_distance, 0.36);
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.lines[0].vertices.size(), 1u);
    EXPECT_NEAR(r.lines[0].vertices[0].x, -2577.704249, 1e-6);
    EXPECT_NEAR(r.lines[0].vertices[0].y, 142.428505, 1e-6);
    EXPECT_EQ(m.context.text, "xx\\P\\pxt1;xx");
    EXPECT_TRUE(m.dogleg_enabled);
    EXPECT_EQ(m.leader_line_weight, LineWeight::by_block());

    // R14 takes a copy of the 2000 export; every other version reads its own .dxf file.
    const bool own_dxf = std::string(name) != "example_r14";
    const auto dxf = own_dxf ? DxfDocument::read_file(versions / (std::string(name) + ".dxf")) : dxf_2000;
    ASSERT_TRUE(dxf.has_value());
    const DxfRecord* record = dxf_entity(*dxf, 0x640);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->type, "MULTILEADER");
    expect_matches(m, dxf_leader(*record));
  }
}

// Each year's Leader.dwg multileader 0x732 must match its own DXF export, which must hold exactly
// one root.
TEST(MultipartFixtures, LeaderDrawingMultileadersMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    const std::filesystem::path folder = root / "dwg" / "entities" / year;
    const auto built = testing_support::build_drawing(folder / "Leader.dwg");
    ASSERT_TRUE(built.has_value());
    const Entity* e = built->document.find_entity(0x732);
    ASSERT_NE(e, nullptr);
    const MultiLeader& m = e->as<MultiLeader>();
    EXPECT_EQ(m.context.text, "LEADER");
    const auto dxf = DxfDocument::read_file(folder / "Leader.dxf");
    ASSERT_TRUE(dxf.has_value());
    const DxfRecord* record = dxf_entity(*dxf, 0x732);
    ASSERT_NE(record, nullptr);
    const DxfLeader expected = dxf_leader(*record);
    ASSERT_EQ(expected.roots.size(), 1u);
    expect_matches(m, expected);
  }
}

}  // namespace
}  // namespace quillmar
