// The dimensions, leaders and tolerances of the fixture drawings against the DXF exports of the
// same drawings: points, texts, styles, the blocks that hold the dimension pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "entities/dimension.hpp"
#include "entities/leader.hpp"
#include "entities/shape_tolerance.hpp"
#include "fixtures.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfRecord;

// The tolerance is 1e-9 relative to the larger magnitude, with a floor of 1 so near-zero values
// are compared absolutely. 1000 and 1000.0000005 pass; 0 and 2e-9 fail.
void expect_close(double a, double b, const char* what) {
  EXPECT_LE(std::abs(a - b), 1e-9 * std::max({1.0, std::abs(a), std::abs(b)})) << what << ": " << a << " vs " << b;
}

void expect_close(const Vector3D& a, const Vector3D& b, const char* what) {
  expect_close(a.x, b.x, what);
  expect_close(a.y, b.y, what);
  expect_close(a.z, b.z, what);
}

// A missing group reads as the origin, so it matches a zero point.
Vector3D dxf_point(const DxfRecord& r, int code) { return r.point(code).value_or(Vector3D{}); }

// A DXF text value as the drawing holds it: "^" and a letter stand for a control character.
std::string dxf_text(std::string_view value) {
  // A '^' followed by a character from '@' to '_' becomes that character minus '@', so "^J" gives
  // 10, a line feed. A '^' at the end or before any other character is kept as is.
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '^' && i + 1 < value.size() && value[i + 1] >= '@' && value[i + 1] <= '_') {
      out += static_cast<char>(value[++i] - '@');
    } else {
      out += value[i];
    }
  }
  return out;
}

const DxfRecord* find_record(const std::vector<DxfRecord>& records, Handle handle) {
  // This is a linear scan by handle; it gives null when no record matches.
  const auto it = std::find_if(records.begin(), records.end(), [&](const DxfRecord& r) { return r.handle() == handle; });
  return it == records.end() ? nullptr : &*it;
}

const BlockRecord* block_by_handle(const Document& d, Handle handle) {
  // The block records are scanned for the handle, since the lookup is not by key.
  for (const auto& [key, record] : d.block_records) {
    if (record.handle == handle) return &record;
  }
  return nullptr;
}

std::string dim_style_name(const Document& d, Handle handle) {
  for (const auto& [key, style] : d.dim_styles) {
    if (style.handle == handle) return style.name;
  }
  // An empty name means no style has the handle.
  return "";
}

// The pairs after the subclass marker of the dimension kind (where the kind's own 70 and 71
// follow those of the common part).
testing_support::DxfGroup kind_pairs(const DxfRecord& r, std::string_view marker) {
  testing_support::DxfGroup kind;
  bool inside = false;
  for (const testing_support::DxfPair& pair : r.pairs) {
    // Once the marker is seen, inside stays true. Every later pair is copied, including further
    // 100 pairs, and no pair before it is.
    if (pair.code == 100) inside = inside || pair.trimmed() == marker;
    if (inside) kind.pairs.push_back(pair);
  }
  return kind;
}

struct ExampleDimension {
  Handle handle;
  const char* type_name;
  Handle block;  // the block record of its picture
};

// The ten dimensions of the example drawings (the arc dimension is a class-based record).
constexpr ExampleDimension kExampleDimensions[] = {
    {0x37E, "DIMENSION_ALIGNED", 0x380},  {0x399, "ARC_DIMENSION", 0x39A},    {0x420, "DIMENSION_ORDINATE", 0x421},
    {0x430, "DIMENSION_ORDINATE", 0x431}, {0x43B, "DIMENSION_ANGULAR_2LINE", 0x43C},
    {0x453, "DIMENSION_ORDINATE", 0x454}, {0x467, "DIMENSION_LINEAR", 0x468}, {0x47F, "DIMENSION_LINEAR", 0x480},
    {0x497, "DIMENSION_LINEAR", 0x498},   {0x4AF, "DIMENSION_LINEAR", 0x4B0},
};

// The kind's points and values as the DXF states them, in the order `kind_values` gives them.
std::vector<double> dxf_kind_values(const DxfRecord& r) {
  // The order must match kind_values exactly, because the two vectors are compared index by index.
  std::vector<double> out;
  const auto add = [&](const Vector3D& p) { out.insert(out.end(), {p.x, p.y, p.z}); };
  // The low three bits of 70 choose the layout: 0 and 1 give three points, 2 gives five, 6 gives
  // three plus a flag. Arc dimensions are told apart by record type instead, and any other value
  // gives an empty vector.
  const std::int64_t type = r.integer(70).value_or(0) & 7;
  if (r.type == "ARC_DIMENSION") {
    // The arc dimension's own 70 and 71 are read from after its marker, because the common part
    // carries a 70 and 71 as well.
    const testing_support::DxfGroup k = kind_pairs(r, "AcDbArcDimension");
    for (const int code : {13, 14, 15, 16, 17}) add(k.point(code).value_or(Vector3D{}));
    add(dxf_point(r, 10));
    out.push_back(k.real(40).value_or(0));
    out.push_back(k.real(41).value_or(0));
    out.push_back(static_cast<double>(k.integer(70).value_or(0)));
    out.push_back(static_cast<double>(k.integer(71).value_or(0)));
  } else if (type == 0 || type == 1) {
    for (const int code : {13, 14, 10}) add(dxf_point(r, code));
  } else if (type == 2) {
    for (const int code : {13, 14, 15, 10, 16}) add(dxf_point(r, code));
  } else if (type == 6) {
    for (const int code : {10, 13, 14}) add(dxf_point(r, code));
    // Bit 64 of 70 becomes 1 or 0, to pair with is_x_type.
    out.push_back((r.integer(70).value_or(0) & 64) != 0 ? 1 : 0);
  }
  return out;
}

std::vector<double> kind_values(const Dimension& d) {
  std::vector<double> out;
  const auto add = [&](const Vector3D& p) { out.insert(out.end(), {p.x, p.y, p.z}); };
  // The branches mirror dxf_kind_values. Aligned and linear share the three-point layout of DXF
  // types 0 and 1.
  if (const auto* k = std::get_if<ArcDimension>(&d.kind_data)) {
    for (const Vector3D& p : {k->point_13, k->point_14, k->point_15, k->point_16, k->point_17, k->point_10}) add(p);
    // Booleans become 1.0 or 0.0 so they line up with the DXF's 70 and 71 integers.
    out.insert(out.end(), {k->arc_start, k->arc_end, k->is_partial ? 1.0 : 0.0, k->has_leader ? 1.0 : 0.0});
  } else if (const auto* k = std::get_if<DimensionAligned>(&d.kind_data)) {
    for (const Vector3D& p : {k->point_13, k->point_14, k->point_10}) add(p);
  } else if (const auto* k = std::get_if<DimensionLinear>(&d.kind_data)) {
    for (const Vector3D& p : {k->point_13, k->point_14, k->point_10}) add(p);
  } else if (const auto* k = std::get_if<DimensionAngular2Line>(&d.kind_data)) {
    for (const Vector3D& p : {k->point_13, k->point_14, k->point_15, k->point_10, k->arc_point}) add(p);
  } else if (const auto* k = std::get_if<DimensionOrdinate>(&d.kind_data)) {
    for (const Vector3D& p : {k->point_10, k->point_13, k->point_14}) add(p);
    out.push_back(k->is_x_type ? 1 : 0);
  }
  return out;
}

void expect_close(const std::vector<double>& a, const std::vector<double>& b) {
  // On a size mismatch this ASSERT leaves only this helper, not the calling test.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) expect_close(a[i], b[i], ("value " + std::to_string(i)).c_str());
}

// A drawing read from the DWG, with the DXF export beside it; none when either cannot be read.
struct DrawingWithDxf {
  testing_support::BuiltDrawing built;
  DxfDocument dxf;
};

// Gives nullopt when the DWG build, the DXF lookup beside it or the DXF read fails.
std::optional<DrawingWithDxf> read_with_dxf(const std::filesystem::path& dwg) {
  auto built = testing_support::build_drawing(dwg);
  const auto dxf_path = testing_support::dxf_beside(dwg);
  auto dxf = dxf_path ? DxfDocument::read_file(*dxf_path) : std::nullopt;
  if (!built || !dxf) return std::nullopt;
  return DrawingWithDxf{std::move(*built), std::move(*dxf)};
}

std::vector<std::filesystem::path> example_drawings() {
  std::vector<std::filesystem::path> out;
  for (const std::filesystem::path& dwg : testing_support::dwg_fixtures("versions")) {
    if (dwg.filename().string().starts_with("example_")) out.push_back(dwg);
  }
  return out;
}

TEST(AnnotationFixtures, ExampleDimensionsMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  // The arc dimension as the 2000 save holds it: R13 and R14 DXF export it as an INSERT.
  std::optional<std::vector<double>> arc_2000;
  std::size_t drawings = 0;
  for (const std::filesystem::path& dwg : example_drawings()) {
    SCOPED_TRACE(dwg.filename().string());
    ++drawings;
    const auto read = read_with_dxf(dwg);
    ASSERT_TRUE(read.has_value());
    const Document& d = read->built.document;
    const DxfDocument* dxf = &read->dxf;
    // The R13 and R14 exports differ in places: no attachment, no measurement, and the arc
    // dimension written as an INSERT.
    const bool before_r2000 = dwg.filename() == "example_r13.dwg" || dwg.filename() == "example_r14.dwg";
    std::set<std::string> block_names;
    for (const ExampleDimension& x : kExampleDimensions) {
      SCOPED_TRACE(format_hex(x.handle));
      const Entity* e = d.find_entity(x.handle);
      ASSERT_NE(e, nullptr);
      const Dimension* dim = e->get_if<Dimension>();
      ASSERT_NE(dim, nullptr);
      EXPECT_EQ(dim->get_type_name(), x.type_name);
      EXPECT_EQ(dim->dimension_style_name, "ISO-25");
      EXPECT_EQ(dim->attachment_point, 5);
      EXPECT_EQ(dim->normal, (Vector3D{0, 0, 1}));
      // The DXF states no clone insertion point: the block is placed as it is.
      EXPECT_EQ(dim->insertion_point, Vector3D{});
      EXPECT_FALSE(dim->block_record_missing);
      const BlockRecord* block = block_by_handle(d, x.block);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(block->name, dim->block_name);
      block_names.insert(dim->block_name);

      const DxfRecord* r = find_record(dxf->entities(), x.handle);
      ASSERT_NE(r, nullptr);
      if (r->type == "INSERT") {
        // Only the arc dimension of R13 and R14 may be an INSERT. It is compared with the values
        // saved from example_2000.dwg, so that drawing must come earlier in example_drawings() or
        // the next ASSERT fails.
        ASSERT_TRUE(before_r2000 && x.handle == 0x399);
        ASSERT_TRUE(arc_2000.has_value());
        expect_close(kind_values(*dim), *arc_2000);
        continue;
      }
      // The DXF renumbers the anonymous blocks; their records keep the handles.
      const DxfRecord* dxf_block = dxf->table("BLOCK_RECORD")->entry(r->text(2).value_or(""));
      ASSERT_NE(dxf_block, nullptr);
      EXPECT_EQ(dxf_block->handle(), x.block);
      EXPECT_EQ(r->text(3), "ISO-25");
      if (!before_r2000) {  // R13 and R14 DXF state no attachment
        EXPECT_EQ(r->integer(71), 5);
      }
      expect_close(dim->text_midpoint, dxf_point(*r, 11), "text midpoint");
      // R13 and R14 exports give no measurement, and the read value is expected to be 0. Elsewhere
      // a missing 42 gives -1, so it cannot match by chance.
      expect_close(dim->measurement, before_r2000 ? 0.0 : r->real(42).value_or(-1), "measurement");
      expect_close(kind_values(*dim), dxf_kind_values(*r));
      // These are saved for the R13 and R14 drawings further on, which hold the arc dimension only
      // as an INSERT.
      if (x.handle == 0x399 && dwg.filename() == "example_2000.dwg") arc_2000 = kind_values(*dim);
      const std::int64_t type = r->integer(70).value_or(0) & 7;
      // Point 10 is checked here only for types 0 and 1; for the others it is already among the
      // kind values.
      if (type <= 1) expect_close(dim->definition_point, dxf_point(*r, 10), "definition point");
    }
    // One block keeps the stored name "*D"; the table commit numbers the others.
    EXPECT_EQ(block_names, (std::set<std::string>{"*D", "*D0", "*D1", "*D2", "*D3", "*D4", "*D5", "*D6", "*D7",
                                                  "*D8"}));
  }
  // Eight example drawings are expected, so a fixture that is not found fails the count.
  EXPECT_EQ(drawings, 8u);
}

TEST(AnnotationFixtures, ExampleToleranceMatchesTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t drawings = 0;
  for (const std::filesystem::path& dwg : example_drawings()) {
    SCOPED_TRACE(dwg.filename().string());
    ++drawings;
    const auto read = read_with_dxf(dwg);
    ASSERT_TRUE(read.has_value());
    const Document& d = read->built.document;
    const DxfDocument* dxf = &read->dxf;
    const Entity* e = d.find_entity(0x4F1);
    ASSERT_NE(e, nullptr);
    const Tolerance& t = e->as<Tolerance>();
    const DxfRecord* r = find_record(dxf->entities(), 0x4F1);
    ASSERT_NE(r, nullptr);
    // The record holds a line feed where the DXF writes its escape "^J".
    EXPECT_EQ(t.text, "{\\Fgdt;r}%%v1%%v2%%v%%v%%v\n10");
    EXPECT_EQ(dxf_text(*r->text(1)), t.text);
    expect_close(t.insertion_point, dxf_point(*r, 10), "insertion point");
    ASSERT_TRUE(t.dimension_style_handle.has_value());
    EXPECT_EQ(dim_style_name(d, *t.dimension_style_handle), "ISO-25");
    EXPECT_EQ(r->text(3), "ISO-25");
    // The style handle resolves to ISO-25, the style the DXF states, while the record's style name
    // field reads "Standard".
    EXPECT_EQ(t.dimension_style_name, "Standard");
  }
  EXPECT_EQ(drawings, 8u);
}

struct ExpectedLeader {
  Handle handle;
  std::vector<std::size_t> dxf_vertices;  // the DXF's vertices the record holds, by index
  std::string style;
  Handle annotation;
  std::uint8_t annotation_type;
};

// Vertices are matched through the indices in dxf_vertices, because the DXF may hold more vertices
// than the record. The count of 10 groups must equal the last listed index plus one, so no
// trailing DXF vertex goes unchecked.
void expect_leader(const Document& d, const DxfDocument& dxf, const ExpectedLeader& x, bool from_r2010) {
  SCOPED_TRACE(format_hex(x.handle));
  const Entity* e = d.find_entity(x.handle);
  ASSERT_NE(e, nullptr);
  const Leader& l = e->as<Leader>();
  const DxfRecord* r = find_record(dxf.entities(), x.handle);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(l.vertices.size(), x.dxf_vertices.size());
  const auto xs = r->find_all(10);
  ASSERT_EQ(xs.size(), x.dxf_vertices.back() + 1);
  for (std::size_t i = 0; i < x.dxf_vertices.size(); ++i) {
    const std::size_t at = x.dxf_vertices[i];
    expect_close(l.vertices[i].x, xs[at]->real().value_or(0), "vertex x");
    // The y comes from the at-th 20 group, paired with the at-th 10 group.
    expect_close(l.vertices[i].y, r->find(20, at)->real().value_or(0), "vertex y");
  }
  EXPECT_EQ(l.dimension_style_name, x.style);
  EXPECT_EQ(r->text(3), x.style);
  EXPECT_EQ(l.annotation_handle, x.annotation);
  EXPECT_EQ(r->hex(340), x.annotation);
  EXPECT_EQ(l.annotation_type, x.annotation_type);
  EXPECT_EQ(r->integer(73), x.annotation_type);
  EXPECT_EQ(l.spline_path, r->integer(72).value_or(0) == 1);
  // A missing 71 counts as arrowhead on.
  EXPECT_EQ(l.arrowhead_on, r->integer(71).value_or(1) != 0);
  // The annotation offset is checked only when the DXF writes 213.
  if (r->point(213)) expect_close(l.annotation_offset, *r->point(213), "annotation offset");
  // From 2010 on, the text height and width are expected at the fixed values 2.5 and 0, not at the
  // DXF's 40.
  if (from_r2010) {
    EXPECT_EQ(l.text_height, 2.5);
    EXPECT_EQ(l.text_width, 0.0);
  } else {
    expect_close(l.text_height, r->real(40).value_or(0), "text height");
  }
}

TEST(AnnotationFixtures, LeaderDrawingsMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  std::size_t drawings = 0;
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    const std::filesystem::path dwg = root / "dwg" / "entities" / year / "Leader.dwg";
    const auto read = read_with_dxf(dwg);
    ASSERT_TRUE(read.has_value());
    const Document& d = read->built.document;
    const DxfDocument* dxf = &read->dxf;
    // Comparing the strings orders the years correctly, since every year has four digits.
    const bool from_r2010 = std::string(year) >= "2010";
    expect_leader(d, *dxf, {0x72E, {0, 1, 2}, "Annotative", 0x731, 0}, from_r2010);
    const Leader& first = d.find_entity(0x72E)->as<Leader>();
    EXPECT_TRUE(first.spline_path);
    EXPECT_FALSE(first.arrowhead_on);
    if (!from_r2010) {
      EXPECT_EQ(first.text_height, 0.18);
    }
    // Only the 2010 drawing holds the leader 0x9DD and its tolerance 0x9DE; in the others that
    // handle must be absent.
    if (std::string(year) == "2010") {
      // The record holds four vertices; the DXF export adds a fifth before the last, the end of
      // the hook line (0.18 to the left of the tolerance frame).
      expect_leader(d, *dxf, {0x9DD, {0, 1, 2, 4}, "Standard", 0x9DE, 1}, true);
      const Entity* e = d.find_entity(0x9DE);
      ASSERT_NE(e, nullptr);
      const Tolerance& t = e->as<Tolerance>();
      const DxfRecord* r = find_record(dxf->entities(), 0x9DE);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(dxf_text(*r->text(1)), t.text);
      expect_close(t.insertion_point, dxf_point(*r, 10), "insertion point");
    } else {
      EXPECT_EQ(d.find_entity(0x9DD), nullptr);
    }
    ++drawings;
  }
  // Six years are read, so a missing fixture fails here.
  EXPECT_EQ(drawings, 6u);
}

}  // namespace
}  // namespace quillmar
