// The dynamic-block, solid-history and associative-framework objects of the example drawings
// against the DXF exports of the same drawings.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/solid_history_reader.hpp"
#include "objects/object.hpp"

namespace quillmar {
namespace {

// R13 is left out of this list because its drawing holds only the DIMASSOC objects, which the end
// of the first test checks separately.
const char* const kDrawings[] = {"example_r14.dwg",  "example_2000.dwg", "example_2004.dwg", "example_2007.dwg",
                                 "example_2010.dwg", "example_2013.dwg", "example_2018.dwg"};

// The class names of the family and how many of each every example drawing from R14 holds.
const std::map<std::string, std::size_t> kExpected = {
    {"ACAD_EVALUATION_GRAPH", 1},
    {"ACSH_HISTORY_CLASS", 1},
    {"ACSH_SWEEP_CLASS", 1},
    {"ACDBPERSSUBENTMANAGER", 1},
    {"DIMASSOC", 8},
    {"ACDBASSOCNETWORK", 2},
    {"ACDBASSOCACTION", 1},
    {"ACDBASSOCALIGNEDDIMACTIONBODY", 1},
    {"ACDBASSOCDEPENDENCY", 1},
    {"ACDBASSOCGEOMDEPENDENCY", 1},
    {"ACDBASSOCOSNAPPOINTREFACTIONPARAM", 1},
    {"ACDBASSOCPERSSUBENTMANAGER", 1},
    {"ACDBASSOCVERTEXACTIONPARAM", 1},
};

// Every drawing and its DXF export sit under root/dwg/versions.
std::filesystem::path versions(const std::filesystem::path& root) { return root / "dwg" / "versions"; }

// value() throws when no stream reader kind exists for the version, so the test stops rather than
// decoding with a wrong kind.
StreamReaderKind kind_of_version(const Document& document) {
  return stream_reader_kind_for_version(document.version).value();
}

// Counts only objects held as EvalGraphNode or AssocObject, keyed by type name. Family objects
// that fell back to UnknownObject are missed here but are caught through in_family.
std::map<std::string, std::size_t> family_counts(const Document& document) {
  std::map<std::string, std::size_t> counts;
  for (const auto& [handle, object] : document.objects) {
    if (std::holds_alternative<EvalGraphNode>(object) || std::holds_alternative<AssocObject>(object)) {
      ++counts[std::string(object_type_name(object))];
    }
  }
  return counts;
}

// A name belongs to the family if the assoc table or the dynamic-block check knows it, or if it
// starts with ACSH_.
bool in_family(std::string_view name) {
  return is_assoc_class_name(name) || is_dynamic_block_class_name(name) || name.starts_with("ACSH_");
}

TEST(AssocDynamicBlockFixtures, CountsEqualTheDxfExport) {
  REQUIRE_FIXTURES(root);
  for (const char* file : kDrawings) {
    SCOPED_TRACE(file);
    const auto built = testing_support::build_drawing(versions(root) / file);
    ASSERT_TRUE(built);
    // The map comparison fails both on a wrong count and on any extra or missing name.
    EXPECT_EQ(family_counts(built->document), kExpected);
    for (const auto& [handle, object] : built->document.objects) {
      if (const auto* unknown = std::get_if<UnknownObject>(&object)) {
        // An UnknownObject with a family class name means that no reader decoded it.
        EXPECT_FALSE(in_family(table_key(unknown->class_name))) << unknown->class_name;
      }
    }

    // The DXF's objects of the same names, where the export holds them.
    std::filesystem::path dxf_path = versions(root) / file;
    dxf_path.replace_extension(".dxf");
    const auto dxf = testing_support::DxfDocument::read_file(dxf_path);
    ASSERT_TRUE(dxf);
    std::map<std::string, std::size_t> dxf_counts;
    for (const auto& record : dxf->objects()) {
      if (kExpected.contains(record.type)) ++dxf_counts[record.type];
    }
    // Walks dxf_counts, so only names that the export holds are compared, and names absent from
    // the DXF are not checked.
    for (const auto& [name, count] : dxf_counts) EXPECT_EQ(count, kExpected.at(name)) << name;
  }

  const auto r13 = testing_support::build_drawing(versions(root) / "example_r13.dwg");
  ASSERT_TRUE(r13);
  // R13 must hold exactly the eight DIMASSOC objects and nothing else from the family.
  EXPECT_EQ(family_counts(r13->document), (std::map<std::string, std::size_t>{{"DIMASSOC", 8}}));
}

// Every record of the family ends where its data ends (the geometry dependencies of R2013 and
// later hold bits no reader knows).
TEST(AssocDynamicBlockFixtures, RecordsEndAtTheirDataEnd) {
  REQUIRE_FIXTURES(root);
  // Unlike the first test, R13 is included here.
  for (const char* file : {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg", "example_2004.dwg",
                           "example_2007.dwg", "example_2010.dwg", "example_2013.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(file);
    const auto built = testing_support::build_drawing(versions(root) / file);
    ASSERT_TRUE(built);
    auto dwg = testing_support::OpenedDwg::open(versions(root) / file);
    ASSERT_TRUE(dwg);
    const auto handles = dwg->section("AcDb:Handles");
    auto objects = dwg->section("AcDb:AcDbObjects");
    ASSERT_TRUE(handles && objects);
    const ObjectMap map = read_object_map(*handles);
    const auto section = ObjectSectionReader::create(std::move(*objects), dwg->version, {}, dwg->encoding());
    ASSERT_TRUE(section);
    const StreamReaderKind kind = section->stream_kind();
    std::size_t checked = 0;
    for (const auto& [handle, object] : built->document.objects) {
      if (!std::holds_alternative<EvalGraphNode>(object) && !std::holds_alternative<AssocObject>(object)) continue;
      const std::string name(object_type_name(object));
      // Skipped only from AC1027 on; earlier geometry dependencies are still checked to their end.
      if (name == "ACDBASSOCGEOMDEPENDENCY" && dwg->version >= DwgVersion::AC1027) continue;
      SCOPED_TRACE(name);
      // The handle map gives the record's file offset. Subtracting the header's objects offset
      // gives the offset inside the section, which is what open_record expects.
      const std::int64_t offset = map.at(handle) - dwg->header.ac15_objects_offset;
      auto streams = section->open_record(static_cast<std::uint64_t>(offset));
      ASSERT_TRUE(streams);
      (void)read_object_common_data(kind, dwg->version, *streams, 0);
      // Readers are tried in turn. read_assoc_object gives nothing for names outside its table,
      // and the next reader then gets the record.
      bool read = read_assoc_object(*streams, name, kind, dwg->version).has_value();
      if (!read) read = read_dynamic_block_object(*streams, name).has_value();
      if (!read) read = read_solid_history_object(*streams, name, kind, dwg->version).has_value();
      ASSERT_TRUE(read);
      // Ending exactly at data_end shows that the reader consumed every field, neither too few nor
      // too many.
      EXPECT_EQ(streams->main.bit_position(), streams->data_end);
      ++checked;
    }
    // Each drawing must have checked at least eight records, matching its eight DIMASSOC objects.
    EXPECT_GE(checked, 8u);
  }
}

// The data of the one object of the named class, read as `Payload` (EvalGraphNode or AssocObject).
template <class T, class Payload>
const T& only(const Document& document, std::string_view name) {
  // Returns the first object whose type name matches and whose payload holds a T.
  for (const auto& [handle, object] : document.objects) {
    if (object_type_name(object) != name) continue;
    if (const auto* payload = std::get_if<Payload>(&object)) {
      if (const auto* value = std::get_if<T>(&payload->data)) return *value;
    }
  }
  // With no match the test records a non-fatal failure and gets a default T, so the later
  // expectations still run on valid storage.
  static const T none{};
  ADD_FAILURE() << "no " << name;
  return none;
}

// The first object record of the type, or null when the export lacks that type.
const testing_support::DxfRecord* dxf_object(const testing_support::DxfDocument& dxf, std::string_view type) {
  for (const auto& record : dxf.objects()) {
    if (record.type == type) return &record;
  }
  return nullptr;
}

std::vector<std::int64_t> integers(const testing_support::DxfRecord& record, int code) {
  std::vector<std::int64_t> values;
  // A pair without an integer value counts as 0.
  for (const auto* pair : record.find_all(code)) values.push_back(pair->integer().value_or(0));
  return values;
}

// Decodes two hex characters per byte; an odd last character is dropped, so "0A1" gives {0x0A}. A
// non-hex pair makes std::stoi throw.
std::vector<std::uint8_t> hex_bytes(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
  }
  return bytes;
}

TEST(AssocDynamicBlockFixtures, ValuesAsInTheDxfExport) {
  REQUIRE_FIXTURES(root);
  for (const char* file : {"example_2000.dwg", "example_2004.dwg", "example_2007.dwg", "example_2010.dwg",
                           "example_2013.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(file);
    const auto built = testing_support::build_drawing(versions(root) / file);
    ASSERT_TRUE(built);
    const Document& doc = built->document;
    std::filesystem::path dxf_path = versions(root) / file;
    const auto dxf = testing_support::DxfDocument::read_file(dxf_path.replace_extension(".dxf"));
    ASSERT_TRUE(dxf);

    // These expected numbers are the same in every drawing from 2000 on.
    const auto& history = only<AcshHistory, EvalGraphNode>(doc, "ACSH_HISTORY_CLASS");
    EXPECT_EQ(history.major, 33);
    EXPECT_EQ(history.minor, 29);
    EXPECT_EQ(history.owner, 0x2E3u);
    EXPECT_EQ(history.value, 1);

    const auto& graph = only<EvaluationGraph, EvalGraphNode>(doc, "ACAD_EVALUATION_GRAPH");
    ASSERT_EQ(graph.nodes.size(), 1u);
    EXPECT_EQ(graph.nodes[0], (EvalGraphNodeEntry{0, 32, 1, 0x2E2, -1, -1, -1, -1, 2}));
    EXPECT_TRUE(graph.edges.empty());

    const auto& sweep = only<AcshSweep, EvalGraphNode>(doc, "ACSH_SWEEP_CLASS");
    EXPECT_EQ(sweep.matrix, Matrix4::identity());
    EXPECT_EQ(sweep.handle, 0x269u);
    ASSERT_TRUE(sweep.sweep.sweep_entity && sweep.sweep.path_entity);
    // The two curves hold the data the DXF writes as 310 groups (type 77, 744 and 480 bits).
    if (const auto* dxf_sweep = dxf_object(*dxf, "ACSH_SWEEP_CLASS")) {
      const auto sizes = dxf_sweep->find_all(90);
      const auto data = dxf_sweep->find_all(310);
      ASSERT_EQ(data.size(), 2u);
      ASSERT_GE(sizes.size(), 2u);
      const std::optional<EmbeddedEntity>* decoded[] = {&sweep.sweep.sweep_entity, &sweep.sweep.path_entity};
      for (std::size_t i = 0; i < 2; ++i) {
        // The last two 90 groups hold the two curves' bit sizes, in the same order as the 310
        // groups.
        const auto bits = static_cast<std::uint64_t>(*sizes[sizes.size() - 2 + i]->integer());
        EXPECT_EQ(bits, i == 0 ? 744u : 480u);
        // The DXF bytes are decoded as an embedded type-77 entity with the document's reader kind
        // and version. Its vertices must equal those decoded from the DWG.
        const auto expected =
            read_embedded_entity(77, bits, hex_bytes(data[i]->trimmed()), kind_of_version(doc), doc.version);
        ASSERT_TRUE(expected);
        const auto& polyline = std::get<LwPolyline>((*decoded[i])->value);
        EXPECT_FALSE(polyline.vertices.empty());
        EXPECT_EQ(polyline.vertices, std::get<LwPolyline>(expected->value).vertices);
      }
    }

    const auto& vertex = only<AssocVertexActionParam, AssocObject>(doc, "ACDBASSOCVERTEXACTIONPARAM");
    const auto* dxf_vertex = dxf_object(*dxf, "ACDBASSOCVERTEXACTIONPARAM");
    ASSERT_TRUE(dxf_vertex);
    const Vector3D point = *dxf_vertex->point();
    // First pins the DXF value itself, then requires the DWG point to match it within 1e-9 on each
    // axis.
    EXPECT_NEAR(point.x, -54.0547, 1e-4);
    EXPECT_NEAR(vertex.point.x, point.x, 1e-9);
    EXPECT_NEAR(vertex.point.y, point.y, 1e-9);
    EXPECT_NEAR(vertex.point.z, point.z, 1e-9);
  }
}

// DIMASSOC objects and the sub-entity managers, value for value where the DXF export writes them.
TEST(AssocDynamicBlockFixtures, DimAssocAndManagersAsInTheDxfExport) {
  REQUIRE_FIXTURES(root);
  for (const char* file : {"example_2000.dwg", "example_2004.dwg", "example_2007.dwg", "example_2010.dwg",
                           "example_2013.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(file);
    const auto built = testing_support::build_drawing(versions(root) / file);
    ASSERT_TRUE(built);
    std::filesystem::path dxf_path = versions(root) / file;
    const auto dxf = testing_support::DxfDocument::read_file(dxf_path.replace_extension(".dxf"));
    ASSERT_TRUE(dxf);
    std::size_t dimassocs = 0;
    for (const auto& record : dxf->objects()) {
      // A record without a handle looks up 0. found is used only in the three branches, each of
      // which asserts that it was found.
      const auto found = built->document.objects.find(record.handle().value_or(0));
      if (record.type == "DIMASSOC") {
        SCOPED_TRACE(*record.handle());
        ASSERT_NE(found, built->document.objects.end());
        const auto& d = std::get<DimAssoc>(std::get<AssocObject>(found->second).data);
        EXPECT_EQ(d.associativity, record.integer(90));
        EXPECT_EQ(d.trans_space, record.integer(70));
        EXPECT_EQ(d.rotated_type, record.integer(71));
        // The dimension is the first 330 after the subclass marker.
        std::optional<std::uint64_t> dimension;
        bool in_class = false;
        for (const auto& pair : record.pairs) {
          // Each subclass marker resets in_class, so a 330 in a later subclass is ignored.
          if (pair.code == 100) in_class = pair.trimmed() == "AcDbDimAssoc";
          if (in_class && pair.code == 330 && !dimension) dimension = pair.hex();
        }
        EXPECT_EQ(d.dimension, dimension);
        std::vector<std::int64_t> osnaps;
        // Osnap types are flattened slot by slot, in order, to line up with the sequence of 72
        // groups.
        for (const auto& slot : d.slots) {
          for (const AssocPointRef& ref : slot) osnaps.push_back(ref.osnap_type);
        }
        EXPECT_EQ(osnaps, integers(record, 72));
        ++dimassocs;
      } else if (record.type == "ACDBPERSSUBENTMANAGER") {
        ASSERT_NE(found, built->document.objects.end());
        const auto& m = std::get<PersSubentMgr>(std::get<AssocObject>(found->second).data);
        // The five values, then the id list with its count.
        std::vector<std::int64_t> values(m.values.begin(), m.values.end());
        values.push_back(static_cast<std::int64_t>(m.ids.size()));
        values.insert(values.end(), m.ids.begin(), m.ids.end());
        EXPECT_EQ(values, integers(record, 90));
      } else if (record.type == "ACDBASSOCPERSSUBENTMANAGER") {
        ASSERT_NE(found, built->document.objects.end());
        const auto& m = std::get<AssocPersSubentManager>(std::get<AssocObject>(found->second).data);
        // The assoc manager adds value_5 and the tail ids after the counted id list, all written
        // as 90 groups in this order.
        std::vector<std::int64_t> values(m.values.begin(), m.values.end());
        values.push_back(static_cast<std::int64_t>(m.ids.size()));
        values.insert(values.end(), m.ids.begin(), m.ids.end());
        values.push_back(m.value_5);
        values.insert(values.end(), m.tail_ids.begin(), m.tail_ids.end());
        EXPECT_EQ(values, integers(record, 90));
      }
    }
    // Each drawing from 2000 on must hold eight DIMASSOC records.
    EXPECT_EQ(dimassocs, 8u);
  }
}

}  // namespace
}  // namespace quillmar
