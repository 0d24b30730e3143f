/*
 * Tests the multileader readers by writing context and entity records with the test-support
 * writers, reading them back and checking each field across versions. It also covers the folding
 * of small codes, the three ways roots are counted, and damaged records. Each read helper writes a
 * sentinel BD after the record and checks that the reader stops exactly on it, so a read that
 * takes too many or too few bits fails. From AC1024 the R2010 fields are expected; the arrow-head
 * list only up to AC1018; extend_to_text from AC1027.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/multileader_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "entity_record.hpp"
#include "multileader_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

// Written after the record under test: reading it back unchanged shows the reader consumed exactly
// the record's bits.
constexpr double kSentinel = 4321.25;

using ContextSpec = testing_support::MLeaderContextSpec;
using Content = testing_support::MLeaderContent;
using EntitySpec = testing_support::MultiLeaderSpec;
using LineSpec = testing_support::MLeaderLineSpec;
using testing_support::write_mleader_context;
using testing_support::write_multileader;

// object_context picks the root-count path, so the same helper serves both the entity and the
// context-data object.
MLeaderContext read_context(BitWriter& w, DwgVersion v, bool object_context) {
  w.bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(600), v);
  MLeaderContext c = read_mleader_context(s, kind_of(v), object_context);
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  return c;
}

// Reads one root with one line at every version and checks every context field. The spec writes
// some out-of-range codes so that their folding shows here.
TEST(MLeaderContextReaderTest, TextContextOfEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const bool r2010 = v >= DwgVersion::AC1024;
    BitWriter w = entity_writer(v);
    ContextSpec spec;
    spec.lines = {LineSpec{{{0, 0, 0}, {5, 5, 0}}, 3, 7, 0xFFFE}};
    write_mleader_context(w, spec);
    const MLeaderContext c = read_context(w, v, false);
    ASSERT_EQ(c.roots.size(), 1u);
    const MLeaderRoot& root = c.roots[0];
    EXPECT_TRUE(root.content_valid);
    EXPECT_FALSE(root.second_flag);
    EXPECT_EQ(root.connection_point, (Vector3D{10, 20, 0}));
    EXPECT_EQ(root.direction, (Vector3D{1, 0, 0}));
    EXPECT_EQ(root.break_pairs, (std::vector<MLeaderPointPair>{{{1, 1, 0}, {2, 2, 0}}}));
    EXPECT_EQ(root.leader_index, 4u);
    EXPECT_EQ(root.landing_distance, 0.36);
    // Before R2010 the root's attachment direction is never read and stays 0.
    EXPECT_EQ(root.attachment_direction, r2010 ? 1 : 0);
    ASSERT_EQ(root.lines.size(), 1u);
    const MLeaderLine& line = root.lines[0];
    EXPECT_EQ(line.vertices, (std::vector<Vector3D>{{0, 0, 0}, {5, 5, 0}}));
    // Three break groups kept whole; the first again in the line's own fields.
    ASSERT_EQ(line.breaks.size(), 3u);
    EXPECT_EQ(line.break_count, 3u);
    EXPECT_EQ(line.breaks[2].segment_index, 3u);
    EXPECT_EQ(line.first_segment_index, 1u);
    EXPECT_EQ(line.break_pairs, (std::vector<MLeaderPointPair>{{{0, 0, 0}, {0, 1, 0}}}));
    EXPECT_EQ(line.line_index, 7u);
    if (r2010) {
      EXPECT_EQ(line.leader_type, 1);  // 7 is no leader type
      EXPECT_EQ(line.color, Color::index(3));
      EXPECT_EQ(line.line_type_handle, std::optional<Handle>(0x51));
      EXPECT_EQ(line.line_weight, LineWeight::by_block());
      EXPECT_EQ(line.arrow_size, 0.25);
      EXPECT_EQ(line.arrow_symbol_handle, std::optional<Handle>(0x52));
      EXPECT_EQ(line.override_flags, 3u);
    } else {
      // Older lines carry no style: straight, ByBlock, no handles, no arrow.
      EXPECT_EQ(line.leader_type, 1);
      // read_mleader_context alone never copies the entity's style, so these are MLeaderLine's own
      // defaults; only read_multileader fills them in.
      EXPECT_EQ(line.color, Color::by_block());
      EXPECT_EQ(line.line_weight, LineWeight::by_block());
      EXPECT_FALSE(line.line_type_handle.has_value());
      EXPECT_FALSE(line.arrow_symbol_handle.has_value());
      EXPECT_EQ(line.arrow_size, 0.0);
      EXPECT_EQ(line.override_flags, 0u);
    }
    EXPECT_EQ(c.overall_scale, 1.5);
    EXPECT_EQ(c.content_base_point, (Vector3D{7, 8, 9}));
    EXPECT_EQ(c.text_height, 0.2);
    EXPECT_EQ(c.arrow_head_size, 0.3);
    EXPECT_EQ(c.landing_gap, 0.1);
    EXPECT_EQ(c.left_attachment, 2);  // 11 is out of range
    EXPECT_EQ(c.right_attachment, 3);
    EXPECT_EQ(c.text_align_type, 2);
    EXPECT_EQ(c.attachment_type, 1);
    EXPECT_TRUE(c.has_text_contents);
    EXPECT_FALSE(c.has_block_contents);  // not read with text content
    EXPECT_EQ(c.text, "xx\\Pyy");
    EXPECT_EQ(c.text_normal, (Vector3D{0, 0, 1}));
    EXPECT_EQ(c.text_style_handle, std::optional<Handle>(0x11));
    EXPECT_EQ(c.text_location, (Vector3D{3, 4, 0}));
    EXPECT_EQ(c.text_direction, (Vector3D{0, 1, 0}));
    EXPECT_EQ(c.text_rotation, 0.5);
    EXPECT_EQ(c.boundary_width, 6.0);
    EXPECT_EQ(c.boundary_height, 2.0);
    EXPECT_EQ(c.line_spacing_factor, 1.25);
    EXPECT_EQ(c.line_spacing_style, 1);  // 3 becomes 1
    EXPECT_EQ(c.text_color, Color::index(1));
    EXPECT_EQ(c.text_alignment, 2);  // 0 becomes 2
    EXPECT_EQ(c.flow_direction, 1);  // 4 becomes 1
    EXPECT_EQ(c.background_color, Color::index(2));
    EXPECT_EQ(c.background_scale, 1.75);
    EXPECT_EQ(c.background_transparency, 9u);
    EXPECT_TRUE(c.background_enabled);
    EXPECT_FALSE(c.background_mask_fill);
    EXPECT_EQ(c.column_type, 1);
    EXPECT_TRUE(c.text_height_automatic);
    EXPECT_EQ(c.column_width, 4.0);
    EXPECT_EQ(c.column_gutter, 0.5);
    EXPECT_FALSE(c.column_flow_reversed);
    EXPECT_EQ(c.column_sizes, (std::vector<double>{1, 2}));
    EXPECT_TRUE(c.word_break);
    EXPECT_TRUE(c.text_flag);
    // Text content leaves the block part unread, so its handle and transform keep their defaults.
    EXPECT_FALSE(c.block_record_handle.has_value());
    EXPECT_EQ(c.block_transform, kIdentityBlockTransform);
    EXPECT_EQ(c.base_point, (Vector3D{1, 1, 0}));
    EXPECT_EQ(c.base_direction, (Vector3D{1, 0, 0}));
    EXPECT_EQ(c.base_vertical, (Vector3D{0, 1, 0}));
    EXPECT_TRUE(c.normal_reversed);
    EXPECT_EQ(c.text_top_attachment, r2010 ? 2 : 9);  // 12 is out of range
    EXPECT_EQ(c.text_bottom_attachment, r2010 ? 4 : 9);
    // An entity context never reads flag bits, so object_flag stays false and extra_handle empty.
    EXPECT_FALSE(c.object_flag);
    EXPECT_FALSE(c.extra_handle.has_value());
  }
}

// Each case writes four codes and expects their folded values, whether kept or replaced.
TEST(MLeaderContextReaderTest, SmallCodesAreNormalised) {
  struct Case {
    std::uint16_t line_spacing_style, alignment, flow, left_attachment;
    std::uint16_t expected_spacing, expected_alignment, expected_flow, expected_left;
  };
  // First case: spacing 1 stays 1, alignment 0 becomes 2, flow 4 becomes 1, attachment 11 becomes
  // 2. Last case: 0 becomes 1, 2 stays 2, 0 becomes 1, 0xFFFF becomes 2.
  const Case cases[] = {{1, 0, 4, 11, 1, 2, 1, 2}, {2, 3, 5, 10, 2, 3, 5, 10}, {3, 1, 3, 0, 1, 1, 3, 0},
                        {0, 2, 0, 0xFFFF, 1, 2, 1, 2}};
  for (const Case& x : cases) {
    ContextSpec spec;
    spec.line_spacing_style = x.line_spacing_style;
    spec.alignment = x.alignment;
    spec.flow = x.flow;
    spec.left_attachment = x.left_attachment;
    // One version is enough, because the reader folds these codes the same way in every version.
    BitWriter w = entity_writer(DwgVersion::AC1018);
    write_mleader_context(w, spec);
    const MLeaderContext d = read_context(w, DwgVersion::AC1018, false);
    EXPECT_EQ(d.line_spacing_style, x.expected_spacing);
    EXPECT_EQ(d.text_alignment, x.expected_alignment);
    EXPECT_EQ(d.flow_direction, x.expected_flow);
    EXPECT_EQ(d.left_attachment, x.expected_left);
  }
}

TEST(MLeaderContextReaderTest, BlockContentAndNoContent) {
  // One version on each side of the R2010 split.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = entity_writer(v);
    ContextSpec spec;
    spec.content = Content::Block;
    write_mleader_context(w, spec);
    const MLeaderContext b = read_context(w, v, false);
    EXPECT_FALSE(b.has_text_contents);
    EXPECT_TRUE(b.has_block_contents);
    EXPECT_EQ(b.block_record_handle, std::optional<Handle>(0x2A));
    EXPECT_EQ(b.block_normal, (Vector3D{0, 0, -1}));
    EXPECT_EQ(b.block_location, (Vector3D{5, 6, 0}));
    EXPECT_EQ(b.block_scale, (Vector3D{2, 2, 2}));
    EXPECT_EQ(b.block_rotation, 0.75);
    EXPECT_EQ(b.block_color, Color::index(4));
    EXPECT_EQ(b.block_transform[15], 15.0);
    // The text part keeps the defaults of a context read from a record.
    EXPECT_EQ(b.text_normal, (Vector3D{}));
    EXPECT_EQ(b.text_color, Color::by_layer());
    EXPECT_EQ(b.background_color, Color::by_layer());
    EXPECT_FALSE(b.word_break);
    EXPECT_TRUE(b.text.empty());
    EXPECT_EQ(b.base_point, (Vector3D{1, 1, 0}));

    BitWriter n = entity_writer(v);
    spec.content = Content::None;
    write_mleader_context(n, spec);
    const MLeaderContext none = read_context(n, v, false);
    EXPECT_FALSE(none.has_text_contents);
    EXPECT_FALSE(none.has_block_contents);
    EXPECT_EQ(none.text_normal, (Vector3D{}));
    // With no content neither part is read, so the block fields keep MLeaderContext's defaults,
    // which differ from the text defaults the reader sets.
    EXPECT_EQ(none.block_normal, (Vector3D{0, 0, 1}));
    EXPECT_EQ(none.block_transform, kIdentityBlockTransform);
    EXPECT_EQ(none.block_color, Color::by_block());
    EXPECT_TRUE(none.normal_reversed);
  }
}

TEST(MLeaderContextReaderTest, RootCounts) {
  struct Case {
    const char* name;
    bool object_context;
    std::int32_t count;
    std::vector<bool> bits;
    int roots;  // both written and expected
    bool from_flags;
    std::uint8_t flags;
  };
  // Object cases: after a zero count, the bits 1 0 1 1 0 give code 0x0D and a set sixth bit gives
  // two roots. 0 0 0 0 1 gives 0x10, then 0 and 1 give one root. Five ones give 0x1F, then 0 and 0
  // give none. A positive count reads no flag bits.
  const Case cases[] = {
      {"entity, no roots: no flag bits", false, 0, {}, 0, false, 0},
      {"entity, -5 roots", false, -5, {}, 0, false, 0},
      {"object, 0 then 1 0 1 1 0 and 1: two roots", true, 0, {true, false, true, true, false, true}, 2, true, 0x0D},
      {"object, 0 then five bits, 0 1: one root", true, 0, {false, false, false, false, true, false, true}, 1, true,
       0x10},
      {"object, 0 then five bits, 0 0: none", true, 0, {true, true, true, true, true, false, false}, 0, true, 0x1F},
      {"object, a positive count", true, 2, {}, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A single version suffices, since the root-count path does not depend on it.
    BitWriter w = entity_writer(DwgVersion::AC1024);
    ContextSpec spec;
    spec.root_count = c.count;
    spec.flag_bits = c.bits;
    spec.roots_written = c.roots;
    write_mleader_context(w, spec);
    const MLeaderContext ctx = read_context(w, DwgVersion::AC1024, c.object_context);
    EXPECT_EQ(ctx.roots.size(), static_cast<std::size_t>(c.roots));
    EXPECT_EQ(ctx.object_flag, c.from_flags);
    EXPECT_EQ(ctx.object_code, c.flags);
    // overall_scale follows the roots, so reading it correctly shows the flag bits and roots were
    // consumed exactly.
    EXPECT_EQ(ctx.overall_scale, 1.5);
  }
}

// ---- The entity -------------------------------------------------------------------------------

MultiLeaderRecord read_entity(BitWriter& w, DwgVersion v) {
  // The same sentinel check as read_context, here around a whole MULTILEADER record.
  w.bd(kSentinel);
  RecordStreams s = open_entity_record(w.finish_record(600), v);
  MultiLeaderRecord r = read_multileader(s, kind_of(v), v);
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  return r;
}

TEST(MultiLeaderReaderTest, RecordsOfEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const bool r2010 = v >= DwgVersion::AC1024;
    BitWriter w = entity_writer(v);
    EntitySpec spec;
    spec.context.lines = {LineSpec{{{0, 0, 0}, {5, 5, 0}}}, LineSpec{{{1, 0, 0}}}};
    write_multileader(w, spec);
    const MultiLeaderRecord r = read_entity(w, v);
    // The version is 2 in every case: R2010 records store it, and older ones keep the record
    // default.
    EXPECT_EQ(r.version, 2);
    ASSERT_EQ(r.context.roots.size(), 1u);
    ASSERT_EQ(r.context.roots[0].lines.size(), 2u);
    EXPECT_EQ(r.style_handle, 0u);
    EXPECT_EQ(r.property_override_flags, 0x40u);
    EXPECT_EQ(r.leader_line_type, 5);
    EXPECT_EQ(r.leader_color, Color::index(5));
    EXPECT_EQ(r.leader_line_type_handle, 0x61u);
    EXPECT_EQ(r.leader_line_weight, 25u);
    EXPECT_TRUE(r.landing_enabled);
    EXPECT_FALSE(r.dogleg_enabled);
    EXPECT_EQ(r.landing_distance, 0.5);
    EXPECT_EQ(r.arrow_head_handle, 0x62u);
    EXPECT_EQ(r.arrow_size, 0.75);
    EXPECT_EQ(r.text_style_handle, 0x63u);
    EXPECT_EQ(r.text_color, Color::index(6));
    EXPECT_TRUE(r.frame_text);
    EXPECT_EQ(r.block_content_handle, 0x64u);
    EXPECT_EQ(r.block_color, Color::index(7));
    EXPECT_EQ(r.block_scale, (Vector3D{2, 3, 4}));
    EXPECT_EQ(r.block_rotation, 0.25);
    EXPECT_TRUE(r.annotation_scale_enabled);
    // The arrow-head list only up to R2004: two heads, in order, the second without a block.
    EXPECT_EQ(r.arrow_heads, v <= DwgVersion::AC1018
                                 ? (std::vector<std::optional<Handle>>{Handle{0x71}, std::nullopt})
                                 : std::vector<std::optional<Handle>>{});
    EXPECT_EQ(r.block_labels, (std::vector<MLeaderBlockLabel>{{Handle{0x81}, "TAG", 1.5, 3}}));
    EXPECT_TRUE(r.text_direction_negative);
    EXPECT_EQ(r.ipe_alignment, 6);
    EXPECT_EQ(r.scale_factor, 2.5);
    // Before R2010 these three are never read and keep the defaults 0 and 9. The R2010 values are
    // still raw here, so 11 is not yet folded.
    EXPECT_EQ(r.attachment_direction, r2010 ? 1 : 0);
    EXPECT_EQ(r.text_top_attachment, r2010 ? 11 : 9);
    EXPECT_EQ(r.text_bottom_attachment, r2010 ? 3 : 9);
    EXPECT_EQ(r.extend_to_text, v >= DwgVersion::AC1027);
    // Before R2010 every line takes the entity's leader style.
    for (const MLeaderLine& line : r.context.roots[0].lines) {
      // R2010 lines read their own style, so the entity's colour 5 and arrow size 0.75 do not
      // reach them.
      if (r2010) {
        EXPECT_EQ(line.color, Color::index(3));
        EXPECT_EQ(line.arrow_size, 0.25);
        continue;
      }
      EXPECT_EQ(line.leader_type, 1);  // 5 becomes 1
      EXPECT_EQ(line.color, Color::index(5));
      EXPECT_EQ(line.line_type_handle, std::optional<Handle>(0x61));
      EXPECT_EQ(line.line_weight, LineWeight::of(25));
      EXPECT_EQ(line.arrow_symbol_handle, std::optional<Handle>(0x62));
      EXPECT_EQ(line.arrow_size, 0.75);
      // line_index comes from the line itself at every version; only the style is copied.
      EXPECT_EQ(line.line_index, 7u);
      EXPECT_EQ(line.override_flags, 0u);
    }
  }
}

TEST(MultiLeaderReaderTest, EntityCodesAreNormalised) {
  struct Case {
    const char* name;
    EntitySpec spec;
    std::function<void(const MultiLeader&)> check;
  };
  // Each spec is aggregate-initialised in the order of MultiLeaderSpec's members, and each check
  // lists what build_multileader makes of it.
  const Case cases[] = {
      {"out of range", {},
       [](const MultiLeader& m) {
         EXPECT_EQ(m.leader_line_type, 1);
         EXPECT_EQ(m.content_type, 0);
         EXPECT_EQ(m.text_left_attachment, 2);
         EXPECT_EQ(m.text_angle_type, 1);
         EXPECT_EQ(m.text_alignment_type, 0);
         EXPECT_EQ(m.block_connection_type, 0);
         EXPECT_EQ(m.justification, 2);
         EXPECT_EQ(m.leader_line_weight, LineWeight::of(25));
         EXPECT_FALSE(m.style_handle.has_value());
       }},
      {"in range", {{}, 2, 0xFFFFFFFE, 3, 10, 2, 2, 1, 3, 0x30},
       [](const MultiLeader& m) {
         EXPECT_EQ(m.leader_line_type, 2);
         EXPECT_EQ(m.content_type, 3);
         EXPECT_EQ(m.text_left_attachment, 10);
         EXPECT_EQ(m.text_angle_type, 2);
         EXPECT_EQ(m.text_alignment_type, 2);
         EXPECT_EQ(m.block_connection_type, 1);
         EXPECT_EQ(m.justification, 3);
         EXPECT_EQ(m.leader_line_weight, LineWeight::by_block());
         EXPECT_EQ(m.style_handle, std::optional<Handle>(0x30));
       }},
      {"more codes", {{}, 0, 0xFFFD, 7, 11, 0, 1, 0, 1, 0},
       [](const MultiLeader& m) {
         EXPECT_EQ(m.leader_line_type, 0);
         EXPECT_EQ(m.content_type, 0);
         EXPECT_EQ(m.text_left_attachment, 2);
         EXPECT_EQ(m.text_angle_type, 0);
         EXPECT_EQ(m.text_alignment_type, 1);
         EXPECT_EQ(m.justification, 1);
         EXPECT_EQ(m.leader_line_weight, LineWeight::default_weight());
       }},
      {"ByLayer weight", {{}, 1, 0x1FFFF, 1, 0, 1, 0, 0, 2, 0},
       [](const MultiLeader& m) {
         EXPECT_EQ(m.leader_line_weight, LineWeight::by_layer());  // the low 16 bits
         EXPECT_EQ(m.justification, 2);
       }},
  };
  for (const Case& c : cases) {
    // These four versions straddle the arrow-head list (up to AC1018), the R2010 fields (AC1024)
    // and extend_to_text (AC1027).
    for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1021, DwgVersion::AC1024, DwgVersion::AC1027}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      BitWriter w = entity_writer(v);
      write_multileader(w, c.spec);
      EntityCommon common;
      common.layer = "Notes";
      // The layer set on common coming back from get_common shows that with_common attached it.
      const MultiLeader m = build_multileader(read_entity(w, v), common);
      c.check(m);
      EXPECT_EQ(m.get_common().layer, "Notes");
      const bool r2010 = v >= DwgVersion::AC1024;
      EXPECT_EQ(m.attachment_direction, r2010 ? 1 : 0);
      EXPECT_EQ(m.text_top_attachment, r2010 ? 2 : 9);  // 11 is out of range
      EXPECT_EQ(m.text_bottom_attachment, r2010 ? 3 : 9);
      EXPECT_EQ(m.extend_to_text, v >= DwgVersion::AC1027);
      EXPECT_EQ(m.arrow_heads.size(), v <= DwgVersion::AC1018 ? 2u : 0u);
      EXPECT_EQ(m.leader_color, Color::index(5));
      EXPECT_EQ(m.leader_line_type_handle, std::optional<Handle>(0x61));
      EXPECT_EQ(m.arrow_head_handle, std::optional<Handle>(0x62));
      EXPECT_EQ(m.text_style_handle, std::optional<Handle>(0x63));
      EXPECT_EQ(m.block_content_handle, std::optional<Handle>(0x64));
      EXPECT_EQ(m.block_labels.size(), 1u);
      EXPECT_EQ(m.context.roots.size(), 1u);
      EXPECT_EQ(m.landing_distance, 0.5);
      EXPECT_EQ(m.arrow_size, 0.75);
      EXPECT_FALSE(m.dogleg_enabled);
    }
  }
}

// ---- Damaged records --------------------------------------------------------------------------

// Counts far beyond the record at every level of the context: no more items than the bits can
// start, at once.
TEST(MultiLeaderReaderTest, HostileCountsStopAtTheData) {
  // The first write claims 100000000 roots. The second gives one root and then claims that many
  // break pairs. The third gives one root with no pairs and then claims that many lines.
  const std::function<void(BitWriter&)> writes[] = {
      [](BitWriter& w) { w.bl(100000000); },
      [](BitWriter& w) { w.bl(1).b(true).b(true).bd3({}).bd3({}).bl(100000000); },
      [](BitWriter& w) { w.bl(1).b(true).b(true).bd3({}).bd3({}).bl(0).bl(0).bd(0).bl(100000000); },
      [](BitWriter& w) {
        // Every level claims 100000 and holds one.
        w.bl(100000).b(true).b(true).bd3({}).bd3({}).bl(100000).bd3({}).bd3({}).bl(0).bd(0).bl(100000);
        // Continuing the fourth write: one line claims 100000 vertices and holds one, then claims
        // 100000 breaks and holds one, with segment index 1 and one pair out of 100000.
        w.bl(100000).bd3({1, 1, 1}).bl(100000).bl(1).bl(100000).bd3({}).bd3({});
      },
  };
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    for (const auto& write : writes) {
      BitWriter w = entity_writer(v);
      write(w);
      // Eight trailing BDs put real bits after each damaged count, so the data does not end right
      // where the count stands.
      for (int i = 0; i < 8; ++i) w.bd(1);
      const testing_support::WrittenRecord record = w.finish_record(600);
      const auto start = std::chrono::steady_clock::now();
      RecordStreams s = open_entity_record(record, v);
      const MultiLeaderRecord r = read_multileader(s, kind_of(v), v);
      std::size_t items = r.context.roots.size();
      for (const MLeaderRoot& root : r.context.roots) {
        items += root.lines.size() + root.break_pairs.size();
        for (const MLeaderLine& line : root.lines) {
          items += line.vertices.size() + line.breaks.size();
          for (const MLeaderBreak& b : line.breaks) items += b.pairs.size();
        }
      }
      // Each item's minimum is at least one bit, so more items than the body's bits could only
      // come from following the claimed count.
      EXPECT_LE(items, record.body.size() * 8);
      // The time limit catches a reader that loops over the claimed count even if it stores
      // little.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
  }
}

// AC1014 and AC1018 cover the pre-R2010 copy and the arrow-head list; AC1021 and AC1032 cover the
// later layouts.
TEST(MultiLeaderReaderTest, RecordsCutAnywhereNeverFault) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1021, DwgVersion::AC1032}) {
    BitWriter w = entity_writer(v);
    write_multileader(w, {});
    testing_support::for_each_cut(w.finish_record(600), v, [&](RecordStreams& s, std::size_t) {
      const MultiLeaderRecord r = read_multileader(s, kind_of(v), v);
      // The default spec writes one root, so a cut record can only lose roots, never gain them.
      EXPECT_LE(r.context.roots.size(), 1u);
      (void)build_multileader(r, {});
    });
  }
}

}  // namespace
}  // namespace quillmar
