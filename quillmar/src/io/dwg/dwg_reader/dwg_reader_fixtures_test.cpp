// Every fixture drawing read strictly: its ten tables hold the entries of the same drawing's
// DXF export, by name and in order, with the layer properties the DXF states; model and paper
// space are known; the summary names the version and counts the table entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfGroup;
using testing_support::DxfRecord;
using testing_support::DxfTable;

std::vector<std::filesystem::path> all_fixtures() {
  std::vector<std::filesystem::path> files = testing_support::dwg_fixtures("versions");
  const auto entities = testing_support::dwg_fixtures("entities");
  files.insert(files.end(), entities.begin(), entities.end());
  return files;
}

DwgReadOutput read_strict(const std::filesystem::path& path) {
  DwgReader reader;
  reader.data = testing_support::read_file(path);
  auto out = std::move(reader).read();
  if (!out) ADD_FAILURE() << path << ": " << out.error().chain();
  return out ? std::move(*out) : DwgReadOutput{};
}

struct Entry {
  Handle handle = 0;
  std::string name;
  bool paired = false;
};

std::string upper_ascii(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return s;
}

// Names compare without regard to letter case (R13-R14 exports upper-case them); the names of
// block records the drawing program numbers itself ("*D3", "*Paper_Space4") compare without
// their digits, since the DXF export numbers them anew.
std::string comparable_name(const std::string& name) {
  std::string out = upper_ascii(name);
  if (!out.empty() && out[0] == '*') {
    while (!out.empty() && out.back() >= '0' && out.back() <= '9') out.pop_back();
  }
  return out;
}

// What the fixture DXF exports are known to differ in: they were saved apart from the DWG
// files, so the DXF may list entries made after the DWG was saved (handle at or above the
// DWG's handle seed), and drop applications no longer used and, in the R13-R14 exports,
// unnamed blocks; the R13-R14 exports also cut long names short and call model space "*U".
struct Comparison {
  Handle seed = 0;
  bool legacy = false;               // an R13-R14 export
  bool dwg_may_hold_more = false;    // APPID and BLOCK_RECORD
};

bool same_name(const std::string& ours, const std::string& dxf, bool legacy) {
  const std::string a = comparable_name(ours);
  const std::string b = comparable_name(dxf);
  if (a == b) return true;
  return legacy && ((b == "*U" && a == "*MODEL_SPACE") || (b.size() >= 20 && a.rfind(b, 0) == 0));
}

// The DXF table's entries are the document table's entries, by handle or else by name, in the
// same order; what either side holds beyond that is what `Comparison` allows, or an entry a
// new drawing has by default.
template <class E>
void expect_table(const DxfDocument& dxf, const char* name, const Table<E>& table, const Table<E>& defaults,
                  Comparison c, bool sort_by_handle = false) {
  const DxfTable* t = dxf.table(name);
  if (t == nullptr) return;
  SCOPED_TRACE(name);
  std::vector<Entry> expected;
  for (const auto& entry : t->entries) expected.push_back({entry.handle().value_or(0), entry.name().value_or("")});
  if (sort_by_handle) {
    std::stable_sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.handle < b.handle; });
  }
  std::vector<Entry> ours;
  for (const auto& [key, entry] : table) ours.push_back({entry.handle, entry.name});

  std::vector<std::size_t> pair_of(expected.size(), ours.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (std::size_t j = 0; j < ours.size() && pair_of[i] == ours.size(); ++j) {
      if (!ours[j].paired && ours[j].handle == expected[i].handle) pair_of[i] = j;
    }
    for (std::size_t j = 0; j < ours.size() && pair_of[i] == ours.size(); ++j) {
      if (!ours[j].paired && comparable_name(ours[j].name) == comparable_name(expected[i].name) &&
          comparable_name(expected[i].name)[0] != '*') {
        pair_of[i] = j;
      }
    }
    if (pair_of[i] == ours.size()) {
      EXPECT_GE(expected[i].handle, c.seed) << "'" << expected[i].name << "' is missing";
      continue;
    }
    Entry& mine = ours[pair_of[i]];
    mine.paired = true;
    EXPECT_TRUE(same_name(mine.name, expected[i].name, c.legacy)) << mine.name << " / " << expected[i].name;
  }
  std::size_t last = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (pair_of[i] == ours.size()) continue;
    EXPECT_GE(pair_of[i], last) << "'" << expected[i].name << "' is out of order";
    last = pair_of[i];
  }
  for (const Entry& mine : ours) {
    if (mine.paired || defaults.get(mine.name) != nullptr) continue;
    EXPECT_TRUE(c.dwg_may_hold_more) << "'" << mine.name << "' is not in the DXF";
  }
}

// Checks values of the entries found by the DXF entry's handle.
template <class E, class Check>
void expect_values(const DxfDocument& dxf, const char* name, const Table<E>& table, Check check) {
  const DxfTable* t = dxf.table(name);
  if (t == nullptr) return;
  for (const DxfRecord& x : t->entries) {
    for (const auto& [key, entry] : table) {
      if (entry.handle != x.handle().value_or(0)) continue;
      SCOPED_TRACE(std::string(name) + " " + entry.name);
      check(x, entry);
    }
  }
}

// The version a fixture's path names ("example_r14.dwg", "entities/2010/...").
std::string expected_version(const std::filesystem::path& path) {
  const std::pair<const char*, const char*> names[] = {
      {"r13", "AC1012"},  {"r14", "AC1014"},  {"2000", "AC1015"}, {"2004", "AC1018"},
      {"2007", "AC1021"}, {"2010", "AC1024"}, {"2013", "AC1027"}, {"2018", "AC1032"},
  };
  const std::string text = path.parent_path().filename().string() + "/" + path.filename().string();
  for (const auto& [part, version] : names) {
    if (text.find(part) != std::string::npos) return version;
  }
  return "?";
}

TEST(DwgReaderFixtures, TablesMatchTheDxfExport) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  for (const auto& path : all_fixtures()) {
    SCOPED_TRACE(path.string());
    const DwgReadOutput out = read_strict(path);
    const Document& d = out.document;
    EXPECT_EQ(out.summary.version_name, expected_version(path));
    EXPECT_EQ(out.summary.version_name, version_name(d.version));
    EXPECT_TRUE(out.summary.diagnostics.empty());
    const BlockRecord* model = d.block_records.get("*Model_Space");
    const BlockRecord* paper = d.block_records.get("*Paper_Space");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(model->handle, d.header.model_space_block_handle);
    EXPECT_EQ(paper->handle, d.header.paper_space_block_handle);
    EXPECT_EQ(out.summary.table_entry_count,
              d.layers.size() + d.line_types.size() + d.text_styles.size() + d.block_records.size() +
                  d.dim_styles.size() + d.app_ids.size() + d.views.size() + d.vports.size() +
                  d.coordinate_systems.size() + d.vp_entity_headers.size());

    std::filesystem::path dxf_path = path;
    dxf_path.replace_extension(".dxf");
    if (!std::filesystem::exists(dxf_path)) continue;
    const auto dxf = DxfDocument::read_file(dxf_path);
    ASSERT_TRUE(dxf.has_value());
    ++compared;
    const Document fresh;
    const DxfGroup* acadver = dxf->header_variable("$ACADVER");
    const std::string dxf_version = acadver != nullptr ? acadver->text(1).value_or("") : "";
    Comparison c{d.header.handle_seed, dxf_version == "AC1012" || dxf_version == "AC1014", false};
    expect_table(*dxf, "LAYER", d.layers, fresh.layers, c);
    expect_table(*dxf, "LTYPE", d.line_types, fresh.line_types, c);
    expect_table(*dxf, "STYLE", d.text_styles, fresh.text_styles, c);
    expect_table(*dxf, "DIMSTYLE", d.dim_styles, fresh.dim_styles, c);
    expect_table(*dxf, "VIEW", d.views, fresh.views, c);
    expect_table(*dxf, "UCS", d.coordinate_systems, fresh.coordinate_systems, c);
    expect_table(*dxf, "VPORT", d.vports, fresh.vports, c);
    c.dwg_may_hold_more = true;
    expect_table(*dxf, "APPID", d.app_ids, fresh.app_ids, c);
    // Block records come in reading order; the DXF lists them in the order of their control.
    expect_table(*dxf, "BLOCK_RECORD", d.block_records, fresh.block_records, c, true);

    if (const DxfTable* layers = dxf->table("LAYER")) {
      for (const auto& entry : layers->entries) {
        const std::string name = entry.name().value_or("");
        const Layer* layer = d.layers.get(name);
        if (layer == nullptr) {
          EXPECT_GE(entry.handle().value_or(0), c.seed) << name;  // made after the DWG was saved
          continue;
        }
        const std::int64_t colour = entry.integer(62).value_or(7);
        const std::int64_t flags = entry.integer(70).value_or(0);
        EXPECT_EQ(layer->color, Color::index(static_cast<std::uint8_t>(colour < 0 ? -colour : colour))) << name;
        EXPECT_EQ(layer->off, colour < 0) << name;
        EXPECT_EQ(layer->frozen, (flags & 1) != 0) << name;
        EXPECT_EQ(layer->locked, (flags & 4) != 0) << name;
        EXPECT_TRUE(testing_support::dxf_names_equal(layer->linetype, entry.text(6).value_or(""))) << name;
        if (auto handle = entry.handle()) {
          EXPECT_EQ(layer->handle, *handle) << name;
        }
      }
    }
    expect_values(*dxf, "LTYPE", d.line_types, [](const DxfRecord& x, const LineType& e) {
      EXPECT_EQ(e.description, x.text(3).value_or(""));
      EXPECT_NEAR(e.pattern_length, x.real(40).value_or(0), 1e-9);
      EXPECT_EQ(static_cast<std::int64_t>(e.elements.size()), x.integer(73).value_or(0));
    });
    expect_values(*dxf, "STYLE", d.text_styles, [](const DxfRecord& x, const TextStyle& e) {
      EXPECT_TRUE(testing_support::dxf_names_equal(e.font_file, x.text(3).value_or("")));
      EXPECT_NEAR(e.fixed_height, x.real(40).value_or(0), 1e-9);
      EXPECT_NEAR(e.width_factor, x.real(41).value_or(1), 1e-9);
    });
    expect_values(*dxf, "DIMSTYLE", d.dim_styles, [](const DxfRecord& x, const DimStyle& e) {
      EXPECT_NEAR(e.dimscale, x.real(40).value_or(1), 1e-9);
      EXPECT_NEAR(e.dimasz, x.real(41).value_or(0.18), 1e-9);
      EXPECT_NEAR(e.dimtxt, x.real(140).value_or(0.18), 1e-9);
      EXPECT_NEAR(e.dimgap, x.real(147).value_or(0.09), 1e-9);
    });
    // The view itself (centre, height) moves with every save; the grid and snap settings stay.
    expect_values(*dxf, "VPORT", d.vports, [](const DxfRecord& x, const VPort& e) {
      EXPECT_NEAR(e.snap_spacing.x, x.real(14).value_or(0), 1e-9);
      EXPECT_NEAR(e.snap_spacing.y, x.real(24).value_or(0), 1e-9);
      EXPECT_NEAR(e.grid_spacing.x, x.real(15).value_or(0), 1e-9);
      EXPECT_NEAR(e.grid_spacing.y, x.real(25).value_or(0), 1e-9);
      EXPECT_EQ(e.grid_on, x.integer(76).value_or(0) != 0);
    });
  }
  EXPECT_GT(compared, 10u);
}

// What a fixture's preview is: kind and size of its picture, or none.
struct ExpectedPreview {
  std::optional<PreviewImage::Kind> kind;
  std::size_t size = 0;  // 0: any
};

ExpectedPreview expected_preview(const std::filesystem::path& path) {
  using K = PreviewImage::Kind;
  const std::string name = path.stem().string();
  const std::string folder = path.parent_path().filename().string();
  if (path.parent_path().parent_path().filename() == "entities") {
    // The 2018 drawings hold at most the header-data entry, PolyLine2D no entry at all.
    if (folder == "2018" || (folder == "2000" && name == "PolyLine2D")) return {};
    return {folder == "2013" ? K::Png : K::Bmp};
  }
  const std::pair<const char*, ExpectedPreview> versions[] = {
      {"example_r13", {K::Bmp, 31304}},  {"example_r14", {K::Bmp, 31304}},  {"v_r14", {K::Bmp, 21944}},
      {"example_2000", {K::Bmp, 24248}}, {"sample_2000", {K::Bmp, 16904}},  {"example_2004", {K::Bmp, 31304}},
      {"example_2007", {K::Bmp, 302120}}, {"example_2010", {K::Bmp, 302120}}, {"example_2013", {K::Png, 5351}},
      {"example_2018", {K::Png, 5665}},  {"sample_2018", {K::Png, 2015}},
  };
  for (const auto& [stem, expected] : versions) {
    if (name == stem) return expected;
  }
  ADD_FAILURE() << "no expected preview for " << path;
  return {};
}

std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A bitmap kept as stored: its info header (no file header) accounts for every byte.
void expect_whole_bitmap(const std::vector<std::uint8_t>& bmp) {
  ASSERT_GE(bmp.size(), 40u);
  EXPECT_EQ(u32_at(bmp, 0), 40u);  // 28 00 00 00, not "BM"
  const auto width = static_cast<std::int32_t>(u32_at(bmp, 4));
  const auto height = static_cast<std::int32_t>(u32_at(bmp, 8));
  const std::uint32_t bits = bmp[14] | bmp[15] << 8;
  const std::uint32_t used = u32_at(bmp, 32);
  const std::uint64_t palette = used != 0 ? used : bits <= 8 ? 1u << bits : 0;
  const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  EXPECT_EQ(bmp.size(), 40 + 4 * palette + row * static_cast<std::uint64_t>(height < 0 ? -height : height))
      << width << " x " << height << " at " << bits << " bits";
}

void expect_whole_png(const std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  ASSERT_GE(png.size(), signature.size() + iend.size());
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.end() - static_cast<std::ptrdiff_t>(iend.size())));
}

TEST(DwgReaderFixtures, PreviewPictures) {
  REQUIRE_FIXTURES(root);
  for (const auto& path : all_fixtures()) {
    SCOPED_TRACE(path.string());
    const DwgReadOutput out = read_strict(path);
    const ExpectedPreview expected = expected_preview(path);
    const auto& preview = out.document.preview;
    ASSERT_EQ(preview.has_value(), expected.kind.has_value());
    if (!preview) continue;
    EXPECT_EQ(preview->kind, *expected.kind);
    if (expected.size != 0) {
      EXPECT_EQ(preview->data.size(), expected.size);
    }
    if (preview->kind == PreviewImage::Kind::Bmp) expect_whole_bitmap(preview->data);
    if (preview->kind == PreviewImage::Kind::Png) expect_whole_png(preview->data);
  }
  const DwgReadOutput example = read_strict(root / "dwg" / "versions" / "example_2000.dwg");
  ASSERT_TRUE(example.document.preview.has_value());
  EXPECT_EQ(u32_at(example.document.preview->data, 4), 184u);
  EXPECT_EQ(u32_at(example.document.preview->data, 8), 126u);
  EXPECT_EQ(example.document.preview->data[14], 8);
}

// R2004 and later drawings carry "AcDb:SummaryInfo"; the fixtures fill in only the name of the
// user who saved them last. R13-R2000 drawings have no such section.
TEST(DwgReaderFixtures, SummaryInfo) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  for (const auto& path : all_fixtures()) {
    SCOPED_TRACE(path.string());
    const DwgReadOutput out = read_strict(path);
    const SummaryInfo& info = out.document.summary_info;
    for (const std::string* text : {&info.title, &info.subject, &info.author, &info.keywords, &info.comments,
                                    &info.revision_number, &info.hyperlink_base}) {
      EXPECT_EQ(*text, "");
    }
    EXPECT_TRUE(info.custom_properties.empty());
    if (out.document.version < DwgVersion::AC1018) {
      EXPECT_EQ(info.last_saved_by, "");
      continue;
    }
    EXPECT_NE(info.last_saved_by, "");
    // The one-entity drawings other than Leader were exported to DXF after a later save.
    const bool same_save = path.parent_path().filename() == "versions" || path.stem() == "Leader";
    const auto dxf_path = testing_support::dxf_beside(path);
    if (!same_save || !dxf_path) continue;
    const auto dxf = DxfDocument::read_file(*dxf_path);
    ASSERT_TRUE(dxf.has_value());
    const DxfGroup* saved_by = dxf->header_variable("$LASTSAVEDBY");
    ASSERT_NE(saved_by, nullptr);
    EXPECT_EQ(info.last_saved_by, saved_by->text(1).value_or("?"));
    ++compared;
  }
  // versions/example_2004..2018, sample_2018 and Leader 2004 to 2018.
  EXPECT_EQ(compared, 11u);
}

}  // namespace
}  // namespace quillmar
