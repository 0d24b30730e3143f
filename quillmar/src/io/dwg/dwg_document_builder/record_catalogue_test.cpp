/*
 * Tests catalog_record and catalog_records on object sections built in memory. raw_record writes a
 * body behind its modular-short size, plus one zero byte from AC1024 on. The section maps handles
 * to offsets, and the reader it gives is catalogued. The cases cover each type coding before and
 * after AC1024, the class-type map, every failure kind, a record running past the section, and
 * equal results and order under one and four threads.
 */
#include "io/dwg/dwg_document_builder/record_catalogue.hpp"

#include <gtest/gtest.h>

#include "object_record.hpp"
#include "parallel/worker_pool.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::ObjectSection;

// A record of the given body bytes, with its size prefix (and R2010+ handle-stream size).
std::vector<std::uint8_t> raw_record(DwgVersion v, const std::vector<std::uint8_t>& body) {
  // The size comes first because catalog_record reads it before it reaches the type bits.
  std::vector<std::uint8_t> bytes = BitWriter::modular_short(body.size());
  // From AC1024 one more modular char follows the size; a zero byte fills it.
  if (v >= DwgVersion::AC1024) bytes.push_back(0);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

TEST(RecordCatalogue, ReadsTypesOfEveryCoding) {
  struct Case {
    DwgVersion version;
    std::vector<std::uint8_t> body;
    std::uint16_t type;
  };
  // The top two bits of the first body byte are the prefix, and the type bits follow. For example,
  // 0x4D then 0x00 is prefix 01 followed by 00110100, which is 0x34. For AC1024, 0x44 then 0x00 is
  // prefix 01 and byte 0x10, and 0x10 + 0x1F0 = 0x200.
  const Case cases[] = {
      {DwgVersion::AC1015, {0x4D, 0x00}, 0x34},        // BS 01: one byte
      {DwgVersion::AC1015, {0x80}, 0},                 // BS 10
      {DwgVersion::AC1015, {0xC0}, 256},               // BS 11
      {DwgVersion::AC1018, {0x00, 0x80, 0x40}, 0x102}, // BS 00: low byte, high byte
      {DwgVersion::AC1024, {0x44, 0x00}, 0x200},       // OT 01: byte + 0x1F0
      {DwgVersion::AC1024, {0x0C, 0x40}, 0x31},        // OT 00: one byte
      {DwgVersion::AC1032, {0x80, 0x00, 0x80}, 0x200}, // OT 10: low byte, high byte
      {DwgVersion::AC1015, {0x40}, 0},                 // missing bits read as 0
  };
  for (const Case& c : cases) {
    ObjectSection section(c.version);
    section.append_bytes(raw_record(c.version, c.body));
    section.map(0x20, 0);
    const ObjectSectionReader reader = section.reader();
    const CatalogEntry entry = catalog_record(0x20, reader, {});
    ASSERT_TRUE(std::holds_alternative<RecordWorkItem>(entry)) << c.type;
    // With an empty class map the type code equals the raw type for these values.
    EXPECT_EQ(std::get<RecordWorkItem>(entry), (RecordWorkItem{0x20, 0, c.type, c.type}));
  }
}

TEST(RecordCatalogue, AppliesTheClassTypeMap) {
  ObjectSection section(DwgVersion::AC1024);
  section.append_bytes(raw_record(DwgVersion::AC1024, {0x44, 0x00}));  // type 0x200
  section.map(0x21, 0);
  // The work item keeps both the stored type 0x200 and the mapped code 0xFFFD.
  const CatalogEntry entry = catalog_record(0x21, section.reader(), ClassTypeMap{{0x200, 0xFFFD}});
  EXPECT_EQ(std::get<RecordWorkItem>(entry), (RecordWorkItem{0x21, 0, 0x200, 0xFFFD}));
}

TEST(RecordCatalogue, Failures) {
  ObjectSection section(DwgVersion::AC1018);
  section.append_bytes(raw_record(DwgVersion::AC1018, {0x4D, 0x00}));
  section.append_bytes({0x00, 0x00});  // size 0 at offset 4
  section.append_bytes({0x05});        // a size whose second byte is missing, at offset 6
  const auto length = static_cast<std::int64_t>(section.bytes().size());
  // An offset of -5 fails as negative. Both length (just past the end) and length+100 are
  // unreadable. 0x1F is never mapped, so it has no offset.
  section.map(0x30, -5);
  section.map(0x31, length);
  section.map(0x32, length + 100);
  section.map(0x33, 4);
  // A size cut off after one byte still ends as TypeUnreadable.
  section.map(0x34, 6);
  const ObjectSectionReader reader = section.reader();
  EXPECT_EQ(std::get<CatalogFailed>(catalog_record(0x1F, reader, {})),
            (CatalogFailed{0x1F, CatalogFailure::MissingOffset, 0}));
  EXPECT_EQ(std::get<CatalogFailed>(catalog_record(0x30, reader, {})),
            (CatalogFailed{0x30, CatalogFailure::NegativeOffset, -5}));
  EXPECT_EQ(std::get<CatalogFailed>(catalog_record(0x31, reader, {})),
            (CatalogFailed{0x31, CatalogFailure::TypeUnreadable, length}));
  EXPECT_EQ(std::get<CatalogFailed>(catalog_record(0x32, reader, {})).failure, CatalogFailure::TypeUnreadable);
  EXPECT_EQ(std::get<CatalogFailed>(catalog_record(0x33, reader, {})),
            (CatalogFailed{0x33, CatalogFailure::TypeUnreadable, 4}));
  EXPECT_EQ(std::get<CatalogFailed>(catalog_record(0x34, reader, {})).failure, CatalogFailure::TypeUnreadable);
}

TEST(RecordCatalogue, ARecordRunningPastTheSectionIsStillTyped) {
  ObjectSection section(DwgVersion::AC1015);
  // The size claims 500 bytes but only one follows. The bytes taken are clipped to the section, so
  // the type still reads.
  std::vector<std::uint8_t> bytes = BitWriter::modular_short(500);
  bytes.push_back(0x4D);  // type 0x34 in the one byte there is
  section.append_bytes(bytes);
  section.map(0x40, 0);
  EXPECT_EQ(std::get<RecordWorkItem>(catalog_record(0x40, section.reader(), {})).raw_type, 0x34);
}

TEST(RecordCatalogue, OrderAndResultsDoNotDependOnTheThreadCount) {
  ObjectSection section(DwgVersion::AC1018);
  std::vector<Handle> handles;
  // 5000 handles span several 1024-handle tasks. Multiples of 7 get negative offsets, other
  // multiples of 11 get no offset, and the rest get a record.
  for (Handle h = 1; h <= 5000; ++h) {
    if (h % 7 == 0) {
      section.map(h, -static_cast<std::int64_t>(h));
    } else if (h % 11 != 0) {  // every 11th has no offset
      // The body is 0x40 followed by h shifted left by 6. The prefix is 01, so the type is the top
      // two bits of the second byte: h mod 4 (h 5 gives 1).
      section.append_bytes(raw_record(DwgVersion::AC1018, {0x40, static_cast<std::uint8_t>(h << 6)}));
      // Each record is 4 bytes (2 size, 2 body), so its offset is the section length less 4.
      section.map(h, static_cast<std::int64_t>(section.bytes().size()) - 4);
    }
    handles.push_back(h);
  }
  const ObjectSectionReader reader = section.reader();
  parallel::set_thread_count_override(1);
  const std::vector<CatalogEntry> one = catalog_records(handles, reader, {});
  parallel::set_thread_count_override(4);
  const std::vector<CatalogEntry> four = catalog_records(handles, reader, {});
  parallel::set_thread_count_override(0);
  ASSERT_EQ(one.size(), handles.size());
  // Equal vectors mean both runs put the same entry at every position.
  EXPECT_EQ(one, four);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const Handle h = handles[i];
    const CatalogEntry& e = one[i];
    if (h % 7 == 0) {
      EXPECT_EQ(std::get<CatalogFailed>(e).failure, CatalogFailure::NegativeOffset);
    } else if (h % 11 == 0) {
      EXPECT_EQ(std::get<CatalogFailed>(e).failure, CatalogFailure::MissingOffset);
    } else {
      EXPECT_EQ(std::get<RecordWorkItem>(e).handle, h);
    }
  }
}

}  // namespace
}  // namespace quillmar
