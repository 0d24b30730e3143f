// The table of the example drawings in every version: its ACAD_TABLE entity, its TABLECONTENT
// object and its TABLESTYLE, against the values of the drawing and, for the records before R2010,
// cell by cell against the DXF export (the R2000 one for R13 and R14, the same drawing); and no
// other fixture holds a table.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "entities/acad_table.hpp"
#include "entities/block_insert.hpp"
#include "fixtures.hpp"
#include "geometry_expect.hpp"
#include "objects/object.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using testing_support::BuiltDrawing;
using testing_support::DxfDocument;
using testing_support::DxfPair;
using testing_support::DxfRecord;

constexpr Handle kTable = 0x4F2;
constexpr Handle kTableStyle = 0x29B;

struct Example {
  std::string year;
  DwgVersion version;
  std::string dxf_year;  // the DXF export of the same drawing
};

const std::vector<Example> kExamples = {
    {"r13", DwgVersion::AC1012, "2000"},  {"r14", DwgVersion::AC1014, "2000"},  {"2000", DwgVersion::AC1015, "2000"},
    {"2004", DwgVersion::AC1018, "2004"}, {"2007", DwgVersion::AC1021, "2007"}, {"2010", DwgVersion::AC1024, "2010"},
    {"2013", DwgVersion::AC1027, "2013"}, {"2018", DwgVersion::AC1032, "2018"},
};

std::filesystem::path example_path(const std::filesystem::path& root, const std::string& year, const char* ext) {
  return root / "dwg" / "versions" / ("example_" + year + ext);
}

const AcadTable* table_at(const Document& d, Handle handle) {
  const Entity* e = d.find_entity(handle);
  return e != nullptr ? e->get_if<AcadTable>() : nullptr;
}

// The text a cell shows: that of its first value content holding one.
std::string cell_text(const TableCell& cell) {
  for (const CellContent& content : cell.contents) {
    if (content.kind != CellContentKind::Value) continue;
    if (!content.value.text_value.empty()) return content.value.text_value;
    if (!content.value.value_string.empty()) return content.value.value_string;
  }
  return {};
}

const DxfRecord* dxf_record(const DxfDocument& dxf, const std::vector<DxfRecord>& records, Handle handle) {
  for (const DxfRecord& r : records) {
    if (r.handle() == handle) return &r;
  }
  return nullptr;
}

// The pairs of a record from the first one with `code` on.
std::vector<DxfPair> pairs_from(const DxfRecord& r, int code) {
  std::vector<DxfPair> out;
  bool inside = false;
  for (const DxfPair& p : r.pairs) {
    inside = inside || p.code == code;
    if (inside) out.push_back(p);
  }
  return out;
}

TEST(TableFixtures, TheExampleTableInEveryVersion) {
  REQUIRE_FIXTURES(root);
  for (const Example& ex : kExamples) {
    SCOPED_TRACE(ex.year);
    const auto built = testing_support::build_drawing(example_path(root, ex.year, ".dwg"));
    ASSERT_TRUE(built.has_value());
    const Document& d = built->document;
    const AcadTable* table = table_at(d, kTable);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_type_name(), "ACAD_TABLE");
    // The DXF writes 16 significant digits.
    testing_support::expect_near(table->insertion_point, {3298.794776911746, 839.6133480853896, 0}, 1e-9);
    EXPECT_EQ(table->horizontal_direction, (Vector3D{1, 0, 0}));
    EXPECT_EQ(table->content.table_style_handle, kTableStyle);
    EXPECT_EQ(table->block_record_handle, Handle{0x4F3});
    EXPECT_FALSE(table->has_table_overrides || table->has_border_color_overrides ||
                 table->has_border_line_weight_overrides || table->has_border_visibility_overrides);
    // Records before R2010 end with content flags 0; their first word is the DXF's group 90.
    if (ex.version < DwgVersion::AC1024) {
      EXPECT_EQ(table->content_flags, 0);
      EXPECT_EQ(table->table_value_flag, 22);
    }
    ASSERT_EQ(table->content.columns.size(), 9u);
    for (const TableColumn& column : table->content.columns) EXPECT_EQ(column.width, 63.5);
    ASSERT_EQ(table->content.rows.size(), 20u);
    for (std::size_t r = 0; r < 20; ++r) {
      SCOPED_TRACE(format("row {}", r));
      const TableRow& row = table->content.rows[r];
      EXPECT_EQ(row.height, r == 0 ? 11.0 : 9.0);
      ASSERT_EQ(row.cells.size(), 9u);
      for (std::size_t c = 0; c < 9; ++c) {
        const std::string expected = c != 0 ? "" : r < 2 ? "test" : r < 7 ? "xx" : "";
        EXPECT_EQ(cell_text(row.cells[c]), expected) << "column " << c;
      }
    }

    // One TABLECONTENT object holds the same grid.
    int contents = 0;
    for (const auto& [handle, object] : d.objects) {
      const auto* content = std::get_if<TableContentObject>(&object);
      if (content == nullptr) continue;
      ++contents;
      EXPECT_EQ(content->handle, handle);
      EXPECT_EQ(content->content.table_style_handle, kTableStyle);
      ASSERT_EQ(content->content.columns.size(), 9u);
      for (const TableColumn& column : content->content.columns) EXPECT_EQ(column.width, 63.5);
      ASSERT_EQ(content->content.rows.size(), 20u);
      for (const TableRow& row : content->content.rows) EXPECT_EQ(row.cells.size(), 9u);
    }
    EXPECT_EQ(contents, 1);
  }
}

// The cells of a record before R2010 against the DXF's cell groups: type 171, flag byte 172,
// merged value 173, autofit 174, merged width 175 and height 176, virtual edge 178, rotation 145
// and the text (group 1, or the value's group 302 from R2007).
TEST(TableFixtures, OlderCellsAsTheDxfHasThem) {
  REQUIRE_FIXTURES(root);
  for (const Example& ex : kExamples) {
    if (ex.version >= DwgVersion::AC1024) continue;
    SCOPED_TRACE(ex.year);
    const auto built = testing_support::build_drawing(example_path(root, ex.year, ".dwg"));
    const auto dxf = DxfDocument::read_file(example_path(root, ex.dxf_year, ".dxf"));
    ASSERT_TRUE(built && dxf);
    const AcadTable* table = table_at(built->document, kTable);
    const DxfRecord* record = dxf_record(*dxf, dxf->entities(), kTable);
    ASSERT_TRUE(table != nullptr && record != nullptr);
    const std::vector<DxfPair> pairs = pairs_from(*record, 171);
    std::vector<std::vector<const DxfPair*>> cells;
    for (const DxfPair& p : pairs) {
      if (p.code == 171) cells.emplace_back();
      cells.back().push_back(&p);
    }
    ASSERT_EQ(cells.size(), 180u);
    auto value = [](const std::vector<const DxfPair*>& cell, int code) -> std::optional<std::int64_t> {
      for (const DxfPair* p : cell) {
        if (p->code == code) return p->integer();
      }
      return std::nullopt;
    };
    auto text = [](const std::vector<const DxfPair*>& cell) {
      std::string out;
      for (const DxfPair* p : cell) {
        if (p->code == 1 || p->code == 302) out = p->value;
      }
      return out;
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE(format("cell {}", i));
      const TableCell& cell = table->content.rows[i / 9].cells[i % 9];
      EXPECT_EQ(cell.cell_type, value(cells[i], 171));
      EXPECT_EQ(cell.cell_flag_byte, value(cells[i], 172));
      EXPECT_EQ(cell.merged_value, value(cells[i], 173));
      EXPECT_EQ(cell.autofit ? 1 : 0, value(cells[i], 174));
      EXPECT_EQ(cell.merged_width, value(cells[i], 175));
      EXPECT_EQ(cell.merged_height, value(cells[i], 176));
      EXPECT_EQ(cell.virtual_edge, value(cells[i], 178));
      EXPECT_EQ(cell.rotation, 0.0);
      EXPECT_EQ(cell_text(cell), text(cells[i]));
      if (ex.version == DwgVersion::AC1021) {
        // The R2007 value: its flags (group 93) and data type (group 90) after the value header.
        ASSERT_EQ(cell.contents.size(), 1u);
        EXPECT_EQ(cell.contents[0].value.flags, value(cells[i], 93));
        EXPECT_EQ(cell.contents[0].value.data_type, value(cells[i], 90));
      }
    }
  }
}

// The DXF's row styles in its order (groups 140 text height and 170 alignment, one each per row
// style) land in the slots first, third, second.
TEST(TableFixtures, TableStyles) {
  REQUIRE_FIXTURES(root);
  struct Case {
    std::filesystem::path dwg;
    std::filesystem::path dxf;
    Handle handle;
  };
  std::vector<Case> cases;
  for (const Example& ex : kExamples) {
    cases.push_back({example_path(root, ex.year, ".dwg"), example_path(root, ex.dxf_year, ".dxf"), kTableStyle});
  }
  cases.push_back({root / "dwg" / "versions" / "sample_2018.dwg", root / "dwg" / "versions" / "sample_2018.dxf", 0xD1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dwg.filename().string());
    const auto built = testing_support::build_drawing(c.dwg);
    const auto dxf = DxfDocument::read_file(c.dxf);
    ASSERT_TRUE(built && dxf);
    const auto it = built->document.objects.find(c.handle);
    ASSERT_NE(it, built->document.objects.end());
    const auto* style = std::get_if<TableStyle>(&it->second);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->handle, c.handle);
    EXPECT_EQ(style->description, "Standard");
    EXPECT_EQ(style->horizontal_margin, 1.5);
    EXPECT_EQ(style->vertical_margin, 1.5);
    if (built->document.version >= DwgVersion::AC1024) {
      EXPECT_TRUE(style->cell_style.has_value());
      continue;
    }
    const DxfRecord* record = dxf_record(*dxf, dxf->objects(), c.handle);
    ASSERT_NE(record, nullptr);
    const auto heights = record->find_all(140);
    const auto alignments = record->find_all(170);
    ASSERT_EQ(heights.size(), 3u);
    ASSERT_EQ(alignments.size(), 3u);
    const std::array<std::size_t, 3> slot = {0, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(style->row_styles[slot[i]].text_height, heights[i]->real());
      EXPECT_EQ(style->row_styles[slot[i]].alignment, alignments[i]->integer());
    }
  }
}

TEST(TableFixtures, NoOtherFixtureHoldsATable) {
  REQUIRE_FIXTURES(root);
  std::vector<std::filesystem::path> all = testing_support::dwg_fixtures("versions");
  const auto entities = testing_support::dwg_fixtures("entities");
  all.insert(all.end(), entities.begin(), entities.end());
  int tables = 0;
  for (const auto& path : all) {
    SCOPED_TRACE(path.string());
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built.has_value());
    for (const SharedEntity& e : built->document.entities) {
      if (const auto* unknown = e->get_if<UnknownEntity>()) {
        EXPECT_NE(unknown->class_name, "ACAD_TABLE");
      }
      if (e->kind() != EntityKind::AcadTable) continue;
      EXPECT_EQ(path.stem().string().rfind("example_", 0), 0u);
      ++tables;
    }
  }
  EXPECT_EQ(tables, 8);
}

}  // namespace
}  // namespace quillmar
