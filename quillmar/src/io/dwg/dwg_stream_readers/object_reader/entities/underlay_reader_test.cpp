/*
 * Writes underlay records through the shared body writer for every version and each underlay kind,
 * then checks that every value comes back. Cases include the flag masking, odd clip counts, a
 * definition handle of 0 and records cut short.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/underlay_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "layout_entity_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::open_entity_record;

using Points = std::vector<Vector2D>;

// When given, `clip_count` goes to the writer together with the points, which lets a case store a
// count that differs from them.
BitWriter write_underlay(DwgVersion v, std::uint8_t flags, const Points& clip,
                         std::optional<std::int32_t> clip_count = std::nullopt, Handle definition = 0x90) {
  BitWriter w = entity_writer(v);
  testing_support::write_underlay_body(w, {flags, clip, clip_count, definition});
  return w;
}

TEST(UnderlayReaderTest, RecordsOfEveryVersion) {
  const Points square = {{0, 0}, {8.5, 0}, {8.5, 11}, {0, 11}};
  struct Case {
    std::string name;
    std::uint8_t flags;
    Points written;
    std::optional<std::int32_t> count;
    Handle definition;
    std::uint8_t stored_flags;
    bool flag_16;
    Points read;
  };
  // 0xFF keeps only 0x1F and also sets flag_16, and 0x10 shows bit 4 both ways. A count of -3 and
  // a definition of 0 both read as nothing.
  const Case cases[] = {
      {"a clipped sheet", 0x02, square, std::nullopt, 0x90, 0x02, false, square},
      {"flags 0xFF", 0xFF, square, std::nullopt, 0x90, 0x1F, true, square},
      {"flags 0x10", 0x10, {}, std::nullopt, 0x90, 0x10, true, {}},
      {"a clip count of -3", 0x02, {}, -3, 0x90, 0x02, false, {}},
      {"no definition", 0x02, {}, std::nullopt, 0, 0x02, false, {}},
  };
  for (const DwgVersion v : kAllDwgVersions) {
    for (const UnderlayKind kind : {UnderlayKind::Pdf, UnderlayKind::Dwf, UnderlayKind::Dgn}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
        RecordStreams s = open_entity_record(write_underlay(v, c.flags, c.written, c.count, c.definition).finish_record(0x1F5), v);
        const Underlay u = read_underlay(s, kind);
        EXPECT_EQ(u.kind, kind);
        EXPECT_EQ(u.normal, (Vector3D{0, 0, 1}));
        EXPECT_EQ(u.insertion_point, (Vector3D{10, 20, 0}));
        EXPECT_EQ(u.rotation, 0.5);
        EXPECT_EQ(u.scale, (Vector3D{2, 2, 1}));
        EXPECT_EQ(u.flags, c.stored_flags);
        EXPECT_EQ(u.flag_16, c.flag_16);
        EXPECT_EQ(u.contrast, 80);
        EXPECT_EQ(u.fade, 25);
        EXPECT_EQ(u.definition_handle, c.definition);
        EXPECT_EQ(u.clip_boundary, c.read);
      }
    }
  }
}

TEST(UnderlayReaderTest, ClipCountBeyondAShortRecord) {
  const DwgVersion v = DwgVersion::AC1024;
  const testing_support::WrittenRecord record = write_underlay(v, 2, {{1, 2}}, 100000).finish_record(0x1F5);
  RecordStreams s = open_entity_record(record, v);
  const Underlay u = read_underlay(s, UnderlayKind::Pdf);
  ASSERT_FALSE(u.clip_boundary.empty());
  EXPECT_EQ(u.clip_boundary[0], (Vector2D{1, 2}));
  // Each point is two raw doubles, or 128 bits, so a body of B bytes holds at most B*8/128 whole
  // points. Even with a count of 100000, the reader makes no more than that plus one.
  EXPECT_LE(u.clip_boundary.size(), record.body.size() * 8 / 128 + 1);
}

TEST(UnderlayReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const BitWriter w = write_underlay(v, 0xFF, {{0, 0}, {8.5, 11}});
    testing_support::for_each_cut(w.finish_record(0x1F5), v, [&](RecordStreams& s, std::size_t cut) {
      const Underlay u = read_underlay(s, UnderlayKind::Dgn);
      // Whatever the cut, there are at most the two written points and no flag bit above 0x1F.
      EXPECT_LE(u.clip_boundary.size(), 2u);
      EXPECT_EQ(u.flags & ~0x1F, 0);
      if (cut == 0) {
        EXPECT_EQ(u.scale, (Vector3D{}));
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
