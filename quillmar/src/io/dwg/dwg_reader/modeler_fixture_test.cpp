// The ACIS models of the example drawings (R13 to 2018) against the DXF exports of the same
// drawings: every form of storage (SAT 106 and 400, inline SAB of both record layouts, SAB from
// the AcDs section), their records and points, the history handle, the AcDs attachment, and a
// solid moved by a translation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "entities/acis/parser.hpp"
#include "entities/acis/sab.hpp"
#include "entities/modeler_geometry.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_document_builder/document_builder.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_reader/acds_attachment.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfRecord;

constexpr Handle kSolid = 0x2E1;
constexpr Handle kRegions[] = {0x176, 0x37D};
// The centre of the solid's point records, from the DXF export.
constexpr Vector3D kSolidCentre{3233.3650644873205, 13865.685339575783, 2.0000000000000013};
constexpr const char* kCounted[] = {"face", "loop", "coedge", "edge", "vertex", "point"};

struct ModelFacts {
  std::map<std::string, int> counts;
  std::vector<Vector3D> points;  // of the point records, in order
};

std::vector<std::filesystem::path> example_drawings() {
  std::vector<std::filesystem::path> out;
  for (const auto& path : testing_support::dwg_fixtures("versions")) {
    if (path.filename().string().starts_with("example_")) out.push_back(path);
  }
  EXPECT_EQ(out.size(), 8u);
  return out;
}

const DxfRecord* dxf_entity(const DxfDocument& dxf, Handle handle) {
  for (const DxfRecord& r : dxf.entities()) {
    if (r.handle() == handle) return &r;
  }
  return nullptr;
}

// The SAT text of a DXF modeler entity: group 1 starts a line, group 3 continues it; the
// characters are scrambled as in DWG records.
std::string dxf_sat_text(const DxfRecord& r) {
  std::string text;
  for (const auto& pair : r.pairs) {
    if (pair.code != 1 && pair.code != 3) continue;
    if (pair.code == 1 && !text.empty()) text.push_back('\n');
    for (const char c : pair.value) {
      const auto b = static_cast<std::uint8_t>(c);
      text.push_back(static_cast<char>(b >= 0x21 ? 0x9F - b : b));
    }
  }
  return text;
}

// Record names and point coordinates of SAT text, one record per line, read by hand.
ModelFacts sat_facts(const std::string& text) {
  ModelFacts facts;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::vector<std::string> tokens;
    std::size_t p = start;
    while (p < end) {
      const std::size_t q = std::min(text.find(' ', p), end);
      if (q > p) tokens.emplace_back(text.substr(p, q - p));
      p = q + 1;
    }
    start = end + 1;
    if (tokens.empty()) continue;
    std::size_t first = tokens[0].size() > 1 && tokens[0][0] == '-' ? 1 : 0;
    if (first >= tokens.size()) continue;
    const std::string& type = tokens[first];
    ++facts.counts[type];
    if (type != "point") continue;
    std::vector<double> numbers;
    for (const std::string& t : tokens) {
      if (t[0] == '$' || t == "#") continue;
      char* stop = nullptr;
      const double v = std::strtod(t.c_str(), &stop);
      if (stop != t.c_str() && *stop == '\0') numbers.push_back(v);
    }
    const std::size_t n = numbers.size();
    if (n >= 3) facts.points.push_back({numbers[n - 3], numbers[n - 2], numbers[n - 1]});
  }
  return facts;
}

// The SAB bytes that the DXF's ACDSDATA section keeps for an entity.
std::vector<std::uint8_t> dxf_sab_bytes(const DxfDocument& dxf, Handle handle) {
  const auto* section = dxf.section("ACDSDATA");
  if (section == nullptr) return {};
  for (const DxfRecord& r : section->records) {
    if (r.type != "ACDSRECORD" || r.hex(320) != handle) continue;
    std::vector<std::uint8_t> bytes;
    for (const auto* pair : r.find_all(310)) {
      const std::string_view hex = pair->trimmed();
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
      }
    }
    EXPECT_EQ(r.integer(94), static_cast<std::int64_t>(bytes.size()));
    return bytes;
  }
  return {};
}

// The library's view of a model: record names, and the coordinates of the point records (the
// last three numbers of each, raw SAB numbers read as the doubles they hold).
ModelFacts model_facts(const AcisDocument& document) {
  ModelFacts facts;
  for (const AcisRecord& r : document.records) {
    ++facts.counts[r.type_name];
    if (r.type_name != "point") continue;
    std::vector<double> numbers;
    for (const AcisValue& v : r.values) {
      if (v.is(AcisValue::Kind::Double)) numbers.push_back(v.number);
      if (v.is(AcisValue::Kind::Integer)) numbers.push_back(static_cast<double>(v.integer));
      if (v.is(AcisValue::Kind::Raw) && (v.tag == 6 || v.tag == 19) && v.bytes.size() % 8 == 0) {
        for (std::size_t k = 0; k < v.bytes.size(); k += 8) {
          double d = 0;
          std::memcpy(&d, v.bytes.data() + k, 8);
          numbers.push_back(d);
        }
      }
    }
    const std::size_t n = numbers.size();
    if (n >= 3) facts.points.push_back({numbers[n - 3], numbers[n - 2], numbers[n - 1]});
  }
  return facts;
}

void expect_near(const Vector3D& a, const Vector3D& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

Vector3D centre(const std::vector<Vector3D>& points) {
  const BoundingBox box = BoundingBox::from_points(points);
  return (box.min + box.max) * 0.5;
}

bool inside(const BoundingBox& box, const Vector3D& p) {
  return p.x >= box.min.x - 1e-9 && p.y >= box.min.y - 1e-9 && p.z >= box.min.z - 1e-9 && p.x <= box.max.x + 1e-9 &&
         p.y <= box.max.y + 1e-9 && p.z <= box.max.z + 1e-9;
}

TEST(ModelerFixtures, ModelsOfEveryVersionMatchTheDxf) {
  REQUIRE_FIXTURES(root);
  for (const std::filesystem::path& path : example_drawings()) {
    SCOPED_TRACE(path.filename().string());
    const auto built = testing_support::build_drawing(path);
    const auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(path));
    ASSERT_TRUE(built && dxf);
    const Document& d = built->document;
    const DwgVersion version = d.version;
    for (const Handle handle : {kRegions[0], kSolid, kRegions[1]}) {
      SCOPED_TRACE(format_hex(handle));
      const Entity* e = d.find_entity(handle);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->get_type_name(), handle == kSolid ? "3DSOLID" : "REGION");
      const ModelerParts& parts = *modeler_parts(*e);
      const AcisData& acis = parts.acis;
      const auto document = parse_acis_data(acis);
      ASSERT_TRUE(document.has_value());

      // The form of storage of each version.
      const std::uint32_t acis_version = document->header.version.number();
      if (version <= DwgVersion::AC1015) {
        EXPECT_FALSE(acis.is_binary);
        EXPECT_EQ(acis.format_version, 1);
        EXPECT_EQ(acis_version, version == DwgVersion::AC1015 ? 400u : 106u);
        EXPECT_EQ(document->header.header_texts[0].empty(), version != DwgVersion::AC1015);
      } else {
        EXPECT_TRUE(acis.is_binary);
        EXPECT_EQ(acis.format_version, 2);
        EXPECT_TRUE(acis.sat_text.empty());
        const std::string signature(acis.sab_data.begin(), acis.sab_data.begin() + 15);
        EXPECT_EQ(signature.starts_with("ASM BinaryFile"), version == DwgVersion::AC1032);
        EXPECT_EQ(signature == "ACIS BinaryFile", version != DwgVersion::AC1032);
      }
      EXPECT_EQ(e->get_common().has_binary_data, version >= DwgVersion::AC1027 ? 1 : 0);

      // Records and points against the DXF's own ACIS data.
      const ModelFacts mine = model_facts(*document);
      const DxfRecord* record = dxf_entity(*dxf, handle);
      ASSERT_NE(record, nullptr);
      ModelFacts theirs;
      if (version >= DwgVersion::AC1027) {
        // The DXF holds the model as SAB too, saved apart from the drawing (other dates, a few
        // counters); the records and their points are the same.
        const std::vector<std::uint8_t> bytes = dxf_sab_bytes(*dxf, handle);
        EXPECT_EQ(acis.sab_data.size(), bytes.size());
        const auto their_document = parse_sab(bytes);
        ASSERT_TRUE(their_document.has_value());
        theirs = model_facts(their_document->document);
      } else {
        theirs = sat_facts(dxf_sat_text(*record));
      }
      for (const char* type : kCounted) EXPECT_EQ(mine.counts.at(type), theirs.counts.at(type)) << type;
      ASSERT_EQ(mine.points.size(), theirs.points.size());
      for (std::size_t k = 0; k < mine.points.size(); ++k) expect_near(mine.points[k], theirs.points[k]);
      const std::vector<int> expected = handle == kSolid ? std::vector<int>{8, 10, 36, 18, 12, 12}
                                                         : std::vector<int>{1, 1, 4, 4, 4, 4};
      for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(mine.counts.at(kCounted[k]), expected[k]) << kCounted[k];
      if (handle == kSolid) expect_near(centre(mine.points), kSolidCentre);

      // Stored wire points lie in the box of the model's points.
      const BoundingBox box = BoundingBox::from_points(mine.points);
      for (const Wire& wire : parts.wires) {
        for (const Vector3D& p : wire.points) EXPECT_TRUE(inside(box, p));
      }

      // The history handle of the solid from R2007 on: the DXF's group 350.
      if (handle == kSolid) {
        const auto& solid = e->as<Solid3D>();
        if (version >= DwgVersion::AC1021) {
          EXPECT_EQ(solid.extra_value, record->hex(350));
          EXPECT_EQ(solid.extra_value, std::optional<std::uint64_t>(0x2E4));
        } else {
          EXPECT_FALSE(solid.extra_value);
        }
      }
    }
  }
}

// Whole coordinates in SAT text are numbers too: the REGIONs of the SAT drawings have a centre,
// and the solid's is at z 2.
TEST(ModelerFixtures, PointsOfTextModels) {
  REQUIRE_FIXTURES(root);
  for (const std::filesystem::path& path : example_drawings()) {
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built);
    if (built->document.version > DwgVersion::AC1015) continue;
    SCOPED_TRACE(path.filename().string());
    const auto solid = collect_acis_points(modeler_parts(*built->document.find_entity(kSolid))->acis);
    ASSERT_TRUE(solid);
    expect_near(*solid, kSolidCentre);
    for (const Handle region : kRegions) {
      EXPECT_TRUE(collect_acis_points(modeler_parts(*built->document.find_entity(region))->acis)) << format_hex(region);
    }
  }
}

TEST(ModelerFixtures, TranslatedSolid) {
  REQUIRE_FIXTURES(root);
  for (const std::filesystem::path& path : example_drawings()) {
    SCOPED_TRACE(path.filename().string());
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built);
    const SharedEntity original = built->document.find_entity(kSolid)->clone();
    const SharedEntity moved = original->clone();
    moved->translate({10, 20, 30});
    const AcisData& before = modeler_parts(*original)->acis;
    const AcisData& after = modeler_parts(*moved)->acis;
    EXPECT_FALSE(after.is_binary);
    EXPECT_EQ(after.format_version, 1);
    EXPECT_TRUE(after.sab_data.empty());
    EXPECT_EQ(after.sat_text.find("End-of-"), std::string::npos);
    const auto centre = collect_acis_points(after);
    ASSERT_TRUE(centre);
    expect_near(*centre, kSolidCentre + Vector3D{10, 20, 30});

    const auto old_document = parse_acis_data(before);
    const auto new_document = parse_sat(after.sat_text);
    ASSERT_TRUE(old_document && new_document);
    std::map<std::string, int> expected = model_facts(*old_document).counts;
    ++expected["transform"];
    EXPECT_EQ(model_facts(*new_document).counts, expected);
    EXPECT_EQ(new_document->records.size(), old_document->records.size() + 1);
    // The values beside the model stay.
    AcisData kept = before;
    kept.sat_text = after.sat_text;
    kept.sab_data.clear();
    kept.is_binary = false;
    kept.format_version = 1;
    EXPECT_EQ(after, kept);
    EXPECT_EQ(modeler_parts(*moved)->point, (modeler_parts(*original)->point + Vector3D{10, 20, 30}));
  }
}

// The drawings of 2013 and 2018 keep their models in the AcDs section: the builder lists the
// entities that wait for them, and the reader attaches one SAB file to each.
TEST(ModelerFixtures, AcDsAttachment) {
  REQUIRE_FIXTURES(root);
  for (const std::filesystem::path& path : example_drawings()) {
    SCOPED_TRACE(path.filename().string());
    const auto built = testing_support::build_drawing(path);
    ASSERT_TRUE(built);
    const Document& d = built->document;
    std::vector<std::string> acds_notes;
    for (const Notification& n : d.notifications.notifications()) {
      if (n.text.starts_with("AcDs")) acds_notes.push_back(n.text);
    }
    if (d.version < DwgVersion::AC1027) {
      EXPECT_TRUE(d.acds_entries.empty());
      EXPECT_FALSE(d.acds_section);
      EXPECT_TRUE(acds_notes.empty());
      continue;
    }
    EXPECT_EQ(acds_notes, std::vector<std::string>{"AcDs: attached 3 SAB blob(s) to modeler entities"});
    ASSERT_EQ(d.acds_entries.size(), 3u);
    const std::pair<Handle, std::uint64_t> expected[] = {{0x176, 1709}, {0x2E1, 8798}, {0x37D, 2196}};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(d.acds_entries[k].handle, expected[k].first);
      EXPECT_EQ(d.acds_entries[k].length, expected[k].second);
    }
    EXPECT_TRUE(d.pending_acis_handles.empty());
    ASSERT_TRUE(d.acds_section);

    // The section's index also names 0x22, whose window holds no SAB file: it yields nothing,
    // even when wanted.
    const std::vector<std::uint8_t>& section = *d.acds_section;
    const std::string_view text(reinterpret_cast<const char*>(section.data()), section.size());
    const std::size_t w = text.find(std::string_view("\xAC\xD5_data_", 8));
    ASSERT_NE(w, std::string_view::npos);
    std::vector<Handle> indexed;
    for (std::size_t r = w + 48; r + 20 <= section.size() && section[r] == 20; r += 20) {
      indexed.push_back(section[r + 8] | (section[r + 9] << 8) | (section[r + 10] << 16));
    }
    EXPECT_NE(std::find(indexed.begin(), indexed.end(), 0x22), indexed.end());
    std::vector<Handle> found;
    for (const SabBlob& blob : parse_acds_storage(section, {0x22})) found.push_back(blob.handle);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<Handle>{0x176, 0x2E1, 0x37D}));

    // Before the attachment the builder has listed the waiting entities, ascending.
    auto dwg = testing_support::OpenedDwg::open(path);
    ASSERT_TRUE(dwg);
    auto classes = dwg->section("AcDb:Classes");
    auto handles = dwg->section("AcDb:Handles");
    auto objects = dwg->section("AcDb:AcDbObjects");
    ASSERT_TRUE(classes && handles && objects);
    Document fresh;
    fresh.classes = *read_classes_section(*classes, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    auto reader = ObjectSectionReader::create(std::move(*objects), dwg->version, read_object_map(*handles), dwg->encoding());
    ASSERT_TRUE(reader);
    DocumentBuilder builder{std::move(*reader), NotificationCollector(), nullptr, false};
    (void)std::move(builder).build(fresh);
    EXPECT_EQ(fresh.pending_acis_handles, (std::vector<Handle>{0x176, 0x2E1, 0x37D}));
  }
}

}  // namespace
}  // namespace quillmar
