/*
 * Tests record classification, per-record decoding and the chunk decoder. Each test writes records
 * with BitWriter into a DecodeSetup, decodes them, and checks the entities, objects, side maps and
 * diagnostics in the ChunkDecodeResult. Cases cover the classification boundaries, class numbers
 * that switch path with the entity class set, and side maps keyed by the record's own handle. They
 * also cover duplicate handles, records that cannot be opened, decoders that throw, and chunk
 * splitting that does not depend on the thread count.
 */
#include "io/dwg/dwg_document_builder/record_decoding/decode_record.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entity_record.hpp"
#include "object_record.hpp"
#include "entities/block_insert.hpp"
#include "entities/point.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_chunks.hpp"
#include "parallel/worker_pool.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;
using testing_support::ObjectCommon;
using testing_support::WrittenRecord;

// Builds object common data with only the owner set, leaving EED, reactors and xdictionary at
// their defaults.
ObjectCommon owned_by(Handle owner) {
  ObjectCommon common;
  common.owner = owner;
  return common;
}

TEST(DecodeRecordTest, Classification) {
  const EntityClassSet none;
  const EntityClassSet classes = {600};
  struct Case {
    std::uint16_t code;
    // A reference is enough because both sets live until the loop ends.
    const EntityClassSet& set;
    RecordPath path;
  };
  // Values sit on both sides of every range edge in classify_record. Among them, 0x8000 and 0xFFE3
  // check the signed cast and the start of the high entity range.
  const Case cases[] = {
      {0, none, RecordPath::Object},         {1, none, RecordPath::Entity},
      {41, none, RecordPath::Entity},        {42, none, RecordPath::Object},
      {43, none, RecordPath::Entity},        {47, none, RecordPath::Entity},
      {48, none, RecordPath::TableRecord},   {71, none, RecordPath::TableRecord},
      {72, none, RecordPath::Object},        {73, none, RecordPath::Object},
      {74, none, RecordPath::Entity},        {75, none, RecordPath::Object},
      {76, none, RecordPath::Object},        {77, none, RecordPath::Entity},
      {78, none, RecordPath::Entity},        {79, none, RecordPath::Object},
      {497, none, RecordPath::Object},       {498, none, RecordPath::Entity},
      {499, none, RecordPath::Object},       {600, none, RecordPath::Object},
      {600, classes, RecordPath::Entity},    {601, classes, RecordPath::Object},
      {0x7FFF, none, RecordPath::Object},    {0x8000, classes, RecordPath::Object},
      {0xFFE3, none, RecordPath::Object},    {0xFFE4, none, RecordPath::Entity},
      {0xFFEE, none, RecordPath::Entity},    {0xFFFF, none, RecordPath::Entity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(classify_record(c.code, c.set), c.path);
  }
}

// Writes the entity common data, then the three values 1, 2, 3 with bd3, and closes the record
// under `type`.
WrittenRecord point_record(DwgVersion v, const EntityCommonValues& common, std::uint16_t type) {
  BitWriter w(v);
  write_entity_common(w, common);
  w.bd3({1, 2, 3});
  return w.finish_record(type);
}

// The default type 80 falls outside every entity and table-record range, so these records take the
// object path.
WrittenRecord placeholder_record(DwgVersion v, Handle handle, const ObjectCommon& common = {},
                                 std::uint16_t type = 80) {
  return testing_support::object_writer(v, handle, common).finish_record(type);
}

// The same type-600 record decodes as an object named after its DXF class while 600 is not an
// entity class. Once 600 is inserted, it decodes as an UnknownEntity carrying the class name, the
// type code and the common data.
TEST(DecodeRecordTest, ClassNumbersByTheEntityClassSet) {
  DecodeSetup setup(DwgVersion::AC1018);
  setup.classes.dxf_names.emplace(600, "MYENTITY");
  EntityCommonValues common;
  setup.add(0x40, 600, point_record(setup.version(), common, 600));
  {
    const ChunkDecodeResult as_object = setup.decode();
    EXPECT_TRUE(as_object.entities.empty());
    ASSERT_EQ(as_object.objects.size(), 1u);
    EXPECT_EQ(object_type_name(as_object.objects.begin()->second), "MYENTITY");
  }
  setup.entity_classes.insert(600);
  const ChunkDecodeResult as_entity = setup.decode();
  EXPECT_TRUE(as_entity.objects.empty());
  ASSERT_EQ(as_entity.entities.size(), 1u);
  const auto& unknown = as_entity.entities[0]->as<UnknownEntity>();
  EXPECT_EQ(unknown.class_name, "MYENTITY");
  EXPECT_EQ(unknown.type_code, 600);
  // "Walls" is expected from the default EntityCommonValues, since `common` was left unchanged.
  EXPECT_EQ(unknown.get_common().layer, "Walls");
}

// Types 48 and 71 are the two ends of the table-record range. Both are skipped without objects,
// entities, reactors or diagnostics.
TEST(DecodeRecordTest, TableRecordsStoreNothing) {
  DecodeSetup setup(DwgVersion::AC1015);
  setup.add(0x50, 48, placeholder_record(setup.version(), 0x50, {}, 48));
  setup.add(0x51, 71, placeholder_record(setup.version(), 0x51, {}, 71));
  const ChunkDecodeResult result = setup.decode();
  EXPECT_TRUE(result.objects.empty());
  EXPECT_TRUE(result.entities.empty());
  EXPECT_TRUE(result.object_reactors.empty());
  EXPECT_TRUE(result.diagnostics.empty());
}

TEST(DecodeRecordTest, ObjectSideMapsUseTheRecordsOwnHandle) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup(v);
    ObjectCommon full = owned_by(0x0C);
    full.eed = {RawEedBlock{0x12, {7, 8}}};
    full.reactors = {0x60, 0x61};
    full.xdictionary = 0x70;
    // The record's stated handle, 0x55, differs from its catalogue handle, 0x50, so the test can
    // tell which key each map uses.
    setup.add(0x50, 80, placeholder_record(v, 0x55, full));  // the record says 0x55, the catalogue 0x50
    setup.add(0x56, 80, placeholder_record(v, 0x56));
    const ChunkDecodeResult result = setup.decode();

    ASSERT_EQ(result.objects.size(), 2u);
    // The object itself and its owner are found under the catalogue handle.
    EXPECT_EQ(object_handle(result.objects.at(0x50)), 0x50u);
    EXPECT_EQ(object_owner_handle(result.objects.at(0x50)), 0x0Cu);
    EXPECT_EQ(result.object_extended_data.at(0x55), full.eed);
    EXPECT_EQ(result.object_xdictionaries.at(0x55), 0x70u);
    EXPECT_EQ(result.object_reactors.at(0x55), (std::vector<Handle>{0x60, 0x61}));
    // The second record carries no EED, reactors or xdictionary, so each side map keeps exactly
    // one entry.
    EXPECT_EQ(result.object_extended_data.size(), 1u);
    EXPECT_EQ(result.object_xdictionaries.size(), 1u);
    EXPECT_EQ(result.object_reactors.size(), 1u);
  }
}

// Objects are keyed by handle, so the second record at 0x50 (owner 2) replaces the first. Entities
// are appended, so both points stay.
TEST(DecodeRecordTest, DuplicateHandlesInAChunk) {
  DecodeSetup setup(DwgVersion::AC1024);
  setup.add(0x50, 80, placeholder_record(setup.version(), 0x50, owned_by(1)));
  setup.add(0x50, 80, placeholder_record(setup.version(), 0x50, owned_by(2)));
  EntityCommonValues common;
  setup.add(0x40, 27, point_record(setup.version(), common, 27));
  setup.add(0x40, 27, point_record(setup.version(), common, 27));
  const ChunkDecodeResult result = setup.decode();
  ASSERT_EQ(result.objects.size(), 1u);
  EXPECT_EQ(object_owner_handle(result.objects.at(0x50)), 2u);
  EXPECT_EQ(result.entities.size(), 2u);
}

TEST(DecodeChunkTest, RecordThatCannotBeOpened) {
  DecodeSetup setup(DwgVersion::AC1018);
  setup.add(0x50, 80, placeholder_record(setup.version(), 0x50));
  // Offset 100000 lies past the written data, so this record cannot be opened. The records on
  // either side must still decode, giving 2 objects.
  setup.add_item(RecordWorkItem{0x2A, 100000, 600, 0xFFE4});
  setup.add(0x51, 80, placeholder_record(setup.version(), 0x51));
  const ChunkDecodeResult result = setup.decode();
  EXPECT_EQ(result.objects.size(), 2u);
  ASSERT_EQ(result.diagnostics.size(), 1u);
  const RecordDiagnostic& d = result.diagnostics[0];
  EXPECT_EQ(d.code, kRecordReadFailed);
  EXPECT_EQ(d.handle, 0x2Au);
  EXPECT_EQ(d.offset, 100000);
  EXPECT_EQ(d.type_code, 0xFFE4);
  // Type code 0xFFE4 is printed as the signed value -28.
  EXPECT_EQ(d.message.rfind("Could not read record at handle 0x2A, type_code=-28: ", 0), 0u) << d.message;
  EXPECT_NE(d.message.find("Object offset 100000 out of range"), std::string::npos) << d.message;
}

// A decoder that stores side-map entries and then fails, for handles 0x61 (an exception) and 0x62
// (out of memory); every other record decodes normally.
void failing_decoder(const DecodeContext& context, Handle handle, std::uint16_t raw_type, std::uint16_t type_code,
                     RecordStreams streams, ChunkDecodeResult& result) {
  // Storing an entry before throwing shows that the chunk decoder keeps partial side-map writes
  // from a record that fails.
  if (handle == 0x61) {
    result.object_xdictionaries.emplace(0x61, 0x99);
    throw std::out_of_range("index");
  }
  // bad_alloc is thrown too, so recovery has to cover more than std::out_of_range.
  if (handle == 0x62) throw std::bad_alloc();
  decode_record(context, handle, raw_type, type_code, std::move(streams), result);
}

TEST(DecodeChunkTest, RecordThatThrowsIsReportedAndTheChunkGoesOn) {
  DecodeSetup setup(DwgVersion::AC1015);
  // 0x62 gets type 0xFFFF so its diagnostic shows the signed value -1.
  for (const Handle h : {0x60, 0x61, 0x62, 0x63}) setup.add(h, h == 0x62 ? 0xFFFF : 80, placeholder_record(setup.version(), h));
  const ChunkDecodeResult result = decode_record_chunk(setup.items(), setup.context(), failing_decoder);
  // Only the records decoded without a throw, 0x60 and 0x63, appear as objects.
  EXPECT_EQ(result.objects.size(), 2u);
  EXPECT_TRUE(result.objects.contains(0x60));
  EXPECT_TRUE(result.objects.contains(0x63));
  EXPECT_EQ(result.object_xdictionaries.at(0x61), 0x99u);  // kept
  ASSERT_EQ(result.diagnostics.size(), 2u);
  // Both throw kinds end in the same panic diagnostic, one per record and in record order.
  EXPECT_EQ(result.diagnostics[0].code, kRecordDecodePanicked);
  EXPECT_EQ(result.diagnostics[0].message, "Skipped corrupt record at handle 0x61, type_code=80 (panic recovered)");
  EXPECT_EQ(result.diagnostics[1].message, "Skipped corrupt record at handle 0x62, type_code=-1 (panic recovered)");
}

TEST(DecodeChunkTest, ChunksAreFixedWhateverTheThreadCount) {
  DecodeSetup setup(DwgVersion::AC1024);
  // The 1025 records split as 512, 512 and 1 across three chunks, which requires kDecodeChunkSize
  // to be 512.
  for (Handle h = 0x100; h < 0x100 + 1025; ++h) {
    EntityCommonValues common;
    common.handle = h;
    setup.add(h, 27, point_record(setup.version(), common, 27));
  }
  std::vector<std::vector<Handle>> runs;
  // The same items are decoded with 1 and with 4 threads, and the handle sequences are compared.
  for (const std::size_t threads : {1u, 4u}) {
    parallel::set_thread_count_override(threads);
    const std::vector<ChunkDecodeResult> results = decode_record_chunks(setup.items(), kDecodeChunkSize, setup.context());
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].entities.size(), 512u);
    EXPECT_EQ(results[1].entities.size(), 512u);
    EXPECT_EQ(results[2].entities.size(), 1u);
    std::vector<Handle> handles;
    for (const ChunkDecodeResult& r : results) {
      for (const SharedEntity& e : r.entities) handles.push_back(e->get_handle());
    }
    runs.push_back(handles);
  }
  // Resets the override so later tests do not run with the 4-thread setting.
  parallel::set_thread_count_override(0);
  ASSERT_EQ(runs[0].size(), 1025u);
  EXPECT_EQ(runs[0], runs[1]);
  // Sorted handles show that concatenating the chunks in order keeps the input order.
  EXPECT_TRUE(std::is_sorted(runs[0].begin(), runs[0].end()));
}

}  // namespace
}  // namespace quillmar
