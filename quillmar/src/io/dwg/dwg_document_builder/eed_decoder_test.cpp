/*
 * Exercises the extended-data decoder on blocks built with the EedBlock helper. The cases cover
 * every value code in one block, narrow and wide strings, blocks rejected as a whole, the
 * per-application record rules, copy-on-write of shared entities, and equal results from one or
 * four worker threads. The shared context knows two applications and one layer, so handle 0x77
 * acts as an unknown application and 0x99 as an unknown layer.
 */
#include "io/dwg/dwg_document_builder/eed_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eed_block.hpp"
#include "entities/line.hpp"
#include "parallel/worker_pool.hpp"

namespace quillmar {
namespace {

using testing_support::EedBlock;

constexpr Handle kAcad = 0x12;
constexpr Handle kOther = 0x13;

EedDecodeContext context(bool wide = false) {
  EedDecodeContext c;
  c.applications = {{kAcad, "ACAD"}, {kOther, "Other"}};
  c.layers = {{0x10, "Walls"}};
  c.wide_strings = wide;
  return c;
}

// Fails the test when the block is rejected but still returns an empty list, so the checks that
// follow report a mismatch instead of throwing.
std::vector<EedValue> values(const EedBlock& block, bool wide = false) {
  const auto decoded = decode_eed_block(block.bytes(), context(wide));
  EXPECT_TRUE(decoded.has_value());
  return decoded.value_or(std::vector<EedValue>{});
}

std::string text_of(const EedValue& v) { return std::get<EedValue::String>(v.value).text; }

TEST(EedDecoder, EveryCodeInBlockOrder) {
  EedBlock b;
  b.open().int16(-2).close();
  // 0x10 is the context's one layer. 0x99 is absent, so it decodes to an empty LayerRef.
  b.handle(3, 0x10).handle(3, 0x99).binary({1, 2, 3}).handle(5, 0x1A2B);
  b.point(10, {1, 2, 3}).point(11, {4, 5, 6}).point(12, {7, 8, 9}).point(13, {0, 0, 1});
  b.real(40, 1.5).real(41, 2.5).real(42, 3.5).int32(-70000);
  b.control(7);  // anything but 1 opens
  const std::vector<EedValue> expected = {
      {EedValue::ControlString{"{"}},    {EedValue::Int16{-2}},
      {EedValue::ControlString{"}"}},    {EedValue::LayerRef{"Walls"}},
      {EedValue::LayerRef{""}},          {EedValue::Binary{{1, 2, 3}}},
      {EedValue::EntityHandle{0x1A2B}},  {EedValue::Point{{1, 2, 3}}},
      {EedValue::WorldPosition{{4, 5, 6}}}, {EedValue::WorldDisplacement{{7, 8, 9}}},
      {EedValue::WorldDirection{{0, 0, 1}}}, {EedValue::Real{1.5}},
      {EedValue::Distance{2.5}},         {EedValue::ScaleFactor{3.5}},
      {EedValue::Int32{-70000}},         {EedValue::ControlString{"{"}},
  };
  EXPECT_EQ(values(b), expected);
  EXPECT_EQ(expected[13].tag(), 11);
  EXPECT_TRUE(values(EedBlock()).empty());  // an empty block: a record without values
}

TEST(EedDecoder, NarrowStringsFollowTheirCodePageOrByteOrderMark) {
  struct Case {
    std::string bytes;
    std::uint16_t code_page;
    std::string text;
  };
  // Every case names code page 30, noted as ANSI_1252 in the first case. The byte-order marks and
  // escapes override it, and the empty text still yields one value.
  const std::vector<Case> cases = {
      {"caf\xE9", 30, "caf\xC3\xA9"},                  // ANSI_1252
      {"\xEF\xBB\xBF" "caf\xC3\xA9", 30, "caf\xC3\xA9"},  // UTF-8 mark, whatever the code page
      {std::string("\xFF\xFE" "A\0\xE9\0", 6), 30, "A\xC3\xA9"},  // UTF-16LE mark
      {std::string("\xFE\xFF\0A\0\xE9", 6), 30, "A\xC3\xA9"},     // UTF-16BE mark
      {"\\U+00E9t\\U+00E9", 30, "\xC3\xA9t\xC3\xA9"},  // escapes become characters
      {"", 30, ""},
  };
  for (const Case& c : cases) {
    EedBlock b;
    b.narrow(c.bytes, c.code_page);
    const auto v = values(b);
    ASSERT_EQ(v.size(), 1u) << c.text;
    EXPECT_EQ(text_of(v[0]), c.text);
  }
}

TEST(EedDecoder, WideStringsKeepEscapesAndReplaceUnpairedSurrogates) {
  EedBlock b;
  // The first string keeps its \U+ escape as literal text, unlike the narrow case. The lone high
  // surrogate 0xD800 becomes the replacement character U+FFFD, which is EF BF BD in UTF-8.
  b.wide(u"\\U+00E9").wide(u"\u00E9").wide(u"a\xD800").wide(u"");
  const auto v = values(b, true);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(text_of(v[0]), "\\U+00E9");
  EXPECT_EQ(text_of(v[1]), "\xC3\xA9");
  EXPECT_EQ(text_of(v[2]), "a\xEF\xBF\xBD");
  EXPECT_EQ(text_of(v[3]), "");
}

TEST(EedDecoder, AValueCutShortOrAnUnknownCodeDropsTheWholeBlock) {
  // Drops the last `drop` bytes of a well-formed block, leaving its final value short.
  const auto cut = [](EedBlock b, std::size_t drop) {
    std::vector<std::uint8_t> bytes = b.bytes();
    bytes.resize(bytes.size() - drop);
    return bytes;
  };
  const std::vector<std::pair<std::vector<std::uint8_t>, bool>> blocks = {
      {cut(EedBlock().int16(1).point(10, {1, 2, 3}), 1), false},  // a point with 23 bytes
      {EedBlock().int16(1).raw({1, 0}).bytes(), false},            // code 1
      {EedBlock().raw({6}).bytes(), false},
      {cut(EedBlock().narrow("abc"), 1), false},                   // text past the end
      {EedBlock().raw({0, 3, 30}).bytes(), false},                 // code page cut
      {cut(EedBlock().binary({1, 2}), 1), false},
      {EedBlock().raw({4}).bytes(), false},                        // no length byte
      {EedBlock().raw({2}).bytes(), false},
  };
  for (const auto& [bytes, wide] : blocks) {
    EXPECT_FALSE(decode_eed_block(bytes, context(wide)).has_value()) << bytes.size();
  }
  // A wide "ab" needs 2 + 4 = 6 bytes after the code, and one of them is missing.
  EXPECT_FALSE(decode_eed_block(cut(EedBlock().wide(u"ab"), 1), context(true)).has_value());
  // Only one byte follows, not the two of the wide count.
  EXPECT_FALSE(decode_eed_block(EedBlock().raw({0, 2}).bytes(), context(true)).has_value());
}

TEST(EedDecoder, RecordsPerApplicationInBlockOrder) {
  const std::vector<RawEedBlock> raw = {
      {0x77, EedBlock().int16(1).bytes()},         // an application the table lacks
      {kOther, EedBlock().int16(2).bytes()},
      {kAcad, EedBlock().raw({1}).bytes()},        // malformed
      {kAcad, EedBlock().int16(3).bytes()},
      {kOther, EedBlock().int16(4).bytes()},       // a second block of one application
  };
  // Trace: 0x77 is unknown and skipped, and Other gives 2. The first ACAD block is malformed (code
  // 1) and gives nothing, ACAD then gives 3, and Other's second block gives a separate record with
  // 4.
  const auto records = decode_extended_data(raw, {}, context());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], (EedRecord{"Other", {{EedValue::Int16{2}}}}));
  EXPECT_EQ(records[1], (EedRecord{"ACAD", {{EedValue::Int16{3}}}}));
  EXPECT_EQ(records[2], (EedRecord{"Other", {{EedValue::Int16{4}}}}));

  // An application the entity already holds decoded is passed over.
  const std::vector<EedRecord> held = {{"ACAD", {}}};
  // Both ACAD blocks are now skipped, the malformed one and the good one alike.
  const auto rest = decode_extended_data(raw, held, context());
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].application_name, "Other");
  EXPECT_EQ(rest[1].application_name, "Other");
}

SharedEntity line_with(std::vector<RawEedBlock> raw, Handle handle) {
  Line line;
  line.set_handle(handle);
  line.get_common_mut().raw_extended_data = std::move(raw);
  return make_shared_entity(std::move(line));
}

TEST(EedDecoder, EntitiesAreCopiedOnlyWhenARecordResults) {
  std::vector<SharedEntity> entities;
  entities.push_back(line_with({{kAcad, EedBlock().int16(7).bytes()}}, 0x40));
  entities.push_back(line_with({{kAcad, EedBlock().raw({1}).bytes()}}, 0x41));  // nothing decodes
  entities.push_back(line_with({{0x77, EedBlock().int16(7).bytes()}}, 0x42));   // unknown application
  entities.push_back(line_with({}, 0x43));
  // Copies the pointers, not the entities, so every entity now has a second holder.
  const std::vector<SharedEntity> held = entities;  // a second holder of every entity
  decode_extended_data_parallel(entities, context());
  // Entity 0 decoded a record, so its slot now points at a copy, and `held` keeps the untouched
  // original.
  EXPECT_NE(entities[0].get(), held[0].get());
  EXPECT_TRUE(held[0]->get_common().extended_data.empty());
  EXPECT_EQ(entities[0]->get_common().extended_data, (std::vector<EedRecord>{{"ACAD", {{EedValue::Int16{7}}}}}));
  for (std::size_t i = 1; i < entities.size(); ++i) {
    // The malformed, unknown-application and block-less entities keep the very same pointer.
    EXPECT_EQ(entities[i].get(), held[i].get()) << i;
    EXPECT_TRUE(entities[i]->get_common().extended_data.empty());
  }
}

TEST(EedDecoder, OneThreadOrManyDecodeAlike) {
  const auto run = [](std::size_t threads) {
    std::vector<SharedEntity> entities;
    for (Handle h = 0; h < 3000; ++h) {
      // Every third handle, h = 0 included, names the unknown application 0x77 and so decodes to
      // nothing.
      entities.push_back(line_with({{h % 3 == 0 ? 0x77 : kAcad, EedBlock().int32(static_cast<std::int32_t>(h)).bytes()}},
                                   0x100 + h));
    }
    parallel::set_thread_count_override(threads);
    decode_extended_data_parallel(entities, context());
    // Sets the override back to 0 before returning, so it does not carry into the next run or into
    // later tests.
    parallel::set_thread_count_override(0);
    std::vector<std::vector<EedRecord>> out;
    for (const SharedEntity& e : entities) out.push_back(e->get_common().extended_data);
    return out;
  };
  const auto one = run(1);
  // Three thousand entities fall into several ranges, so any interference between workers would
  // make the two results differ.
  EXPECT_EQ(one, run(4));
  EXPECT_TRUE(one[0].empty());
  EXPECT_EQ(one[1], (std::vector<EedRecord>{{"ACAD", {{EedValue::Int32{1}}}}}));
}

}  // namespace
}  // namespace quillmar
