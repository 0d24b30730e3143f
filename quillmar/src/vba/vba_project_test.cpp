/*
 * Tests the VBA container decompressor, the dir-stream record parser, the module list built from
 * it and the module source reader on inputs made by the compound-file test helpers. Each test
 * compresses or hand-builds a stream, runs it through the library, and checks either the decoded
 * value or that a malformed input gives an empty result. Decompression draws on a byte budget, so
 * one budget shared by several calls limits their total output.
 */
#include "vba/vba_project.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compound_file_builder.hpp"

namespace quillmar {
namespace {

using testing_support::Bytes;
using testing_support::vba_compress;
using testing_support::VbaContainerWriter;
using testing_support::VbaDirWriter;

// Gives each call its own default budget, so tests using this helper never share a running total.
std::optional<Bytes> decompress(const Bytes& bytes) {
  VbaDecompressionBudget budget;
  return decompress_vba_container(bytes, budget);
}

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(VbaContainer, Decompression) {
  const Bytes data = [] {
    Bytes d(4096);
    // The pattern i * 7 wraps modulo 256, so neighbouring bytes always differ and any byte out of
    // place changes the comparison.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(i * 7);
    return d;
  }();
  // A lone signature byte is a valid container with no chunks: it decodes to an empty but present
  // result, unlike the failures below.
  EXPECT_EQ(decompress({0x01}), Bytes{});
  EXPECT_EQ(decompress(VbaContainerWriter().raw_chunk(data).bytes()), data);
  EXPECT_EQ(decompress(vba_compress("Attribute VB_Name")), text_bytes("Attribute VB_Name"));
  EXPECT_EQ(decompress(VbaContainerWriter().bomb_chunk('z').bytes()), Bytes(4096, 'z'));
  // Two chunks: the second starts where the first ends.
  EXPECT_EQ(decompress(VbaContainerWriter().literal_chunk(text_bytes("ab")).raw_chunk(text_bytes("cd")).bytes()),
            text_bytes("abcd"));

  // Each entry must make decompression fail; SCOPED_TRACE shows the label, which names the defect,
  // when an expectation does not hold.
  const std::vector<std::pair<std::string, Bytes>> failures = {
      {"empty", {}},
      {"no 0x01 in front", {0x02}},
      {"a lone header byte", {0x01, 0x00}},
      {"chunk past the end", {0x01, 0x05, 0x30, 'a'}},
      {"second header with signature bits 000", VbaContainerWriter().literal_chunk(text_bytes("ab")).raw_bytes(Bytes{0x01, 0x00, 'x', 'y'}).bytes()},
      {"copy token at position 0", VbaContainerWriter().token_chunk(Bytes{0x01, 0x00, 0x00}).bytes()},
      {"copy token cut short", VbaContainerWriter().token_chunk(Bytes{0x02, 'a', 0x00}).bytes()},
      // At position 1 an offset of 2 reaches before the chunk.
      {"offset before the chunk", VbaContainerWriter().token_chunk(Bytes{0x02, 'a', 0x00, 0x10}).bytes()},
  };
  for (const auto& [label, bytes] : failures) {
    SCOPED_TRACE(label);
    EXPECT_FALSE(decompress(bytes));
  }
}

TEST(VbaContainer, CopyTokenFieldWidths) {
  // Literals, then one copy token of offset 16 and length 3: at position 16 the offset field
  // takes 4 bits, at 17 five.
  for (const std::size_t literals : {16u, 17u}) {
    SCOPED_TRACE(literals);
    // The offset field widens as the position grows. A value of 15 in the top offset_bits bits
    // with a zero length field means offset 15 + 1 = 16 and length 3, so the token is 0xF000 at
    // position 16 and 0x7800 at 17.
    const unsigned offset_bits = literals == 16 ? 4 : 5;
    const auto token = static_cast<std::uint16_t>(15u << (16 - offset_bits));
    Bytes tokens;
    for (std::size_t i = 0; i <= literals; ++i) {
      const bool copy = i == literals;
      // A flag byte opens every group of eight tokens. The copy token's bit goes into its group's
      // flag byte, which sits i % 8 bytes back because every earlier token in the group is a
      // one-byte literal.
      if (i % 8 == 0) tokens.push_back(0);
      if (copy) {
        tokens[tokens.size() - 1 - (i % 8)] |= static_cast<std::uint8_t>(1u << (i % 8));
        tokens.push_back(static_cast<std::uint8_t>(token));
        tokens.push_back(static_cast<std::uint8_t>(token >> 8));
      } else {
        tokens.push_back(static_cast<std::uint8_t>('a' + i));
      }
    }
    const auto out = decompress(VbaContainerWriter().token_chunk(tokens).bytes());
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), literals + 3);
    // An offset of 16 points 16 bytes before the copy, so the three copied bytes must equal the
    // output from literals - 16 onward: 'a' to 'c' for 16 literals, 'b' to 'd' for 17.
    const std::size_t from = literals - 16;
    EXPECT_EQ(Bytes(out->end() - 3, out->end()), Bytes(out->begin() + from, out->begin() + from + 3));
  }
}

TEST(VbaContainer, BudgetBoundsTheOutput) {
  VbaContainerWriter writer;
  for (int i = 0; i < 4; ++i) writer.bomb_chunk('b');
  // The four chunks need 4 * 4096 bytes, 4086 more than this budget allows, so decompression fails
  // part way and leaves the budget at zero rather than restoring it.
  VbaDecompressionBudget budget{3 * 4096 + 10};
  EXPECT_FALSE(decompress_vba_container(writer.bytes(), budget));
  EXPECT_EQ(budget.bytes_left, 0u);
  // Once spent, nothing more decompresses.
  EXPECT_FALSE(decompress_vba_container(VbaContainerWriter().raw_chunk(text_bytes("x")).bytes(), budget));
  // A budget equal to the output is enough: the limit may be reached, just not passed.
  VbaDecompressionBudget exact{4 * 4096};
  EXPECT_EQ(decompress_vba_container(writer.bytes(), exact), Bytes(4 * 4096, 'b'));
  EXPECT_EQ(exact.bytes_left, 0u);
}

// Compresses the plain dir bytes first, because the parser takes the compressed stream.
std::optional<VbaDirStream> parse_dir(const Bytes& uncompressed) {
  VbaDecompressionBudget budget;
  return parse_vba_dir_stream(vba_compress(uncompressed), budget);
}

TEST(VbaDir, RecordsAndValues) {
  VbaDirWriter w;
  w.u32(1, 1).u16(3, 1251).text(4, std::string_view("\xCF\xF0\0", 3)).version(0x6B, 0x11).flag(16).u16(19, 7).u32(20, 0x409);
  w.utf16(64, u"D\u00e9").record(16, Bytes{1}).record(0x2A, Bytes{5, 6}).raw_bytes(Bytes(9, 0));
  const auto dir = parse_dir(w.bytes());
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->code_page, 1251);
  EXPECT_EQ(dir->initial_code_page, 1251);
  // Ten records were written, and ten are found. The nine zero bytes after the last record add no
  // record, though the kept decompressed stream still contains them.
  ASSERT_EQ(dir->records.size(), 10u);
  EXPECT_EQ(dir->records, dir->initial_records);
  EXPECT_EQ(join_indexed_chunks(dir->decompressed), w.bytes());
  const auto value = [&](std::size_t i) { return dir->records[i].value.value; };
  EXPECT_EQ(std::get<DirValue::U32>(value(0)).value, 1u);
  EXPECT_EQ(std::get<DirValue::U16>(value(1)).value, 1251);
  // One trailing NUL is dropped before decoding with the project's code page.
  EXPECT_EQ(std::get<DirValue::Text>(value(2)).text, "\xD0\x9F\xD1\x80");
  EXPECT_EQ(join_indexed_chunks(std::get<DirValue::Text>(value(2)).bytes), (Bytes{0xCF, 0xF0, 0x00}));
  // The version record's size leaves out its minor version: 6 bytes of data.
  EXPECT_EQ(std::get<DirValue::Version>(value(3)), (DirValue::Version{0x6B, 0x11}));
  EXPECT_TRUE(std::holds_alternative<DirValue::Flag>(value(4)));
  EXPECT_EQ(std::get<DirValue::UnicodeText>(value(7)).text, "D\xC3\xA9");
  // A flag with data and an unknown id stay raw.
  EXPECT_TRUE(std::holds_alternative<DirValue::Raw>(value(8)));
  EXPECT_TRUE(std::holds_alternative<DirValue::Raw>(value(9)));
  // The project's code page is stamped on every record, including record 0, which comes before the
  // code-page record.
  for (const DirRecord& r : dir->records) EXPECT_EQ(r.code_page, 1251);
}

TEST(VbaDir, Frame) {
  // Without a code-page record texts are windows-1252.
  const auto plain = parse_dir(VbaDirWriter().text(4, "\xC0").bytes());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->code_page, 1252);
  EXPECT_EQ(std::get<DirValue::Text>(plain->records[0].value.value).text, "\xC3\x80");
  // A code-page record with a short value does not count.
  EXPECT_EQ(parse_dir(VbaDirWriter().record(3, Bytes{1}).u16(3, 1251).bytes())->code_page, 1251);

  Bytes claims_too_much = VbaDirWriter().flag(16).bytes();
  // Appends a record header with id 0x10 and size 9 but only one data byte, so the record runs
  // past the end.
  claims_too_much.insert(claims_too_much.end(), {0x10, 0, 9, 0, 0, 0, 1});
  EXPECT_FALSE(parse_dir(claims_too_much));
  // Three bytes are too few for the six-byte header of id and size.
  EXPECT_FALSE(parse_dir(Bytes{0x10, 0, 0}));
  EXPECT_FALSE(parse_dir(Bytes{0x01, 0x02}));  // decompresses, but a 2-byte record header
  VbaDecompressionBudget budget;
  // Uncompressed input without the 0x01 signature is rejected before any record is read.
  EXPECT_FALSE(parse_vba_dir_stream(Bytes{0x02}, budget));

  // More records than any project has: not a dir stream.
  Bytes many;
  // Each six-byte entry is an id-16 record of size zero. The loop runs to kMaxVbaDirRecords
  // inclusive, one record over the limit; dropping the last six bytes leaves exactly the limit,
  // which parses.
  for (std::size_t i = 0; i <= kMaxVbaDirRecords; ++i) many.insert(many.end(), {0x10, 0, 0, 0, 0, 0});
  EXPECT_FALSE(parse_dir(many));
  many.resize(many.size() - 6);
  EXPECT_EQ(parse_dir(many)->records.size(), kMaxVbaDirRecords);
}

TEST(VbaDir, Modules) {
  VbaDirWriter w;
  // The module name is in code page 1251 and is expected back as UTF-8; 12 becomes the module's
  // text offset.
  w.u16(3, 1251).module("\xCC\xEE\xE4", "Mod1", 12);
  // A module without a stream name is not listed, and the names start afresh after it.
  w.text(25, "Lost").u32(49, 5).flag(43);
  // A later name record replaces an earlier one: 71 gives the UTF-16 name.
  w.text(25, "Short").utf16(71, u"Long\u00e9").text(26, "S2").flag(43);
  const auto dir = parse_dir(w.bytes());
  ASSERT_TRUE(dir);
  // Record 43 closes each module. The second module's offset is 0 because record 49 of the dropped
  // module is not carried over.
  const std::vector<VbaModuleInfo> modules = build_vba_modules(*dir);
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0], (VbaModuleInfo{"\xD0\x9C\xD0\xBE\xD0\xB4", "Mod1", 12, 1251}));
  EXPECT_EQ(modules[1], (VbaModuleInfo{"Long\xC3\xA9", "S2", 0, 1251}));
}

TEST(VbaModule, Source) {
  const Bytes cache = {9, 8, 7};
  Bytes stream = cache;
  const Bytes compressed = vba_compress("Sub \xCF()");
  stream.insert(stream.end(), compressed.begin(), compressed.end());
  VbaDecompressionBudget budget;
  // The 3 in the module info is the text offset: the three cache bytes come first and the
  // compressed source starts at byte 3.
  const auto source = read_vba_module_source(stream, {"M", "M", 3, 1251}, budget);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->source, "Sub \xD0\x9F()");
  EXPECT_EQ(source->initial_source, source->source);
  EXPECT_EQ(join_indexed_chunks(source->performance_cache), cache);
  EXPECT_EQ(join_indexed_chunks(source->compressed_source), compressed);
  EXPECT_EQ(source->text_offset, 3u);
  EXPECT_EQ(source->initial_text_offset, 3u);
  EXPECT_EQ(source->code_page, 1251);

  // Offset 100 is past the stream, and offset 2 lands on the last cache byte instead of the
  // container's 0x01 signature, so both calls fail.
  EXPECT_FALSE(read_vba_module_source(stream, {"M", "M", 100, 1252}, budget));
  EXPECT_FALSE(read_vba_module_source(stream, {"M", "M", 2, 1252}, budget));
  // An offset at the very end leaves nothing to decompress.
  EXPECT_FALSE(read_vba_module_source(stream, {"M", "M", static_cast<std::uint32_t>(stream.size()), 1252}, budget));
}

}  // namespace
}  // namespace quillmar
