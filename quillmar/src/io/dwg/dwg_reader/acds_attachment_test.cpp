// The AcDs attachment on hand-made data-storage sections: index records and their windows, the
// files before the first segment, the split in order, blob page headers, the blob index, and
// hostile index records that must not cost more than a pass over the section.

#include "io/dwg/dwg_reader/acds_attachment.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "byte_builder.hpp"
#include "modeler_record.hpp"
#include "entities/line.hpp"
#include "entities/modeler_geometry.hpp"
#include "sab_builder.hpp"
#include "util/siphash.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ByteBuilder;
using testing_support::SabBuilder;

// A SAB file with an "ASM BinaryFile" or "ACIS BinaryFile" signature, ending in the binary
// "End-of-ASM-data" marker, whose placement moves by (x, 0, 0).
Bytes sab_file(double x, bool asm_signature = true) {
  SabBuilder sab;
  sab.header(21800, asm_signature ? "ASM BinaryFile" : "ACIS BinaryFile");
  sab.record("body").attribute(-1).history(-1).pointer(-1).pointer(-1).pointer(-1).pointer(1).end_record();
  sab.record("transform").attribute(-1).history(-1).pointer(-1).position({1, 0, 0}).position({0, 1, 0});
  sab.position({0, 0, 1}).position({x, 0, 0}).real(1).end_record();
  sab.terminator(true);
  return sab.bytes();
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes junk(std::size_t n) { return Bytes(n, 0x5A); }

// A data segment: the marker, its size, the index records (handle, data offset) from 48 and
// the data after them.
Bytes segment(const std::vector<std::pair<Handle, std::uint32_t>>& entries, const Bytes& data) {
  ByteBuilder b;
  b.u8(0xAC).u8(0xD5).text("_data_");
  b.at(16).u64(48 + 20 * entries.size() + data.size());
  b.at(48);
  for (const auto& [handle, offset] : entries) b.u32(20).u32(0).u32(static_cast<std::uint32_t>(handle)).u32(0).u32(offset);
  b.bytes(data);
  return b.take();
}

using testing_support::add_entity_with_acds_flag;

Document drawing() {
  Document d;
  add_entity_with_acds_flag<Solid3D>(d, 0x40, 1);
  add_entity_with_acds_flag<Region>(d, 0x41, 1);
  add_entity_with_acds_flag<Line>(d, 0x22, 0);
  d.pending_acis_handles = {0x40, 0x41};
  return d;
}

const ModelerParts& parts(const Document& d, Handle h) { return *modeler_parts(*d.find_entity(h)); }

std::vector<std::string> texts(const NotificationCollector& notes) {
  std::vector<std::string> out;
  for (const Notification& n : notes.notifications()) out.push_back(n.text);
  return out;
}

TEST(AcDsAttachment, BlobsByIndexRecords) {
  const Bytes a = sab_file(5);
  const Bytes b = sab_file(7, false);
  const Bytes data = concat({junk(3), a, junk(4), b, junk(30)});
  const auto off_b = static_cast<std::uint32_t>(3 + a.size() + 4);
  const auto off_c = static_cast<std::uint32_t>(off_b + b.size() + 5);
  const Bytes section = concat({junk(10), segment({{0x40, 0}, {0x41, off_b}, {0x22, off_c}}, data)});
  Document d = drawing();
  NotificationCollector notes;
  EXPECT_EQ(attach_acds_section(d, section, notes), 2u);
  EXPECT_EQ(parts(d, 0x40).acis.sab_data, a);
  EXPECT_EQ(parts(d, 0x41).acis.sab_data, b);
  for (const Handle h : {0x40, 0x41}) {
    const AcisData& acis = parts(d, h).acis;
    EXPECT_TRUE(acis.is_binary);
    EXPECT_EQ(acis.format_version, 2);
    EXPECT_TRUE(acis.sat_text.empty());
  }
  // A zero point comes from the attached model.
  EXPECT_EQ(parts(d, 0x40).point, (Vector3D{5, 0, 0}));
  EXPECT_EQ(parts(d, 0x41).point, (Vector3D{7, 0, 0}));
  EXPECT_TRUE(d.pending_acis_handles.empty());
  ASSERT_EQ(d.acds_entries.size(), 2u);
  SipHasher13 hasher;
  hasher.write_u64(a.size());
  hasher.write(a);
  EXPECT_EQ(d.acds_entries[0].handle, 0x40u);
  EXPECT_EQ(d.acds_entries[0].length, a.size());
  EXPECT_EQ(d.acds_entries[0].digest, hasher.finish());
  ASSERT_TRUE(d.acds_section);
  EXPECT_EQ(*d.acds_section, section);
  EXPECT_EQ(texts(notes), std::vector<std::string>{"AcDs: attached 2 SAB blob(s) to modeler entities"});
}

TEST(AcDsAttachment, NothingFoundLeavesNoTrace) {
  for (const Bytes& section : {Bytes{}, junk(500), segment({{0x40, 0}, {0x41, 10}}, junk(100))}) {
    Document d = drawing();
    d.acds_entries = {{1, 2, 3}};
    NotificationCollector notes;
    EXPECT_EQ(attach_acds_section(d, section, notes), 0u);
    EXPECT_EQ(d.acds_entries.size(), 1u);
    EXPECT_FALSE(d.acds_section);
    EXPECT_TRUE(notes.notifications().empty());
    EXPECT_TRUE(parts(d, 0x40).acis.sab_data.empty());
  }
}

TEST(AcDsAttachment, WindowsOfTheIndexRecords) {
  const Bytes a = sab_file(1);
  // Two records pointing into one file: the first window ends where the second begins, so the
  // first file's end marker must lie before that point plus 20 bytes.
  const auto split = static_cast<std::uint32_t>(a.size() - 20);
  // (The blobs are views of the section, which must outlive them.)
  const Bytes shared = segment({{0x40, 0}, {0x41, split}}, a);
  const AcDsStorage one_file = parse_acds_storage(shared, {});
  ASSERT_EQ(one_file.size(), 1u);
  EXPECT_EQ(one_file[0].handle, 0x40u);
  EXPECT_EQ(Bytes(one_file[0].bytes.begin(), one_file[0].bytes.end()), a);
  const Bytes cut_short = segment({{0x40, 0}, {0x41, split - 1}}, a);
  const AcDsStorage too_early = parse_acds_storage(cut_short, {0x40, 0x41});
  EXPECT_TRUE(too_early.empty());

  // A window holding an "ACIS BinaryFile" and later an "ASM BinaryFile" header starts at the latter.
  const Bytes acis_then_asm = concat({Bytes{'A', 'C', 'I', 'S', ' '}, Bytes(a.begin() + 4, a.begin() + 14), junk(2), a});
  const Bytes two_headers = segment({{0x40, 0}, {0x41, 5000}}, acis_then_asm);
  const AcDsStorage asm_first = parse_acds_storage(two_headers, {});
  ASSERT_EQ(asm_first.size(), 1u);
  EXPECT_EQ(Bytes(asm_first[0].bytes.begin(), asm_first[0].bytes.end()), a);

  // A window of under 14 bytes, an empty one (a repeated offset), one that ends before it starts
  // (a falling offset) and one past the segment find nothing; the record after them does.
  const Bytes odd_section = segment({{0x40, 0}, {0x41, 10}, {0x42, 10}, {0x43, 5}, {0x44, 900000}}, concat({junk(10), a}));
  const AcDsStorage odd = parse_acds_storage(odd_section, {});
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].handle, 0x43u);
}

TEST(AcDsAttachment, SegmentsAndFilesBeforeThem) {
  const Bytes a = sab_file(1);
  const Bytes b = sab_file(2);
  // A segment with one record is passed over; the files are then split from the section and
  // given to the pending handles in order.
  {
    Document d = drawing();
    NotificationCollector notes;
    const Bytes section = concat({a, junk(7), b, segment({{0x40, 0}}, junk(40))});
    EXPECT_EQ(attach_acds_section(d, section, notes), 2u);
    EXPECT_EQ(parts(d, 0x40).acis.sab_data, a);
    EXPECT_EQ(parts(d, 0x41).acis.sab_data, b);
    EXPECT_TRUE(d.pending_acis_handles.empty());
  }
  // Wanted handles whose entries hold no file take the files before the first segment, but only
  // when the counts agree.
  for (const int files : {1, 2, 3}) {
    Bytes before;
    for (int k = 0; k < files; ++k) before = concat({before, junk(3), k == 0 ? a : b});
    const Bytes section = concat({before, segment({{0x40, 0}, {0x41, 20}, {0x22, 40}}, junk(60))});
    const AcDsStorage storage = parse_acds_storage(section, {0x40, 0x41});
    if (files == 2) {
      ASSERT_EQ(storage.size(), 2u);
      EXPECT_EQ(storage[0].handle, 0x40u);
      EXPECT_EQ(Bytes(storage[1].bytes.begin(), storage[1].bytes.end()), b);
    } else {
      EXPECT_TRUE(storage.empty()) << files;
    }
  }
}

TEST(AcDsAttachment, AttachingInOrder) {
  const Bytes a = sab_file(1);
  const Bytes b = sab_file(2);
  const Bytes c = sab_file(3);
  const Bytes section = concat({a, b, junk(5), c, junk(9)});
  const auto files = split_sab_files(section);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(Bytes(files[2].begin(), files[2].end()), c);
  // Pending handles take the files pairwise; a handle that names no entity stores nothing.
  Document pending = drawing();
  pending.pending_acis_handles = {0x41, 0x99};
  EXPECT_EQ(attach_sab_blobs_in_order(pending, files), 1u);
  EXPECT_EQ(parts(pending, 0x41).acis.sab_data, a);
  EXPECT_TRUE(pending.pending_acis_handles.empty());
  // Without pending handles every modeler entity in order takes the next file, whatever it holds.
  Document walk = drawing();
  walk.pending_acis_handles.clear();
  add_entity_with_acds_flag<Surface>(walk, 0x50, 0);
  add_entity_with_acds_flag<Body>(walk, 0x51, 0);
  EXPECT_EQ(attach_sab_blobs_in_order(walk, files), 3u);
  EXPECT_EQ(parts(walk, 0x40).acis.sab_data, a);
  EXPECT_EQ(parts(walk, 0x41).acis.sab_data, b);
  EXPECT_EQ(parts(walk, 0x50).acis.sab_data, c);
  EXPECT_EQ(parts(walk, 0x50).point, (Vector3D{}));  // surfaces get the bytes only
  EXPECT_TRUE(parts(walk, 0x51).acis.sab_data.empty());
  // A file without an end marker before the next header ends the split.
  const Bytes unended = concat({Bytes(a.begin(), a.end() - 1), b});
  EXPECT_EQ(split_sab_files(unended).size(), 0u);
}

TEST(AcDsAttachment, BlobIndexAndRepeatedHandles) {
  const Bytes a = sab_file(1);
  const Bytes b = sab_file(2);
  Document d = drawing();
  // A modeler entity whose SAB data came from its own record is listed too.
  Body body;
  body.get_common_mut().handle = 0x30;
  body.acis.sab_data = {1, 2, 3};
  body.acis.is_binary = true;
  d.add_entity(make_shared_entity(body));
  // Two blobs for one handle: the second replaces the first, both count.
  const Bytes section = segment({{0x41, 0}, {0x41, static_cast<std::uint32_t>(a.size())}, {0x22, 9999}}, concat({a, b}));
  NotificationCollector notes;
  EXPECT_EQ(attach_acds_section(d, section, notes), 2u);
  EXPECT_EQ(parts(d, 0x41).acis.sab_data, b);
  ASSERT_EQ(d.acds_entries.size(), 2u);
  EXPECT_EQ(d.acds_entries[0].handle, 0x30u);
  EXPECT_EQ(d.acds_entries[0].length, 3u);
  EXPECT_EQ(d.acds_entries[1].handle, 0x41u);
}

TEST(AcDsAttachment, StoredBytes) {
  const Bytes a = sab_file(4);
  // Blob page headers are cut out; a look-alike whose field at 12 is not 1 stays.
  ByteBuilder page;
  page.u8(0xAC).u8(0xD5).text("blob01").at(12).u32(1).u64(48).at(40).u64(0x5555555555555555ULL).at(79).u8(0);
  Bytes fake = page.data();
  fake[12] = 2;
  const std::size_t half = a.size() / 2;
  const Bytes paged = concat({Bytes(a.begin(), a.begin() + half), page.data(), Bytes(a.begin() + half, a.end()), page.data()});
  AcisData acis;
  acis.sat_text = "old";
  strip_blob_page_headers(acis, paged);
  EXPECT_EQ(acis.sab_data, a);
  EXPECT_TRUE(acis.sat_text.empty());
  const Bytes kept = concat({a, fake});
  strip_blob_page_headers(acis, kept);
  EXPECT_EQ(acis.sab_data, kept);

  Solid3D zero;
  EXPECT_TRUE(store_sab_data(zero, a));
  EXPECT_EQ(zero.point, (Vector3D{4, 0, 0}));
  Solid3D placed;
  placed.point = {1, 0, 0};
  EXPECT_TRUE(store_sab_data(placed, a));
  EXPECT_EQ(placed.point, (Vector3D{1, 0, 0}));
  Line line;
  EXPECT_FALSE(store_sab_data(line, a));

  const Bytes end = {0x0E, 0x03, 'E', 'n', 'd', 0x0E, 0x02, 'o', 'f', 0x0E, 0x03, 'A', 'S', 'M', 0x0D, 0x04, 'd', 'a', 't', 'a'};
  const std::string text_end = "End-of-ACIS-data";
  const Bytes both = concat({junk(5), Bytes(text_end.begin(), text_end.end()), end});
  EXPECT_EQ(find_sab_file_end(both, 0, both.size()), (SabFileEnd{5, 16}));
  EXPECT_EQ(find_sab_file_end(both, 6, both.size()), (SabFileEnd{21, 20}));
  EXPECT_EQ(find_sab_file_end(both, 6, both.size() - 1), std::nullopt);
  EXPECT_EQ(find_sab_file_end(both, 0, 20), std::nullopt);
}

// Index records that repeat or fall back, and segment markers inside index records, would make
// every window or record list cover the section again; the attachment still makes one pass.
TEST(AcDsAttachment, HostileIndexRecordsStayLinear) {
  const Bytes a = sab_file(1);
  const Bytes big = concat({junk(3'000'000), a});
  const auto whole = static_cast<std::uint32_t>(big.size());
  std::vector<std::pair<Handle, std::uint32_t>> entries;
  for (std::uint32_t k = 0; k < 60'000; ++k) entries.emplace_back(0x40 + k % 2, k % 2 == 0 ? 0 : whole);
  const Bytes repeated = segment(entries, big);
  // Each index record holds a segment marker in its unread bytes, whose own index records
  // would run over all the following ones.
  ByteBuilder nested;
  nested.u8(0xAC).u8(0xD5).text("_data_").at(16).u64(1 << 20).at(48);
  for (int k = 0; k < 60'000; ++k) nested.u32(20).u8(0xAC).u8(0xD5).text("_data_").u32(20).u32(0);
  nested.bytes(big);
  for (const Bytes* section : {&repeated, &nested.data()}) {
    Document d = drawing();
    NotificationCollector notes;
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t stored = attach_acds_section(d, *section, notes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
    EXPECT_LE(stored, 2u);
    std::uint64_t total = 0;
    for (const AcdsEntry& e : d.acds_entries) total += e.length;
    EXPECT_LE(total, section->size());
  }
}

}  // namespace
}  // namespace quillmar
