/*
 * Tests read_object_common_data on records built with BitWriter for each layout from AC1012 to
 * AC1032, each opened at offset 0 through ObjectSectionReader. Most cases build one standard
 * record whose common data is followed by a known BD, text and handle. Reading those afterwards
 * shows that the main and handle readers were left in the right place. Other cases vary the
 * extension-dictionary flag, the reactor cap and the EED sizes, and feed truncated or hostile
 * records to check that every read stays bounded and that misread fields come out as zeros.
 */
#include "io/dwg/dwg_document_builder/object_common_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bit_writer.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_header.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::WrittenRecord;

const DwgVersion kVersions[] = {DwgVersion::AC1012, DwgVersion::AC1014, DwgVersion::AC1015, DwgVersion::AC1018,
                                DwgVersion::AC1021, DwgVersion::AC1024, DwgVersion::AC1027, DwgVersion::AC1032};

// Every version in kVersions maps to a stream kind, which this unwraps.
StreamReaderKind kind_of(DwgVersion v) { return stream_reader_kind_for_version(v).value(); }

// Each test record sits alone at the start of its section, so it opens at offset 0; open_record
// does not consult the empty object map.
RecordStreams open(const std::vector<std::uint8_t>& section, DwgVersion v) {
  const auto reader = ObjectSectionReader::create(section, v, {}, TextEncoding::Windows1252).value();
  return reader.open_record(0).value();
}

// The parts of the common object data that differ between the test records.
struct CommonParts {
  // With 2, both reactor handles are written; any other count writes none, so the stated count and
  // the handle stream can disagree.
  std::int32_t reactor_count = 2;
  // Written as a flag bit only from AC1018 on, but when true no xdictionary handle is written in
  // any version.
  bool no_xdictionary = false;
  std::uint64_t xdictionary = 0x60;
};

// Own handle 0x2A with two EED blocks, owner 0x1F, reactors own+1 and 0x50, the extension
// dictionary, then a BD 12.5, a text and a handle of the type-specific data.
BitWriter standard_object(DwgVersion v, const CommonParts& parts = {}) {
  BitWriter w(v);
  // Own handle 0x2A; the relative reactor handle below resolves to 0x2A + 1 = 0x2B.
  w.h(0, 0x2A);
  w.bs(3).h(5, 0x12).raw_bytes(std::vector<std::uint8_t>{1, 2, 3});
  // Code 6 with offset 0 is expected back as application handle 1 (0 + 1), as checked in the first
  // test.
  w.bs(2).h(6, 0).raw_bytes(std::vector<std::uint8_t>{9, 8});  // relative to 0, not to 0x2A
  // A size of 0 ends the EED list.
  w.bs(0);
  // For AC1012 and AC1014 the RL giving the handle-stream start follows the EED; AC1015 and AC1018
  // carry it after the type, where open_record reads it.
  if (v <= DwgVersion::AC1014) w.handle_stream_start_rl();
  w.bl(parts.reactor_count);
  if (v >= DwgVersion::AC1018) w.b(parts.no_xdictionary);
  if (v >= DwgVersion::AC1027) w.b(true);  // data-storage flag
  w.bd(12.5).text("name");
  w.handle(4, 0x1F);
  // The first reactor is relative (code 6, offset 0 gives own + 1); the second is absolute.
  if (parts.reactor_count >= 2) w.handle(6, 0).handle(3, 0x50);
  if (!parts.no_xdictionary) w.handle(3, parts.xdictionary);
  // Type-specific handle: reading it after the common data shows the handle reader stopped right
  // after the xdictionary.
  w.handle(5, 0x70);
  return w;
}

TEST(ObjectCommonDataTest, ReadsTheCommonDataOfEveryLayout) {
  for (const DwgVersion v : kVersions) {
    SCOPED_TRACE(version_name(v));
    // finish_record(42) writes type code 42, which is passed again so the header reports it.
    RecordStreams s = open(standard_object(v).finish_record(42).bytes, v);
    const ObjectCommonData common = read_object_common_data(kind_of(v), v, s, 42);
    EXPECT_EQ(common.header.handle, 0x2Au);
    EXPECT_EQ(common.header.type_code, 42);
    EXPECT_EQ(s.own_handle, 0x2Au);
    ASSERT_EQ(common.header.eed.size(), 2u);
    EXPECT_EQ(common.header.eed[0], (RawEedBlock{0x12, {1, 2, 3}}));
    EXPECT_EQ(common.header.eed[1], (RawEedBlock{1, {9, 8}}));
    EXPECT_EQ(common.owner_handle, 0x1Fu);
    EXPECT_EQ(common.reactors, (std::vector<Handle>{0x2B, 0x50}));
    EXPECT_EQ(common.xdictionary, Handle{0x60});
    // The streams stand on the first type-specific field and handle.
    EXPECT_EQ(s.main.read_bit_double(), 12.5);
    EXPECT_EQ(s.read_text(), "name");
    EXPECT_EQ(s.read_handle_reference(), 0x70u);
  }
}

// For AC1012 and AC1014, open_record leaves the handle reader at bit 0; reading the common data
// moves both the handle-stream start and data_end to the RL read after the EED.
TEST(ObjectCommonDataTest, OldRecordsPlaceTheHandleStreamAfterTheExtendedData) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1014}) {
    const WrittenRecord record = standard_object(v).finish_record(42);
    RecordStreams s = open(record.bytes, v);
    EXPECT_EQ(s.handles->bit_position(), 0);
    read_object_common_data(kind_of(v), v, s, 42);
    EXPECT_EQ(s.handle_stream_start, record.handle_stream_start);
    EXPECT_EQ(s.data_end, record.handle_stream_start);
  }
}

TEST(ObjectCommonDataTest, ExtensionDictionaryPresence) {
  struct Case {
    DwgVersion version;
    CommonParts parts;
    std::optional<Handle> expected;
  };
  const Case cases[] = {
      {DwgVersion::AC1014, {2, false, 0}, std::nullopt},   // handle 0: absent
      {DwgVersion::AC1015, {2, false, 0}, std::nullopt},
      {DwgVersion::AC1018, {2, false, 0}, Handle{0}},      // flag 0: present, even as 0
      {DwgVersion::AC1024, {2, false, 0}, Handle{0}},
      {DwgVersion::AC1018, {2, true, 0}, std::nullopt},    // flag 1: no handle read
      {DwgVersion::AC1032, {2, true, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(version_name(c.version));
    RecordStreams s = open(standard_object(c.version, c.parts).finish_record(1).bytes, c.version);
    const ObjectCommonData common = read_object_common_data(kind_of(c.version), c.version, s, 1);
    EXPECT_EQ(common.xdictionary, c.expected);
    // Whether or not a handle was read, the type-specific field and handle that follow must still
    // be found.
    EXPECT_EQ(s.main.read_bit_double(), 12.5);
    EXPECT_EQ(s.read_handle_reference(), 0x70u);
  }
}

TEST(ObjectCommonDataTest, ReactorsAreCutAtTheCap) {
  BitWriter w(DwgVersion::AC1018);
  // A BL of kMaxReactors + 1 = 100001 reactors, with the no-xdictionary flag set so nothing else
  // sits between the reactors and the owner-free tail.
  w.h(0, 5).bs(0).bl(kMaxReactors + 1).b(true);
  w.handle(4, 1);
  for (int i = 0; i < kMaxReactors; ++i) w.handle(3, 0x100);
  w.handle(3, 0x999);  // the 100001st, left unread
  RecordStreams s = open(w.finish_record(1).bytes, DwgVersion::AC1018);
  const ObjectCommonData common = read_object_common_data(StreamReaderKind::AC18, DwgVersion::AC1018, s, 1);
  EXPECT_EQ(common.reactors.size(), static_cast<std::size_t>(kMaxReactors));
  // The next handle read is the 100001st reactor, so the reader stops at the cap instead of
  // skipping the surplus.
  EXPECT_EQ(s.read_handle_reference(), 0x999u);
}

TEST(ObjectCommonDataTest, ExtendedDataSizes) {
  BitWriter w(DwgVersion::AC1015);
  w.h(0, 7);
  // A size of 256 does not fit in one byte and must still come through whole.
  w.bs(256).h(5, 0x11).raw_bytes(std::vector<std::uint8_t>(256, 0xAB));
  w.bs(0x8000).bl(77);  // a negative size ends the list like 0
  RecordStreams s = open(w.finish_record(1).bytes, DwgVersion::AC1015);
  // Only the header is read here, so main should stand right after the EED list, on the BL 77.
  const RecordHeader header = read_record_header(StreamReaderKind::AC15, s, 1);
  ASSERT_EQ(header.eed.size(), 1u);
  EXPECT_EQ(header.eed[0].application_handle, 0x11u);
  EXPECT_EQ(header.eed[0].bytes, std::vector<std::uint8_t>(256, 0xAB));
  EXPECT_EQ(s.main.read_bit_long(), 77);
}

// Truncated and hostile records read as zeros; nothing crashes or allocates without bound.
TEST(ObjectCommonDataTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kVersions) {
    const WrittenRecord record = standard_object(v).finish_record(42);
    for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " body cut to " << cut);
      // The section is rebuilt by hand so that its size MS states the cut length and open_record
      // accepts the shortened body.
      std::vector<std::uint8_t> section = BitWriter::modular_short(cut);
      if (v >= DwgVersion::AC1024) {
        // For AC1024 and later, the handle-stream bit count is capped at the cut body's bits, so
        // the stated handle stream never exceeds the body.
        const auto mc = BitWriter::modular_char(std::min<std::uint64_t>(record.handle_stream_bits, cut * 8));
        section.insert(section.end(), mc.begin(), mc.end());
      }
      section.insert(section.end(), record.body.begin(), record.body.begin() + static_cast<std::ptrdiff_t>(cut));
      RecordStreams s = open(section, v);
      const ObjectCommonData common = read_object_common_data(kind_of(v), v, s, 42);
      // No read may produce more reactors or EED blocks than the full record held.
      EXPECT_LE(common.reactors.size(), 2u);
      EXPECT_LE(common.header.eed.size(), 2u);
      if (cut == 0) {
        EXPECT_EQ(common.header.handle, 0u);
        EXPECT_TRUE(common.header.eed.empty());
        EXPECT_EQ(common.owner_handle, 0u);
        EXPECT_TRUE(common.reactors.empty());
      }
      // Reads past the end of the cut body must still return.
      s.main.read_bit_double();
      s.read_text();
      s.read_handle_reference();
    }
  }
}

TEST(ObjectCommonDataTest, HostileRecords) {
  struct Case {
    const char* name;
    DwgVersion version;
    BitWriter writer;
    std::size_t reactors;  // kAnyCount: whatever the misread bits give, within the cap
    std::size_t eed_blocks;
    std::size_t eed_bytes;
  };
  // Sentinel for the handle-counter case, where misread bits give an unpredictable reactor count
  // that only the cap bounds.
  constexpr std::size_t kAnyCount = ~std::size_t{0};
  auto with = [](DwgVersion v, auto&& build) {
    BitWriter w(v);
    build(w);
    return w;
  };
  const Case cases[] = {
      // A count the handle stream cannot hold stops where the stream ends.
      {"reactor count 2^31 - 1 with no handles", DwgVersion::AC1018,
       with(DwgVersion::AC1018, [](BitWriter& w) { w.h(0, 5).bs(0).bl(0x7FFFFFFF); }), 0, 0, 0},
      {"reactor count -2^31", DwgVersion::AC1024,
       with(DwgVersion::AC1024, [](BitWriter& w) { w.h(0, 5).bs(0).bb(0).rl(0x80000000u); }), 0, 0, 0},
      {"EED block longer than the record", DwgVersion::AC1015,
       with(DwgVersion::AC1015, [](BitWriter& w) { w.h(0, 5).bs(0x7FFF).h(5, 1).rc(1); }), 0, 1, 0x7FFF},
      {"handle counter above 8", DwgVersion::AC1021,
       with(DwgVersion::AC1021, [](BitWriter& w) { w.h_counter(0, 15, 0x1234).bs(0); }), kAnyCount, 0, 0},
      {"R13 handle-stream start before the record", DwgVersion::AC1012,
       with(DwgVersion::AC1012, [](BitWriter& w) { w.h(0, 5).bs(0).rl(0x80000000u).bl(3); }), 0, 0, 0},
      {"R13 handle-stream start past the record", DwgVersion::AC1012,
       with(DwgVersion::AC1012, [](BitWriter& w) { w.h(0, 5).bs(0).rl(0x7FFFFFFFu).bl(3); }), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordStreams s = open(c.writer.finish_record(1).bytes, c.version);
    const ObjectCommonData common = read_object_common_data(kind_of(c.version), c.version, s, 1);
    if (c.reactors == kAnyCount) {
      EXPECT_LE(common.reactors.size(), static_cast<std::size_t>(kMaxReactors));
    } else {
      EXPECT_EQ(common.reactors.size(), c.reactors);
    }
    // Every reactor read from a handle stream that has run out comes back as 0.
    EXPECT_TRUE(std::all_of(common.reactors.begin(), common.reactors.end(), [](Handle h) { return h == 0; }));
    EXPECT_EQ(common.owner_handle, 0u);
    ASSERT_EQ(common.header.eed.size(), c.eed_blocks);
    if (c.eed_blocks != 0) {
      EXPECT_EQ(common.header.eed[0].bytes.size(), c.eed_bytes);
    }
    // Whatever start a record states, the handle-stream start ends up at or below the body's bit
    // length.
    EXPECT_LE(s.handle_stream_start, s.main.bit_length());
  }
}

}  // namespace
}  // namespace quillmar
