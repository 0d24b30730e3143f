/*
 * Checks the summary text for the normal, overlapping and saturating counts. It also checks the
 * annotative flags on a small drawing with one application id, two text styles, one dimension
 * style and one layer. EedBlock builds the extended-data bytes with narrow or wide strings, so
 * each flag check runs for both string forms. A block decoded with the wrong string form, a
 * malformed block, or a missing application must leave the flags unchanged.
 */
#include "io/dwg/dwg_document_builder/annotative_styles.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "eed_block.hpp"

namespace quillmar {
namespace {

using testing_support::EedBlock;

TEST(BuildSummary, SkippedRecordsOnly) {
  EXPECT_EQ(build_summary_message(1200, 0, 0, 0), std::nullopt);
  // 3 + 2 + 5 = 10 skipped and 1200 - 10 = 1190 processed. The brackets show only the 3 table and
  // 5 entity/object failures.
  EXPECT_EQ(build_summary_message(1200, 3, 2, 5),
            "DWG build summary: 1190 of 1200 handles processed, 10 records skipped (3 table, 5 entity/object)");
  // A record that failed twice (catalogue and decoding) cannot drive the count below zero.
  EXPECT_EQ(build_summary_message(1, 0, 1, 1),
            "DWG build summary: 0 of 1 handles processed, 2 records skipped (0 table, 1 entity/object)");
  constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
  // Two 32-bit maxima plus the 64-bit maximum overflow 64 bits, so the total stops at the 64-bit
  // maximum. Processed is 0 because the total exceeds the 10 handles.
  EXPECT_EQ(build_summary_message(10, kMax32, kMax64, kMax32),
            "DWG build summary: 0 of 10 handles processed, 18446744073709551615 records skipped (4294967295 "
            "table, 4294967295 entity/object)");
}

constexpr Handle kAnnotativeApp = 0x1D;
constexpr Handle kTextStyle = 0x40;
constexpr Handle kDimStyle = 0x41;
constexpr Handle kLayer = 0x42;

Document styles_drawing() {
  Document d{Document::Bare{}};
  AppId app;
  app.name = "AcadAnnotative";
  app.handle = kAnnotativeApp;
  (void)d.app_ids.add(app);
  TextStyle text;
  text.name = "Annotative";
  text.handle = kTextStyle;
  (void)d.text_styles.add(text);
  TextStyle other;
  other.name = "Standard";
  other.handle = 0x43;
  other.annotative = true;  // keeps its flag: nothing recorded for it
  (void)d.text_styles.add(other);
  DimStyle dim;
  dim.name = "Annotative";
  dim.handle = kDimStyle;
  (void)d.dim_styles.add(dim);
  // Only text and dimension styles take flags, so the layer's AcadAnnotative block below matches
  // no style and changes nothing.
  Layer layer;
  layer.name = "L";
  layer.handle = kLayer;
  (void)d.layers.add(layer);
  return d;
}

// The block a drawing of that generation keeps: the application's name, then the flag data.
EedBlock annotative_block(bool wide, std::int16_t first, std::int16_t last) {
  EedBlock b;
  if (wide) {
    b.wide(u"AnnotativeData");
  } else {
    b.narrow("AnnotativeData");
  }
  // Two 16-bit integers inside the open/close pair, so each test can tell a first-integer reading
  // from a last-integer one.
  return b.open().int16(first).int16(last).close();
}

TEST(AnnotativeFlags, TheLastIntegerOfTheFirstBlockDecides) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "R2007" : "R2000");
    Document d = styles_drawing();
    // The first block (1, 1) sets true. The second (0, 0) is never read because only the first
    // AcadAnnotative block counts.
    d.object_extended_data[kTextStyle] = {{kAnnotativeApp, annotative_block(wide, 1, 1).bytes()},
                                          {kAnnotativeApp, annotative_block(wide, 0, 0).bytes()}};
    // The 0x99 block belongs to another application and is passed over. The AcadAnnotative block
    // (0, 1) then gives true from its last integer, not its first.
    d.object_extended_data[kDimStyle] = {{0x99, annotative_block(wide, 0, 0).bytes()},
                                         {kAnnotativeApp, annotative_block(wide, 0, 1).bytes()}};
    d.object_extended_data[kLayer] = {{kAnnotativeApp, annotative_block(wide, 1, 1).bytes()}};
    apply_annotative_flags(d, wide);
    EXPECT_TRUE(d.text_styles.get("Annotative")->annotative);
    // No flag was recorded for handle 0x43, so its preset true survives.
    EXPECT_TRUE(d.text_styles.get("Standard")->annotative);
    EXPECT_TRUE(d.dim_styles.get("Annotative")->annotative);

    // A last integer of 0 records false, which overwrites the true set by the previous pass.
    d.object_extended_data[kTextStyle] = {{kAnnotativeApp, annotative_block(wide, 1, 0).bytes()}};
    apply_annotative_flags(d, wide);
    EXPECT_FALSE(d.text_styles.get("Annotative")->annotative);
  }
  // A narrow string read as wide (or the other way) does not walk: the flag stays.
  Document d = styles_drawing();
  // Narrow bytes decoded as wide fail to parse, so no flag is recorded and the default false
  // stays.
  d.object_extended_data[kTextStyle] = {{kAnnotativeApp, annotative_block(false, 1, 1).bytes()}};
  apply_annotative_flags(d, true);
  EXPECT_FALSE(d.text_styles.get("Annotative")->annotative);
}

TEST(AnnotativeFlags, MalformedBlocksAndMissingApplicationChangeNothing) {
  // A 16-bit integer missing its final byte.
  std::vector<std::uint8_t> cut_integer = EedBlock().int16(1).bytes();
  cut_integer.pop_back();
  // Each block either fails to parse or holds no code-70 group. Even a well-formed leading
  // int16(1) is ignored once a later group is bad, so no flag is recorded.
  const std::vector<std::vector<std::uint8_t>> blocks = {
      EedBlock().int16(1).raw({1, 0}).bytes(),  // code 1
      EedBlock().int16(1).raw({6}).bytes(),     // code 6
      EedBlock().int16(0).raw({70, 1}).bytes(),  // a 70 with one value byte
      cut_integer,
      EedBlock().narrow("no integer").bytes(),
  };
  for (const auto& bytes : blocks) {
    Document d = styles_drawing();
    d.object_extended_data[kTextStyle] = {{kAnnotativeApp, bytes}};
    apply_annotative_flags(d, false);
    EXPECT_FALSE(d.text_styles.get("Annotative")->annotative);
  }
  Document d = styles_drawing();
  (void)d.app_ids.remove("AcadAnnotative");
  d.object_extended_data[kTextStyle] = {{kAnnotativeApp, annotative_block(false, 1, 1).bytes()}};
  apply_annotative_flags(d, false);
  EXPECT_FALSE(d.text_styles.get("Annotative")->annotative);
}

}  // namespace
}  // namespace quillmar
