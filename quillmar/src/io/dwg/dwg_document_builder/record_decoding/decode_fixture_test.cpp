// The decoded drawings of the fixtures against the DXF exports of the same drawings: who owns
// which entity and in which order, the named-object dictionary, entity counts per block, the
// geometry of the one-entity drawings, and the records joined after decoding (attributes,
// vertices, faces). Also: the same drawing whatever the thread count, and in a forked child.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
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
#include "entities/text.hpp"
#include "fixtures.hpp"
#include "parallel/worker_pool.hpp"
#include "util/ascii.hpp"

namespace quillmar {
namespace {

using testing_support::BuiltDrawing;
using testing_support::DxfDocument;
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

bool in_paper_space(const DxfRecord& r) { return r.integer(67).value_or(0) == 1; }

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

// Entities of kinds the decoder keeps whole (no reader yet) are written by the DXF under other
// names or sections (an R13 ACAD_TABLE as INSERT, a layout print configuration as an object, a
// light not at all); they take no part in the comparisons.
bool kept_whole(const Document& d, Handle handle) {
  const Entity* e = d.find_entity(handle);
  return e != nullptr && e->kind() == EntityKind::UnknownEntity;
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
  const std::set<std::string> counted = {"POINT", "LINE",  "CIRCLE", "ARC",     "ELLIPSE", "RAY",    "XLINE",  "LWPOLYLINE",
                                         "POLYLINE", "TEXT", "MTEXT", "INSERT", "MINSERT", "ATTDEF", "ATTRIB"};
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
        if (counted.contains(dxf_count_name(*r)) && !kept_whole(d, r->handle().value_or(0))) {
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

}  // namespace
}  // namespace quillmar
