/*
 * Checks the proxy readers: the rules by which a registered-class payload decodes or is refused,
 * the values each field type reads back as, how bit chunks are joined, the prefixed string reader,
 * and full proxy entity records in several DWG versions. Payload bytes come from the
 * testing_support RegisteredPayload builder and records from BitWriter. A record that decodes
 * becomes a ClassEntity, any other a ProxyEntity, and every cut of a record still gives one of the
 * two.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/proxy_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "registered_payload.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::RegisteredPayload;
using Bytes = std::vector<std::uint8_t>;

// Whole bytes, with a bit count of eight per byte and the bit-precise flag set.
BinaryChunks chunks_of(const Bytes& bytes) {
  return BinaryChunks::from_bytes(bytes, static_cast<std::uint32_t>(bytes.size() * 8), true);
}

// The low n bytes of v, least significant first.
Bytes le(std::uint64_t v, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return out;
}

// One field of every type, with the value each reads back as.
RegisteredPayload all_types() {
  // Values are chosen to show the reading: the bool byte 2 reads as true, 0xFFFE as the int16 -2,
  // 0xFFFFFFF0 as the int32 -16, and type 5 carries the bits of 2.5.
  RegisteredPayload p;
  Bytes text = le(2, 4);
  text.push_back('h');
  text.push_back('i');
  Bytes blob = le(3, 4);
  blob.insert(blob.end(), {7, 8, 9});
  // Each field is its name, code, type and the raw bytes of its value.
  p.fields = {{"text", 1, 0, text},
              {"flag", 290, 1, {2}},
              {"byte", 280, 2, {0xFE}},
              {"short", 70, 3, le(0xFFFE, 2)},
              {"long", 90, 4, le(0xFFFFFFF0u, 4)},
              {"real", 40, 5, le(std::bit_cast<std::uint64_t>(2.5), 8)},
              {"handle", 5, 6, le(0x1234, 8)},
              {"big", 160, 7, le(0x0102030405060708u, 8)},
              {"bytes", 310, 8, blob}};
  return p;
}

TEST(ProxyData, PayloadRules) {
  struct Case {
    std::string name;
    std::function<void(RegisteredPayload&)> change;
    std::function<void(Bytes&)> damage;
    bool decodes;
  };
  // A trailing byte breaks the exact end; a missing byte cuts the field count short; flag 0 needs
  // a whole number of bytes; 17 bits fail the bit-count check; an int16 needs two bytes; type 9 is
  // above the limit; the last two cases claim lengths that run past the end.
  const Case cases[] = {
      {"plain", {}, {}, true},
      {"one byte more", {}, [](Bytes& b) { b.push_back(0); }, false},
      {"one byte less", {}, [](Bytes& b) { b.pop_back(); }, false},
      {"version 2", [](RegisteredPayload& p) { p.version = 2; }, {}, false},
      {"marker", {}, [](Bytes& b) { b[3] = 'X'; }, false},
      {"flag 0, 15 bits", [](RegisteredPayload& p) { p.blob_bits = 15; }, {}, false},
      {"flag 1, 15 bits", [](RegisteredPayload& p) { p.blob_bits = 15, p.blob_flag = 1; }, {}, true},
      {"flag 1, 17 bits", [](RegisteredPayload& p) { p.blob_bits = 17, p.blob_flag = 1; }, {}, false},
      {"flag 2", [](RegisteredPayload& p) { p.blob_flag = 2; }, {}, false},
      {"invalid UTF-8", [](RegisteredPayload& p) { p.first = "\xC3\x28"; }, {}, false},
      {"type 3 with one byte", [](RegisteredPayload& p) { p.fields = {{"s", 1, 3, {1}}}; }, {}, false},
      {"type 3 with two bytes", [](RegisteredPayload& p) { p.fields = {{"s", 1, 3, {1, 0}}}; }, {}, true},
      {"type 9", [](RegisteredPayload& p) { p.fields = {{"s", 1, 9, {}}}; }, {}, false},
      {"every type", [](RegisteredPayload& p) { p = all_types(); }, {}, true},
      {"byte string past the end", [](RegisteredPayload& p) { p.fields = {{"b", 1, 8, le(0xFFFFFFFF, 4)}}; }, {}, false},
      {"text length past the end", [](RegisteredPayload& p) { p.fields = {{"t", 1, 0, le(0xFFFFFFF0, 4)}}; }, {}, false},
  };
  // Each case starts from the default payload, changes its fields, then may damage the encoded
  // bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisteredPayload p;
    if (c.change) c.change(p);
    Bytes bytes = p.bytes();
    if (c.damage) c.damage(bytes);
    EXPECT_EQ(read_proxy_data(chunks_of(bytes)).has_value(), c.decodes);
  }

  // The field count: above 1,000,000 is refused before anything is read.
  Bytes many = RegisteredPayload{}.bytes();
  // The default payload ends with its four-byte field count of zero, which is replaced here by
  // 1,000,001.
  for (int i = 0; i < 4; ++i) many.pop_back();
  const Bytes count = le(1000001, 4);
  many.insert(many.end(), count.begin(), count.end());
  EXPECT_FALSE(read_proxy_data(chunks_of(many)).has_value());
}

TEST(ProxyData, ValuesReadBack) {
  const std::optional<RegisteredClassData> data = read_proxy_data(chunks_of(all_types().bytes()));
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->first_name, "ACME_THING");
  EXPECT_EQ(data->second_name, "AcmeThing");
  EXPECT_EQ(data->blob.total_bits, 16u);
  ASSERT_EQ(data->fields.size(), 9u);
  EXPECT_EQ(std::get<std::string>(data->fields[0].value), "hi");
  EXPECT_EQ(std::get<bool>(data->fields[1].value), true);
  EXPECT_EQ(std::get<std::uint8_t>(data->fields[2].value), 0xFE);
  EXPECT_EQ(std::get<std::int16_t>(data->fields[3].value), -2);
  EXPECT_EQ(std::get<std::int32_t>(data->fields[4].value), -16);
  EXPECT_EQ(std::bit_cast<double>(std::get<std::uint64_t>(data->fields[5].value)), 2.5);
  EXPECT_EQ(std::get<std::uint64_t>(data->fields[6].value), 0x1234u);
  EXPECT_EQ(std::get<std::uint64_t>(data->fields[7].value), 0x0102030405060708u);
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(data->fields[8].value), (Bytes{7, 8, 9}));
  EXPECT_EQ(data->fields[8].code, 310);
  EXPECT_EQ(data->fields[8].field_type, 8);
}

TEST(ProxyData, BitCountsAndPieceOrder) {
  // 200 bits never carry a payload.
  Bytes bytes = RegisteredPayload{}.bytes();
  // 200 bits are 25 bytes, one short of the 26-byte marker with its NUL.
  EXPECT_FALSE(read_proxy_data(BinaryChunks::from_bytes(std::span(bytes).first(25), 200, true)).has_value());
  // Pieces are joined by their start bits, whatever their order in the list.
  BinaryChunks chunks = chunks_of(all_types().bytes());
  // The swap needs at least two pieces; join_bits sorts them by start bit, so the payload still
  // decodes.
  ASSERT_GT(chunks.chunks.size(), 1u);
  std::swap(chunks.chunks.front(), chunks.chunks.back());
  EXPECT_TRUE(read_proxy_data(chunks).has_value());
  // A bit count far past the pieces sizes nothing.
  BinaryChunks claimed = chunks_of(bytes);
  // A claim past the pieces is refused before a buffer of that size is made.
  claimed.total_bits = 0xFFFFFFFF;
  EXPECT_FALSE(read_proxy_data(claimed).has_value());
  // A cut last byte keeps only its high bits.
  Bytes tail = RegisteredPayload{}.bytes();
  // Cutting the last bit masks the last byte with 0xFE, so 0x01 becomes 0 again and the field
  // count reads as zero.
  tail.back() = 0x01;  // the low byte of a zero field count made non-zero
  EXPECT_TRUE(read_proxy_data(BinaryChunks::from_bytes(tail, static_cast<std::uint32_t>(tail.size() * 8 - 1), true))
                  .has_value());
}

TEST(ProxyData, PrefixedStrings) {
  const Bytes ok = {2, 0, 0, 0, 'a', 'b'};
  std::uint64_t position = 0;
  EXPECT_EQ(read_u32_prefixed_string(ok, position), std::optional<std::string>("ab"));
  EXPECT_EQ(position, 6u);
  const Bytes bad = {2, 0, 0, 0, 0xC3, 0x28};
  position = 0;
  EXPECT_FALSE(read_u32_prefixed_string(bad, position).has_value());
  EXPECT_EQ(position, 6u);  // moved on all the same
  position = 4;
  // From position 4 only 2 bytes are left, too few for the length.
  EXPECT_FALSE(read_u32_prefixed_string(ok, position).has_value());
  // A position past the end is refused before anything is read.
  position = 100;
  EXPECT_FALSE(read_u32_prefixed_string(ok, position).has_value());
}

// A proxy entity body: class id, the R2004+ text, the version word(s), the R2000+ flag, data
// bytes, and handles.
BitWriter proxy_entity_body(DwgVersion v, const Bytes& data, std::uint32_t word, std::uint32_t second = 0) {
  BitWriter w = testing_support::entity_writer(v);
  w.bl(501);
  if (v >= DwgVersion::AC1018) w.text("AcmeWidget");
  // From AC1032 the version is two BLs; before, one.
  if (v >= DwgVersion::AC1032) {
    w.bl(static_cast<std::int32_t>(word)).bl(static_cast<std::int32_t>(second));
  } else {
    w.bl(static_cast<std::int32_t>(word));
  }
  // The flag bit exists from AC1015, matching the reader skipping it for the AC12 kind.
  if (v >= DwgVersion::AC1015) w.b(true);
  w.raw_bytes(data);
  return w;
}

TEST(ProxyEntity, HeaderValuesOfEveryVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const bool r2018 = v == DwgVersion::AC1032;
    // The words are chosen so that major and minor differ from the word: 65539 keeps only its low
    // 3 in version.
    BitWriter w = r2018 ? proxy_entity_body(v, {1, 2, 3}, 65539, 2) : proxy_entity_body(v, {1, 2, 3}, 5 * 65536 + 16);
    // Codes 2 to 5 are written in this order to check each code maps to its own kind.
    w.handle(2, 0x51).handle(3, 0x52).handle(5, 0x53).handle(4, 0x54);
    RecordStreams s = testing_support::open_entity_record(w.finish_record(498), v);
    const ExtendedEntityData data = read_proxy_entity(s, testing_support::kind_of(v), v, Bytes{9, 9}, 0x40);
    const ProxyEntity& proxy = std::get<ProxyEntity>(data);
    EXPECT_EQ(proxy.class_id, 501u);
    EXPECT_EQ(proxy.type_code, 498u);
    EXPECT_EQ(proxy.class_text, v >= DwgVersion::AC1018 ? "AcmeWidget" : "");
    if (r2018) {
      EXPECT_EQ(proxy.major, 65539u);
      EXPECT_EQ(proxy.minor, 2u);
      EXPECT_EQ(proxy.version, 2u * 65536 + 3);
    } else {
      EXPECT_EQ(proxy.major, 16u);
      EXPECT_EQ(proxy.minor, 5u);
      EXPECT_EQ(proxy.version, 5u * 65536 + 16);
    }
    EXPECT_EQ(proxy.flag, v >= DwgVersion::AC1015 ? 1 : 0);
    // Two graphics bytes give 16 bits, stored without the bit-precise flag.
    EXPECT_EQ(proxy.graphics.total_bits, 16u);
    EXPECT_FALSE(proxy.graphics.bit_precise);
    ASSERT_FALSE(proxy.data.chunks.empty());
    EXPECT_TRUE(proxy.data.bit_precise);
    EXPECT_EQ(proxy.data.chunks[0].data[0], 1);
    const ReferenceList expected = {{0x51, ReferenceKind::SoftOwner},
                                    {0x52, ReferenceKind::HardOwner},
                                    {0x53, ReferenceKind::HardPointer},
                                    {0x54, ReferenceKind::SoftPointer}};
    // The reference loop runs while 8 bits remain, so padding after the four handles may add
    // references; only the first four are checked.
    ASSERT_GE(proxy.handles.size(), expected.size());
    EXPECT_EQ(ReferenceList(proxy.handles.begin(), proxy.handles.begin() + 4), expected);
  }
}

TEST(ProxyEntity, RegisteredPayloadBecomesAClassEntity) {
  // Version 0 for the body lets the data bits, not the header, decide the outcome.
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1024, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = proxy_entity_body(v, all_types().bytes(), 0);
    w.handle(5, 0x60);
    const testing_support::WrittenRecord record = w.finish_record(498);
    // The data end where the handle stream starts: pad with nothing after the payload. Before
    // R2007 the data run on to the handle stream start, which is the payload's end here.
    RecordStreams s = testing_support::open_entity_record(record, v);
    const ExtendedEntityData data = read_proxy_entity(s, testing_support::kind_of(v), v, {}, 0x40);
    const ClassEntity* entity = std::get_if<ClassEntity>(&data);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->dxf_name, "ACME_THING");
    EXPECT_EQ(entity->class_name, "AcmeThing");
    EXPECT_EQ(entity->values.size(), 9u);
    EXPECT_EQ(entity->data.total_bits, 16u);
    ASSERT_FALSE(entity->handles.empty());
    // The one handle, written with code 5, comes back as a hard pointer.
    EXPECT_EQ(entity->handles[0], (std::pair<Handle, ReferenceKind>{0x60, ReferenceKind::HardPointer}));
  }
}

// A handle stream that starts past the record, before it, or holds 7 bits ends the reference
// loop at once.
TEST(ProxyEntity, ReferenceLoopEnds) {
  // Before AC1024 the handle stream start is moved before or far past the record; from AC1024 the
  // handle stream size is set to 7 bits or to 0xFFFFFFFF.
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1015, DwgVersion::AC1024}) {
    for (const std::int64_t start : {std::int64_t{-8}, std::int64_t{1} << 40}) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " start " << start);
      BitWriter w = proxy_entity_body(v, {1, 2}, 0);
      w.handle(5, 0x60).handle(5, 0x61);
      testing_support::RecordOverrides overrides;
      if (v >= DwgVersion::AC1024) {
        overrides.handle_stream_bits = start < 0 ? 7 : 0xFFFFFFFFu;
      } else {
        overrides.handle_stream_start = start;
      }
      const testing_support::WrittenRecord record = w.finish_record(498, overrides);
      RecordStreams s = testing_support::open_entity_record(record, v);
      // The bits are counted before the read, so the count is an upper bound for any reference
      // loop that follows.
      const std::uint64_t bits = (s.handles ? *s.handles : s.main).remaining_bits();
      const ExtendedEntityData data = read_proxy_entity(s, testing_support::kind_of(v), v, {}, 0x40);
      // At most one reference per 8 bits present, the cap the reader's loop keeps.
      EXPECT_LE(std::get<ProxyEntity>(data).handles.size(), bits / 8);
    }
  }
}

TEST(ProxyEntity, EveryCutEnds) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1021, DwgVersion::AC1032}) {
    BitWriter w = proxy_entity_body(v, all_types().bytes(), 7, 8);
    w.handle(5, 0x60);
    // Every cut must give one of the two alternatives, whichever the cut leaves decodable.
    testing_support::for_each_cut(w.finish_record(498), v, [&](RecordStreams& s, std::size_t) {
      const ExtendedEntityData data = read_proxy_entity(s, testing_support::kind_of(v), v, {}, 0x40);
      EXPECT_TRUE(std::holds_alternative<ProxyEntity>(data) || std::holds_alternative<ClassEntity>(data));
    });
  }
}

}  // namespace
}  // namespace quillmar
