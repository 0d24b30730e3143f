/*
 * Tests the OLE frame readers end to end. Each test encodes an OLEFRAME or OLE2FRAME record with
 * BitWriter for a given version, decodes it alone through DecodeSetup, and checks the resulting
 * entity. The checks cover version-gated fields, the mapping of the stored type, and the sorting
 * of the leading bytes into a parsed header, an unparsed header or the compound file. They also
 * cover stored byte counts that run past the record.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/ole_frame_readers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "compound_file_builder.hpp"
#include "decode_records.hpp"
#include "entities/extended_entity.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::Bytes;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;

// AC1014 is the one version below the AC1015 gate for the mode and the trailing byte; the other
// three exercise the gated fields.
const std::vector<DwgVersion> kVersions = {DwgVersion::AC1014, DwgVersion::AC1015, DwgVersion::AC1024,
                                           DwgVersion::AC1032};

// The data starts right at the compound file's signature, so it has no leading bytes.
Bytes compound_file() {
  testing_support::CompoundFileBuilder b;
  b.add_stream(testing_support::kRootEntry, "CONTENTS", Bytes(300, 0x5A));
  return b.build().bytes;
}

// The 98-byte block in front of the compound file: a word and four corners.
Bytes frame_header(std::int16_t word, const std::array<Vector3D, 4>& corners) {
  // The word is written little-endian, then each corner's x, y and z as little-endian bit
  // patterns: 2 + 4 * 3 * 8 = 98 bytes, matching kOleFrameHeaderSize.
  Bytes b = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(static_cast<std::uint16_t>(word) >> 8)};
  for (const Vector3D& p : corners) {
    for (const double v : {p.x, p.y, p.z}) {
      const auto bits = std::bit_cast<std::uint64_t>(v);
      for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
  }
  return b;
}

// Upper-left (0,10), upper-right (20,10), lower-right (20,0) and lower-left (0,0) give the equal-y
// and equal-x pairs that header_corners requires.
const std::array<Vector3D, 4> kRectangle = {Vector3D{0, 10, 0}, Vector3D{20, 10, 0}, Vector3D{20, 0, 0},
                                            Vector3D{0, 0, 0}};

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// An OLE2FRAME (74) or OLEFRAME (43) record of the version, decoded alone. `length` is the
// stored byte count when not the data's size.
ChunkDecodeResult decode_frame(DwgVersion v, std::uint16_t type_code, std::uint16_t first, std::uint16_t mode,
                               const Bytes& data, std::optional<std::int32_t> length = std::nullopt) {
  // The tests below expect the layer "Walls" and the handle 0x40 to come from these common values.
  EntityCommonValues common;
  BitWriter w(v);
  testing_support::write_entity_common(w, common);
  w.bs(first);
  // As in the reader, the mode is written only from AC1015 on.
  if (v >= DwgVersion::AC1015) w.bs(mode);
  // The count defaults to the data size; passing length lets the stored count disagree with the
  // bytes actually written.
  w.bl(length.value_or(static_cast<std::int32_t>(data.size()))).raw_bytes(data);
  // Only an OLE2FRAME from AC1015 on gets the trailing RC, written as 0xA5 so it can be told apart
  // from the default of 0.
  if (type_code == 74 && v >= DwgVersion::AC1015) w.rc(0xA5);
  DecodeSetup setup(v);
  setup.add(common.handle, type_code, w.finish_record(type_code));
  ChunkDecodeResult result = setup.decode();
  // Any diagnostic fails the test, including those for the over-long and negative counts.
  EXPECT_TRUE(result.diagnostics.empty());
  return result;
}

const Ole2Frame& only_frame(const ChunkDecodeResult& r) {
  // An ASSERT cannot end a function that returns a reference, so a throw ends the test instead.
  if (r.entities.size() != 1) throw std::runtime_error("no single entity");
  return r.entities[0]->as<Ole2Frame>();
}

TEST(Ole2FrameRecord, ValuesOfEveryVersion) {
  for (const DwgVersion v : kVersions) {
    SCOPED_TRACE(version_name(v));
    const bool r2000 = v >= DwgVersion::AC1015;
    // The stored types 1 and 3 are kept, while 0 and 7 both become 2.
    for (const auto& [stored, kept] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{{1, 1}, {3, 3}, {0, 2}, {7, 2}}) {
      // The mode is always passed as 1; before AC1015 it is not written, so the frame reads 0.
      const ChunkDecodeResult r = decode_frame(v, 74, stored, 1, compound_file());
      const Ole2Frame& frame = only_frame(r);
      EXPECT_EQ(frame.get_type_name(), "OLE2FRAME");
      EXPECT_EQ(frame.get_common().layer, "Walls");
      EXPECT_EQ(frame.ole_type, kept);
      EXPECT_EQ(frame.ole_version, 2);
      EXPECT_EQ(frame.mode, r2000 ? 1 : 0);
      EXPECT_EQ(frame.mode_is_one, r2000);
      EXPECT_EQ(frame.trailing_byte, r2000 ? 0xA5 : 0);
      ASSERT_NE(frame.compound_file.root(), nullptr);
      // Data that starts with the signature has no header and keeps the default corners.
      EXPECT_TRUE(std::holds_alternative<std::monostate>(frame.header.kind));
      EXPECT_EQ(frame.upper_left_corner, (Vector3D{1, 1, 0}));
      EXPECT_EQ(frame.lower_right_corner, (Vector3D{0, 0, 0}));
    }
  }
}

TEST(Ole2FrameRecord, HeaderKinds) {
  using Kind = OleFrameHeader;
  // skewed gives the upper-right a y of 10.5 against 10, huge reaches exactly 1e15, and infinite
  // puts an infinity in a z, which the finiteness check still catches; each of these makes the
  // header unparsed.
  std::array<Vector3D, 4> skewed = kRectangle;
  skewed[1].y = 10.5;
  std::array<Vector3D, 4> huge = kRectangle;
  huge[2].x = 1e15;
  std::array<Vector3D, 4> infinite = kRectangle;
  infinite[3].z = std::numeric_limits<double>::infinity();
  std::array<Vector3D, 4> nearly = kRectangle;
  // The gap of 1e-6 lies under the bound (10.000001 + 1) * 1e-6 ≈ 1.1e-5.
  nearly[1].y = 10.000001;  // within a millionth of (10 + 1)
  const Bytes file = compound_file();
  struct Case {
    std::string label;
    Bytes data;
    bool parsed;  // a Parsed header; Unparsed when the prefix has 98 bytes or more
    // The number of bytes in front of the compound file.
    std::size_t prefix;
    Bytes rest;
  };
  const Case cases[] = {
      {"a rectangle of 98 bytes", cat({frame_header(-3, kRectangle), file}), true, 98, {}},
      {"a rectangle and more bytes", cat({frame_header(-3, kRectangle), Bytes{1, 2, 3}, file}), true, 101, {1, 2, 3}},
      {"nearly a rectangle", cat({frame_header(-3, nearly), file}), true, 98, {}},
      {"one y off by 0.5", cat({frame_header(-3, skewed), file}), false, 98, {}},
      {"a value of 1e15", cat({frame_header(-3, huge), file}), false, 98, {}},
      {"an infinite value", cat({frame_header(-3, infinite), file}), false, 98, {}},
      // Without a compound file every byte is a leading byte.
      {"no compound file", cat({frame_header(-3, kRectangle), Bytes{7, 7}}), true, 100, {7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Decoded as AC1018 with type 2 and mode 0.
    const ChunkDecodeResult r = decode_frame(DwgVersion::AC1018, 74, 2, 0, c.data);
    const Ole2Frame& frame = only_frame(r);
    // Every leading byte is held once: in the header, not in the compound file.
    EXPECT_TRUE(frame.compound_file.leading_chunks.empty());
    // The expected prefix is taken from the test data itself and compared with the unparsed
    // chunks.
    const Bytes prefix(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(c.prefix));
    if (c.parsed) {
      const auto& parsed = std::get<Kind::Parsed>(frame.header.kind);
      EXPECT_EQ(parsed.header_word, -3);
      EXPECT_EQ(join_indexed_chunks(parsed.rest), c.rest);
      EXPECT_EQ(frame.upper_left_corner, kRectangle[0]);
      EXPECT_EQ(frame.lower_right_corner, kRectangle[2]);
    } else {
      EXPECT_EQ(join_indexed_chunks(std::get<Kind::Unparsed>(frame.header.kind).chunks), prefix);
      EXPECT_EQ(frame.upper_left_corner, (Vector3D{1, 1, 0}));
      EXPECT_EQ(frame.lower_right_corner, (Vector3D{0, 0, 0}));
    }
  }

  // Fewer than 98 bytes in front stay in the compound file.
  const Bytes short_prefix = Bytes(50, 0x33);
  // 50 bytes is below 98, so they stay as leading chunks and the header stays monostate.
  const ChunkDecodeResult r = decode_frame(DwgVersion::AC1018, 74, 2, 0, cat({short_prefix, file}));
  const Ole2Frame& frame = only_frame(r);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(frame.header.kind));
  EXPECT_EQ(join_indexed_chunks(frame.compound_file.leading_chunks), short_prefix);
  EXPECT_NE(frame.compound_file.root(), nullptr);
}

TEST(Ole2FrameRecord, LengthsBeyondTheRecord) {
  for (const DwgVersion v : kVersions) {
    SCOPED_TRACE(version_name(v));
    // A length of 1,000,000 over 300 bytes of data reads those 300 only; negative reads none.
    Bytes data(300);
    // The values count up from 0 and wrap at 256, so any shift or reordering of bytes fails the
    // comparison.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    // With a count of 1,000,000 this data gives no accepted rectangle, so the test expects an
    // unparsed header.
    const ChunkDecodeResult r = decode_frame(v, 74, 2, 0, data, 1000000);
    const Ole2Frame& frame = only_frame(r);
    const Bytes kept = join_indexed_chunks(std::get<OleFrameHeader::Unparsed>(frame.header.kind).chunks);
    // From R2000 the trailing RC is read as data too: the record's data ends after it.
    EXPECT_EQ(kept.size(), v >= DwgVersion::AC1015 ? 301u : 300u);
    EXPECT_EQ(Bytes(kept.begin(), kept.begin() + 300), data);

    // A negative count reads no bytes, which leaves a default compound file.
    const ChunkDecodeResult none = decode_frame(v, 74, 2, 0, {}, -5);
    EXPECT_EQ(only_frame(none).compound_file, CompoundFile{});
  }
}

TEST(OleFrameRecord, ExtendedEntityOfEveryVersion) {
  for (const DwgVersion v : kVersions) {
    SCOPED_TRACE(version_name(v));
    const Bytes data = cat({Bytes{1, 2, 3}, compound_file()});
    // Type 43 decodes to an ExtendedEntity that holds an OleFrame; 0x0102 is stored as the flags.
    const ChunkDecodeResult r = decode_frame(v, 43, 0x0102, 1, data);
    ASSERT_EQ(r.entities.size(), 1u);
    const auto& entity = r.entities[0]->as<ExtendedEntity>();
    EXPECT_EQ(entity.get_type_name(), "EXTENDED_ENTITY");
    EXPECT_EQ(entity.get_common().handle, 0x40u);
    const auto& frame = std::get<OleFrame>(entity.data);
    EXPECT_EQ(frame.flags, 0x0102);
    EXPECT_EQ(frame.mode, v >= DwgVersion::AC1015 ? 1 : 0);
    // OLEFRAME has no header step, so the three bytes in front stay as leading chunks.
    EXPECT_EQ(join_indexed_chunks(frame.compound_file.leading_chunks), (Bytes{1, 2, 3}));
    EXPECT_NE(frame.compound_file.root(), nullptr);

    // A length past the record reads the bytes the record holds, not a fixed 100,000.
    const ChunkDecodeResult cut = decode_frame(v, 43, 0, 0, Bytes(5000, 0x22), 200000);
    const auto& bytes = std::get<OleFrame>(cut.entities[0]->as<ExtendedEntity>().data).compound_file.leading_chunks;
    EXPECT_EQ(indexed_chunks_size(bytes), 5000u);
  }
}

}  // namespace
}  // namespace quillmar
