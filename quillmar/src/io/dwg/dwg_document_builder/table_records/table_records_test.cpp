// Table-record readers over hand-written records of every version: what each reads, in which
// versions, and what a damaged count or a short record gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_writer.hpp"
#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::object_writer;
using testing_support::open_object_record;

// The handle each test record is written under; the readers report it back as the record's handle.
constexpr Handle kOwn = 0x30;

// The xref flags as the version stores them: a BS from R2007, else B, BS, B.
void write_xref_flags(BitWriter& w, bool dependent) {
  if (w.version() >= DwgVersion::AC1021) {
    w.bs(dependent ? 256 : 0);
  } else {
    w.b(true).bs(dependent ? 256 : 0).b(dependent);
  }
}

// Builds the record, opens its streams and parses through the same dispatch the builder uses. If
// the result holds another alternative, std::get throws and the test fails.
template <class R>
R read_as(BitWriter& w, std::uint16_t type) {
  const DwgVersion v = w.version();
  RecordStreams s = open_object_record(w.finish_record(type), v);
  auto parsed = read_table_record(s, kind_of(v), v, type);
  EXPECT_TRUE(parsed.has_value());
  EXPECT_TRUE(std::holds_alternative<R>(*parsed));
  return std::get<R>(std::move(*parsed));
}

// These even codes have no case in read_table_record, so the BL of 3 written after the common data
// is never read and the result is empty.
TEST(TableRecordReaders, ControlObjectsWithoutDataYieldNothing) {
  for (std::uint16_t type : {50, 52, 54, 55, 56, 58, 59, 60, 62, 64, 66, 68}) {
    BitWriter w = object_writer(DwgVersion::AC1018, kOwn);
    w.bl(3);
    RecordStreams s = open_object_record(w.finish_record(type), DwgVersion::AC1018);
    EXPECT_FALSE(read_table_record(s, StreamReaderKind::AC18, DwgVersion::AC1018, type).has_value()) << type;
  }
}

// Cases: a negative count gives an empty list; 2 written and 2 claimed are all kept; 250000
// claimed with 100001 written stops at 100000 entries.
TEST(TableRecordReaders, BlockControlClampsItsCount) {
  struct Case {
    std::int32_t count;
    std::size_t written;
    std::size_t expected;
  };
  for (const Case c : {Case{-5, 0, 0}, Case{2, 2, 2}, Case{250000, 100001, 100000}}) {
    BitWriter w = object_writer(DwgVersion::AC1015, kOwn);
    w.bl(c.count);
    // Entry handles count up from 0x100, so the last kept entry shows exactly how many the reader
    // took.
    for (std::size_t i = 0; i < c.written; ++i) w.handle(4, 0x100 + i);
    // The model space and paper space handles follow the entries; in the clamped case they shift
    // onto unread entries.
    w.handle(5, 0x1F).handle(5, 0x1E);
    const auto r = read_as<BlockControlRecord>(w, 48);
    ASSERT_EQ(r.entry_handles.size(), c.expected) << c.count;
    if (c.expected > 0) {
      EXPECT_EQ(r.entry_handles.back(), 0x100 + c.expected - 1);
    }
    // When the reader took every written entry, the two space handles land where they were
    // written.
    if (c.written == c.expected) {
      EXPECT_EQ(r.model_space_handle, 0x1Fu);
      EXPECT_EQ(r.paper_space_handle, 0x1Eu);
    } else {
      // 250000 claimed, 100001 written: the space handles come after the 100000th.
      EXPECT_EQ(r.model_space_handle, 0x100u + 100000);
      EXPECT_EQ(r.paper_space_handle, 0x1Fu);
    }
  }
}

// The claimed 100000 entries meet a handle stream holding one handle. read_handle_list reads at
// most one handle per remaining byte, so the list stays small and its first entry is the written
// 0x77. The model space handle, read past the data, comes out 0.
TEST(TableRecordReaders, AHugeCountOverShortDataStoresOnlyWhatIsThere) {
  BitWriter w = object_writer(DwgVersion::AC1018, kOwn);
  w.bl(100000).handle(4, 0x77);
  const auto r = read_as<BlockControlRecord>(w, 48);
  EXPECT_LE(r.entry_handles.size(), 16u);
  EXPECT_EQ(r.entry_handles.front(), 0x77u);
  EXPECT_EQ(r.model_space_handle, 0u);
}

// The count is a BS taken as signed: 0x8001 is negative and gives no entries, while 2 takes both
// written handles.
TEST(TableRecordReaders, VpEntityHeaderControlTakesItsCountAsSigned) {
  for (const auto& [count, expected] : {std::pair{2, 2u}, std::pair{0x8001, 0u}, std::pair{0, 0u}}) {
    BitWriter w = object_writer(DwgVersion::AC1024, kOwn);
    w.bs(static_cast<std::uint16_t>(count)).handle(4, 0x90).handle(4, 0x91);
    EXPECT_EQ(read_as<VpEntityHeaderControlRecord>(w, 70).entry_handles.size(), expected);
  }
}

// ---- BLOCK_HEADER ----

// Copied from an array: GCC 12 misreports an initializer-list default member as uninitialised.
constexpr std::uint8_t kInsertRun[] = {5, 1};

// Defaults: a non-xref block owning two entities, an insert-count run of 5 then 1, and a
// three-byte preview.
struct BlockInput {
  bool xref = false;
  std::int32_t owned = 2;
  std::vector<std::uint8_t> insert_run{std::begin(kInsertRun), std::end(kInsertRun)};
  std::int32_t preview = 3;
};

// Writes a block header in the field order the reader expects for the version. The owned count and
// owned handles appear only from R2004 and only for non-xref blocks. The insert run, description,
// preview and layout handle appear from R2000, and the insert units, explodable bit and scaling
// byte from R2007.
BitWriter block_header(DwgVersion v, const BlockInput& in) {
  const StreamReaderKind k = kind_of(v);
  BitWriter w = object_writer(v, kOwn);
  w.text("Door");
  write_xref_flags(w, false);
  // The reader reports the first of these bits as anonymous; the third carries the xref flag from
  // the input.
  w.b(true).b(false).b(in.xref).b(false);
  if (k >= StreamReaderKind::AC15) w.b(true);
  if (k >= StreamReaderKind::AC18 && !in.xref) w.bl(in.owned);
  w.bd3({1, 2, 3});
  w.text(in.xref ? "x.dwg" : "");
  if (k >= StreamReaderKind::AC15) {
    // Each run byte is followed in the handle stream by one insert handle; the 0 byte ends the
    // run.
    for (std::uint8_t b : in.insert_run) w.rc(b);
    w.rc(0);
    w.text("desc");
    w.bl(in.preview);
    // Preview bytes are 1, 2, 3, and so on. At most 100000 are written, and a negative size writes
    // none because the loop bound is then negative.
    for (std::int32_t i = 0; i < std::min(in.preview, 100000); ++i) w.rc(static_cast<std::uint8_t>(i + 1));
  }
  // Insert units 4, explodable false, block scaling 1, as BlockHeaderInEveryVersion checks.
  if (k >= StreamReaderKind::AC21) w.bs(4).b(false).rc(1);
  // A null handle first, then the BLOCK entity 0x41.
  w.handle(5, 0).handle(3, 0x41);
  // Before R2004 a non-xref block stores a first/last entity pair, which the reader does not keep.
  if (k < StreamReaderKind::AC18 && !in.xref) w.handle(4, 0xA1).handle(4, 0xA2);
  if (k >= StreamReaderKind::AC18 && !in.xref) {
    // From R2004 one owned handle per owned object, 0xB0 upward.
    for (std::int32_t i = 0; i < in.owned; ++i) w.handle(4, 0xB0 + i);
  }
  // The ENDBLK entity always follows the owned handles, so xref and non-xref records both end it
  // with 0x42.
  w.handle(3, 0x42);
  if (k >= StreamReaderKind::AC15) {
    // Insert handles 0xC0 upward, one per run byte, then the layout handle 0x50.
    for (std::size_t i = 0; i < in.insert_run.size(); ++i) w.handle(4, 0xC0 + i);
    w.handle(5, 0x50);
  }
  return w;
}

// The default block read in every version, with each optional field present exactly from the
// version that stores it.
TEST(TableRecordReaders, BlockHeaderInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind k = kind_of(v);
    BitWriter w = block_header(v, {});
    const auto r = read_as<BlockHeaderRecord>(w, 49);
    EXPECT_EQ(r.handle, kOwn);
    EXPECT_EQ(r.name, "Door");
    EXPECT_TRUE(r.anonymous);
    EXPECT_EQ(r.base_point, (Vector3D{1, 2, 3}));
    EXPECT_EQ(r.block_entity_handle, 0x41u);
    EXPECT_EQ(r.endblk_entity_handle, 0x42u);
    EXPECT_EQ(r.loaded.has_value(), k >= StreamReaderKind::AC15);
    EXPECT_EQ(r.description.has_value(), k >= StreamReaderKind::AC15);
    EXPECT_EQ(r.layout_handle.has_value(), k >= StreamReaderKind::AC15);
    EXPECT_EQ(r.insert_units.has_value(), k >= StreamReaderKind::AC21);
    if (k >= StreamReaderKind::AC15) {
      EXPECT_EQ(r.insert_count_bytes, (std::vector<std::uint8_t>{5, 1}));
      EXPECT_EQ(r.insert_handles, (std::vector<Handle>{0xC0, 0xC1}));
      EXPECT_EQ(r.preview_data, (std::vector<std::uint8_t>{1, 2, 3}));
      EXPECT_EQ(*r.layout_handle, 0x50u);
    }
    if (k >= StreamReaderKind::AC18) {
      EXPECT_EQ(r.owned_object_count, 2u);
      EXPECT_EQ(r.owned_entity_handles, (std::vector<Handle>{0xB0, 0xB1}));
    } else {
      EXPECT_TRUE(r.owned_entity_handles.empty());  // the first/last pair is dropped
    }
    if (k >= StreamReaderKind::AC21) {
      EXPECT_EQ(r.insert_units, 4);
      EXPECT_EQ(r.block_scaling, 1);
    }
  }
}

TEST(TableRecordReaders, BlockHeaderEdgeCases) {
  {
    // An R2004 external reference reads no owned count, no owned handles, no first/last pair.
    BlockInput in;
    // An xref block skips the owned count and every owned handle; the ENDBLK handle still reads as
    // 0x42, so the handle stream stays aligned.
    in.xref = true;
    BitWriter w = block_header(DwgVersion::AC1018, in);
    const auto r = read_as<BlockHeaderRecord>(w, 49);
    EXPECT_FALSE(r.owned_object_count.has_value());
    EXPECT_EQ(r.xref_path, "x.dwg");
    EXPECT_EQ(r.endblk_entity_handle, 0x42u);
  }
  {
    // A run that starts with 0 gives no insert handles; a preview size of -1 reads no bytes.
    BlockInput in;
    // Only the terminating 0 of the run is written. The preview size is -1, which the reader
    // stores as 0 and reads no bytes for; the layout handle still reads as 0x50, so nothing was
    // over-read.
    in.insert_run = {};
    in.preview = -1;
    BitWriter w = block_header(DwgVersion::AC1015, in);
    const auto r = read_as<BlockHeaderRecord>(w, 49);
    EXPECT_TRUE(r.insert_handles.empty());
    EXPECT_EQ(r.preview_size, 0u);
    EXPECT_TRUE(r.preview_data.empty());
    EXPECT_EQ(r.layout_handle, Handle{0x50});
  }
  {
    BlockInput in;
    // A claimed preview of 200000 bytes is clamped to 100000, and the writer's own cap writes
    // exactly that many.
    in.preview = 200000;
    BitWriter w = block_header(DwgVersion::AC1015, in);
    const auto r = read_as<BlockHeaderRecord>(w, 49);
    EXPECT_EQ(r.preview_size, 100000u);
    EXPECT_EQ(r.preview_data.size(), 100000u);
  }
}

// ---- LAYER ----

TEST(TableRecordReaders, LayerFlagsAndLineWeights) {
  // One flag word with the bits and line weight the reader should derive from it.
  struct Case {
    std::uint16_t flags;
    bool frozen, off, plot;
    LineWeightCode weight;
  };
  // By the expected values, bit 0 gives frozen, bit 1 off, bit 3 locked and bit 4 plot; the
  // expected line-weight codes come from the reader's own mapping of the remaining bits.
  for (const Case c : {Case{0x3E1, true, false, false, -3}, Case{0x0390, false, false, true, -1},
                       Case{0x0320, false, false, false, -3}, Case{0x02E2, false, true, false, 211},
                       Case{0x03C0, false, false, false, -2}, Case{0x0048, false, false, false, 9}}) {
    SCOPED_TRACE(c.flags);
    BitWriter w = object_writer(DwgVersion::AC1015, kOwn);
    w.text("Walls");
    write_xref_flags(w, false);
    w.bs(c.flags).cmc(Color::index(3));
    // The xref block handle (null), then plot style 0x61, then linetype 0x62.
    w.handle(5, 0).handle(5, 0x61).handle(5, 0x62);
    const auto r = read_as<LayerRecord>(w, 51);
    EXPECT_EQ(r.frozen, c.frozen);
    EXPECT_EQ(r.off, c.off);
    EXPECT_EQ(r.plot, c.plot);
    EXPECT_EQ(r.line_weight, c.weight);
    EXPECT_EQ(r.locked, (c.flags & 8) != 0);
    EXPECT_EQ(r.color, Color::index(3));
    EXPECT_EQ(r.plot_style_handle, Handle{0x61});
    EXPECT_EQ(r.linetype_handle, 0x62u);
  }
}

// The same layer in every version: which handles the stream holds, and that pre-R2000 flags are
// four separate bits.
TEST(TableRecordReaders, LayerHandlesByVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind k = kind_of(v);
    BitWriter w = object_writer(v, kOwn);
    w.text("L1");
    write_xref_flags(w, true);
    // Before R2000 the flags are four bits, and the pattern true, true, false, true reads as
    // frozen, off and locked. From R2000 they are a BS, where 0x0B sets bits 0, 1 and 3 for the
    // same three flags.
    if (k == StreamReaderKind::AC12) {
      w.b(true).b(true).b(false).b(true);
    } else {
      w.bs(0x0B);
    }
    w.cmc(Color::index(5));
    // Handle order: xref block 0x70, plot style from R2000, material from R2007, linetype 0x73,
    // and from AC1027 one more handle.
    w.handle(5, 0x70);
    if (k >= StreamReaderKind::AC15) w.handle(5, 0x71);
    if (k >= StreamReaderKind::AC21) w.handle(5, 0x72);
    w.handle(5, 0x73);
    if (v >= DwgVersion::AC1027) w.handle(5, 0x74);
    const auto r = read_as<LayerRecord>(w, 51);
    EXPECT_TRUE(r.frozen && r.off && r.locked);
    EXPECT_TRUE(r.xref_dependent);
    EXPECT_EQ(r.color, Color::index(5));
    EXPECT_EQ(r.xref_block_handle, 0x70u);
    EXPECT_EQ(r.plot_style_handle.has_value(), k >= StreamReaderKind::AC15);
    EXPECT_EQ(r.material_handle.has_value(), k >= StreamReaderKind::AC21);
    EXPECT_EQ(r.linetype_handle, 0x73u);
    EXPECT_EQ(r.extra_handle.has_value(), v >= DwgVersion::AC1027);
    // Pre-R2000 layers store no plot flag or line weight, so the reader's defaults show.
    if (k == StreamReaderKind::AC12) {
      EXPECT_FALSE(r.plot);
      EXPECT_EQ(r.line_weight, -3);  // Default
    }
  }
}

// Only a trailing " @ " followed by digits alone is stripped, and only when text precedes it. "A @
// 1 @ 22" loses just its last suffix; a trailing letter, missing digits, an empty prefix or
// missing spaces leave the name unchanged.
TEST(TableRecordReaders, LayerNameSuffixRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"Walls @ 12", "Walls"}, {"Walls @ 12a", "Walls @ 12a"}, {" @ 12", " @ 12"},
      {"Walls @ ", "Walls @ "}, {"A @ 1 @ 22", "A @ 1"},    {"Walls@12", "Walls@12"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(strip_layer_name_suffix(name), expected) << name;
}

// ---- STYLE and LTYPE ----

TEST(TableRecordReaders, TextStyle) {
  // The style layout is the same in both versions tested, so one write serves both.
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1021}) {
    BitWriter w = object_writer(v, kOwn);
    w.text("Notes");
    write_xref_flags(w, false);
    // Vertical true, then a second bit, fixed height 2.5, width factor 0.8, a third BD 0.1,
    // generation 6, last height 3.5, and the two font names.
    w.b(true).b(false).bd(2.5).bd(0.8).bd(0.1).rc(6).bd(3.5).text("romans.shx").text("big.shx");
    w.handle(5, 0x80);
    const auto r = read_as<TextStyleRecord>(w, 53);
    EXPECT_EQ(r.name, "Notes");
    EXPECT_TRUE(r.vertical);
    EXPECT_EQ(r.fixed_height, 2.5);
    EXPECT_EQ(r.width_factor, 0.8);
    EXPECT_EQ(r.generation, 6);
    EXPECT_EQ(r.last_height, 3.5);
    EXPECT_EQ(r.font_name, "romans.shx");
    EXPECT_EQ(r.big_font_name, "big.shx");
    EXPECT_EQ(r.xref_block_handle, 0x80u);
  }
}

// code becomes complex_shape_code, which is the strings-area offset for a text dash; flag becomes
// shape_flag, where 2 is kDashHasText.
struct DashInput {
  std::uint16_t code = 0;
  std::uint16_t flag = 0;
};

// Writes a linetype with alignment 'A' and a dash count as one RC. Each dash is length 0.5, shape
// code, offsets 0.1 and -0.2 as RD, scale 1, rotation 0 and flag. The strings area follows as raw
// bytes, then a null xref block handle and one shape-file handle per dash, from 0x90.
BitWriter linetype(DwgVersion v, const std::vector<DashInput>& dashes, const std::vector<std::uint8_t>& area) {
  BitWriter w = object_writer(v, kOwn);
  w.text("DASHDOT");
  write_xref_flags(w, false);
  w.text("Dash dot").bd(1.5).rc('A').rc(static_cast<std::uint8_t>(dashes.size()));
  for (const DashInput& d : dashes) w.bd(0.5).bs(d.code).rd(0.1).rd(-0.2).bd(1.0).bd(0.0).bs(d.flag);
  // Written as given; how many bytes the reader consumes depends on the version and on whether any
  // dash has the text flag.
  w.raw_bytes(area);
  w.handle(5, 0);
  for (std::size_t i = 0; i < dashes.size(); ++i) w.handle(5, 0x90 + i);
  return w;
}

TEST(TableRecordReaders, LinetypeStringsAreaBeforeR2007) {
  std::vector<std::uint8_t> area(256, 0);
  const std::string first = "GAS";
  std::copy(first.begin(), first.end(), area.begin() + 10);
  area[255] = 'Z';  // no terminating zero: the text runs to the end of the area
  // Two text dashes at offsets 10 and 300, and a third without the text flag whose text stays
  // empty.
  BitWriter w = linetype(DwgVersion::AC1018, {{10, 2}, {300, 2}, {0, 0}}, area);
  const auto r = read_as<LinetypeRecord>(w, 57);
  ASSERT_EQ(r.dashes.size(), 3u);
  EXPECT_EQ(r.dashes[0].text, "GAS");
  EXPECT_EQ(r.dashes[1].text, "Z");  // offset 300 reads from 255
  EXPECT_EQ(r.dashes[2].text, "");
  EXPECT_EQ(r.dashes[0].y_offset, -0.2);
  EXPECT_EQ(r.shape_file_handles, (std::vector<Handle>{0x90, 0x91, 0x92}));
  EXPECT_EQ(r.description, "Dash dot");
  EXPECT_EQ(r.pattern_length, 1.5);
}

// From R2007 the area is 512 bytes of UTF-16LE. 'H' at 20 and 'W' at 22 make two units followed by
// a 0 unit, giving "HW".
TEST(TableRecordReaders, LinetypeStringsAreaFromR2007) {
  std::vector<std::uint8_t> area(512, 0);
  area[20] = 'H';
  area[22] = 'W';
  area[510] = 'Q';  // one unit fits at 510, none at 511
  {
    // Offset 510 holds one whole unit, "Q". At 511 the unit would reach byte 512, outside the
    // area, and 600 is past the end; both give empty text.
    BitWriter w = linetype(DwgVersion::AC1021, {{20, 2}, {510, 2}, {511, 2}, {600, 2}}, area);
    const auto r = read_as<LinetypeRecord>(w, 57);
    EXPECT_EQ(r.dashes[0].text, "HW");
    EXPECT_EQ(r.dashes[1].text, "Q");
    EXPECT_EQ(r.dashes[2].text, "");
    EXPECT_EQ(r.dashes[3].text, "");
    EXPECT_EQ(r.shape_file_handles.size(), 4u);
    // The last shape-file handle still reads as 0x93, so the 512-byte area was consumed exactly.
    EXPECT_EQ(r.shape_file_handles[3], 0x93u);
  }
  {
    // Without a text dash an R2007 record has no strings area; an R2004 one always has 256 bytes.
    BitWriter w = linetype(DwgVersion::AC1024, {{0, 0}}, {});
    // The non-text dash makes the reader skip the area, so the handle right after the null one is
    // the dash's 0x90.
    EXPECT_EQ(read_as<LinetypeRecord>(w, 57).shape_file_handles, (std::vector<Handle>{0x90}));
    BitWriter old = linetype(DwgVersion::AC1018, {}, std::vector<std::uint8_t>(256, 7));
    // With no dashes there are no shape-file handles, even though the 256-byte area is still read.
    EXPECT_TRUE(read_as<LinetypeRecord>(old, 57).shape_file_handles.empty());
  }
}

// ---- VIEW, UCS, VPORT ----

TEST(TableRecordReaders, ViewByVersion) {
  // Each version with and without an associated UCS; UCS data is stored only from R2000.
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1015, DwgVersion::AC1021}) {
    for (const bool ucs : {false, true}) {
      SCOPED_TRACE(std::string(version_name(v)) + (ucs ? " with UCS" : ""));
      const StreamReaderKind k = kind_of(v);
      BitWriter w = object_writer(v, kOwn);
      w.text("Front");
      write_xref_flags(w, false);
      // Height 10, width 20, center (1, 2), target, direction, twist, lens length 50 and two clip
      // distances.
      w.bd(10).bd(20).rd2({1, 2}).bd3({0, 0, 0}).bd3({0, 0, 1}).bd(0).bd(50).bd(0).bd(0);
      w.b(true).b(false).b(false).b(true);
      if (k >= StreamReaderKind::AC15) w.rc(9);
      // From R2007 the lighting data: use default lights false, type 2, two BDs and ambient color
      // 9. Earlier versions keep the reader's defaults, checked below.
      if (k >= StreamReaderKind::AC21) w.b(false).rc(2).bd(0.5).bd(0.25).cmc(Color::index(9));
      // The bit the reader reports as pspace.
      w.b(true);
      if (k >= StreamReaderKind::AC15) {
        w.b(ucs);
        // Origin, x axis (0, 1, 0), y axis, elevation 2 and orthographic type 3, present only when
        // the UCS bit is set.
        if (ucs) w.bd3({5, 5, 0}).bd3({0, 1, 0}).bd3({-1, 0, 0}).bd(2).bs(3);
      }
      if (k >= StreamReaderKind::AC21) w.b(true);
      w.handle(5, 0);
      // R2007 adds three handles before the UCS pair and the live section handle 0xA5 after it.
      if (k >= StreamReaderKind::AC21) w.handle(5, 0xA0).handle(5, 0xA1).handle(5, 0xA2);
      // The second of the pair, 0xA4, is what the reader keeps as the named UCS handle.
      if (k >= StreamReaderKind::AC15 && ucs) w.handle(5, 0xA3).handle(5, 0xA4);
      if (k >= StreamReaderKind::AC21) w.handle(5, 0xA5);
      const auto r = read_as<ViewRecord>(w, 61);
      EXPECT_EQ(r.camera.width, 20);
      EXPECT_EQ(r.camera.center, (Vector2D{1, 2}));
      EXPECT_EQ(r.view_mode, (ViewModeBits{true, false, false, true}));
      EXPECT_EQ(r.render_mode.has_value(), k >= StreamReaderKind::AC15);
      EXPECT_TRUE(r.pspace);
      const bool with_ucs = ucs && k >= StreamReaderKind::AC15;
      EXPECT_EQ(r.associated_ucs, with_ucs);
      // Without UCS data the reader keeps the x axis at (1, 0, 0).
      EXPECT_EQ(r.ucs.x_axis, (with_ucs ? Vector3D{0, 1, 0} : Vector3D{1, 0, 0}));
      EXPECT_EQ(r.named_ucs_handle, with_ucs ? 0xA4u : 0u);
      if (k >= StreamReaderKind::AC21) {
        EXPECT_EQ(r.lighting.default_lighting_type, 2);
        EXPECT_EQ(r.lighting.ambient_color, Color::index(9));
        EXPECT_EQ(r.live_section_handle, 0xA5u);
      } else {
        EXPECT_TRUE(r.lighting.use_default_lights);
        EXPECT_EQ(r.lighting.ambient_color, Color::index(250));
      }
    }
  }
}

// From R2000 the UCS adds elevation 4.5 and two BSs, the second read back as the orthographic type
// 5, plus two handles.
TEST(TableRecordReaders, UcsByVersion) {
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1018}) {
    const StreamReaderKind k = kind_of(v);
    BitWriter w = object_writer(v, kOwn);
    w.text("Tilted");
    write_xref_flags(w, false);
    w.bd3({1, 2, 3}).bd3({1, 0, 0}).bd3({0, 0, 1});
    if (k >= StreamReaderKind::AC15) w.bd(4.5).bs(2).bs(5);
    w.handle(5, 0);
    if (k >= StreamReaderKind::AC15) w.handle(5, 0xB1).handle(5, 0xB2);
    const auto r = read_as<UcsRecord>(w, 63);
    EXPECT_EQ(r.origin, (Vector3D{1, 2, 3}));
    EXPECT_EQ(r.y_axis, (Vector3D{0, 0, 1}));
    EXPECT_EQ(r.ortho.has_value(), k >= StreamReaderKind::AC15);
    if (r.ortho) {
      EXPECT_EQ(r.ortho->ortho_type, 5);
    }
    EXPECT_EQ(r.named_ucs_handle, k >= StreamReaderKind::AC15 ? 0xB2u : 0u);
  }
}

// The viewport in R14, R2004 and R2007, showing which fields each version stores and which come
// from the reader's defaults.
TEST(TableRecordReaders, VportByVersion) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1021}) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind k = kind_of(v);
    BitWriter w = object_writer(v, kOwn);
    w.text("*Active");
    write_xref_flags(w, false);
    // View height 2, width 3, center (4, 5), then target, direction, twist, lens length and clip
    // distances, as in the view record.
    w.bd(2).bd(3).rd2({4, 5}).bd3({0, 0, 0}).bd3({0, 0, 1}).bd(0).bd(50).bd(0).bd(0);
    w.b(false).b(true).b(false).b(false);
    if (k >= StreamReaderKind::AC15) w.rc(3);
    if (k >= StreamReaderKind::AC21) w.b(true).rc(1).bd(0).bd(0).cmc(Color::index(250));
    // Two 2D points.
    w.rd2({0, 0}).rd2({1, 1});
    // A bit, circle zoom 100, four bits, one of which reads as grid on, and the 2D point (10, 10).
    w.b(false).bs(100).b(true).b(true).b(false).b(true).rd2({10, 10});
    // Two bits, a BS, snap rotation 0.25, snap base (0, 0) and snap spacing (0.5, 0.5).
    w.b(true).b(false).bs(1).bd(0.25).rd2({0, 0}).rd2({0.5, 0.5});
    // From R2000 two bits and UCS data: origin, axes, elevation and orthographic type.
    if (k >= StreamReaderKind::AC15) w.b(false).b(true).bd3({0, 0, 0}).bd3({1, 0, 0}).bd3({0, 1, 0}).bd(0).bs(0);
    // Grid flags 7 and grid major 10 exist only from R2007; earlier versions read the defaults 2
    // and 5.
    if (k >= StreamReaderKind::AC21) w.bs(7).bs(10);
    w.handle(5, 0);
    // R2007 adds three handles; the third, 0xC3, is the sun handle.
    if (k >= StreamReaderKind::AC21) w.handle(5, 0xC1).handle(5, 0xC2).handle(5, 0xC3);
    // From R2000 two UCS handles, of which the second, 0xC5, is the base UCS.
    if (k >= StreamReaderKind::AC15) w.handle(5, 0xC4).handle(5, 0xC5);
    const auto r = read_as<VPortRecord>(w, 65);
    EXPECT_EQ(r.camera.width, 3);
    EXPECT_EQ(r.circle_zoom, 100);
    EXPECT_TRUE(r.grid_on);
    EXPECT_EQ(r.snap_rotation, 0.25);
    EXPECT_EQ(r.snap_spacing, (Vector2D{0.5, 0.5}));
    EXPECT_EQ(r.grid_flags, k >= StreamReaderKind::AC21 ? 7 : 2);
    EXPECT_EQ(r.grid_major, k >= StreamReaderKind::AC21 ? 10 : 5);
    EXPECT_EQ(r.base_ucs_handle, k >= StreamReaderKind::AC15 ? 0xC5u : 0u);
    EXPECT_EQ(r.sun_handle, k >= StreamReaderKind::AC21 ? 0xC3u : 0u);
    if (k == StreamReaderKind::AC12) {
      // Pre-R2000 records store no UCS-per-viewport bit, so the reader's default applies.
      EXPECT_TRUE(r.ucs_per_viewport);
    }
  }
}

// ---- APPID, DIMSTYLE, VP_ENT_HDR ----

TEST(TableRecordReaders, AppId) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021}) {
    BitWriter w = object_writer(v, kOwn);
    w.text("ACAD");
    write_xref_flags(w, false);
    // The extra byte 7, then the xref block handle 0xD0.
    w.rc(7).handle(5, 0xD0);
    const auto r = read_as<AppIdRecord>(w, 67);
    EXPECT_EQ(r.name, "ACAD");
    EXPECT_EQ(r.extra_byte, 7);
    EXPECT_EQ(r.xref_block_handle, 0xD0u);
  }
}

// An R14 dimension style, where the reader takes many values from bits, RCs and texts instead of
// the later layout.
TEST(TableRecordReaders, DimStyleR14) {
  BitWriter w = object_writer(DwgVersion::AC1014, kOwn);
  w.text("Arch");
  write_xref_flags(w, false);
  // Eleven bits; only the third, read back as DIMTIH, is set.
  for (int i = 0; i < 11; ++i) w.b(i == 2);  // DIMTIH only
  // RCs and bits in R14 order: DIMALTD 3, DIMZIN 8, then more values. The fifth RC, 5, becomes
  // dimfit and the last RC, 1, becomes DIMTAD.
  w.rc(3).rc(8).b(false).b(false).rc(0).rc(2).rc(5).b(false).rc(0).rc(0).rc(0).rc(1);
  // Six BSs: dimunit 6 first and DIMALTTD 5 last.
  w.bs(6).bs(1).bs(2).bs(3).bs(4).bs(5);
  // Seventeen BDs valued i + 0.5: DIMSCALE reads the first (0.5) and DIMGAP the last (16.5).
  for (int i = 0; i < 17; ++i) w.bd(i + 0.5);
  // Five texts; the third and fifth become DIMBLK and DIMBLK2.
  w.text("mm").text("in").text("ARROW").text("A1").text("A2");
  w.cmc(Color::index(1)).cmc(Color::by_layer()).cmc(Color::index(3));
  w.b(false);
  // The null handle, then the text style 0xE1; R14 has no leader block handle.
  w.handle(5, 0).handle(5, 0xE1);
  const auto r = read_as<DimStyleRecord>(w, 69);
  const DimStyle& d = r.values;
  EXPECT_EQ(d.name, "Arch");
  EXPECT_TRUE(d.dimtih);
  EXPECT_FALSE(d.dimtoh);
  EXPECT_EQ(d.dimaltd, 3);
  EXPECT_EQ(d.dimzin, 8);
  EXPECT_EQ(r.dimfit, 5);
  EXPECT_EQ(d.dimtad, 1);  // an RC lands in the same field as the later BS
  EXPECT_EQ(r.dimunit, 6);
  EXPECT_EQ(d.dimalttd, 5);
  EXPECT_EQ(d.dimscale, 0.5);
  EXPECT_EQ(d.dimgap, 16.5);
  EXPECT_EQ(d.dimblk, "ARROW");
  EXPECT_EQ(d.dimblk2, "A2");
  EXPECT_EQ(d.dimclre, Color::by_layer());
  // Not stored before R2000: the record's defaults.
  EXPECT_EQ(d.dimaltrnd, 0.0);
  EXPECT_EQ(d.dimatfit, 3);
  EXPECT_EQ(d.dimdsep, '.');
  EXPECT_EQ(d.dimtfillclr, Color::by_block());
  EXPECT_EQ(r.text_style_handle, 0xE1u);
  EXPECT_FALSE(r.leader_block_handle.has_value());
}

// The R2000+ dimension style layout, with extra fields from R2007 and from AC1024.
TEST(TableRecordReaders, DimStyleR2000AndLater) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1021, DwgVersion::AC1024}) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind k = kind_of(v);
    BitWriter w = object_writer(v, kOwn);
    w.text("Standard");
    write_xref_flags(w, false);
    // DIMPOST and a second text come first from R2000.
    w.text("<>").text("[]");
    // Nine BDs 1 to 9; the ninth, 9.0, is DIMTM.
    for (int i = 0; i < 9; ++i) w.bd(1.0 + i);
    // R2007 adds two BDs, a BS and a color; the color is read back as DIMTFILLCLR, while earlier
    // versions keep ByBlock.
    if (k >= StreamReaderKind::AC21) w.bd(0.7).bd(0.8).bs(1).cmc(Color::index(2));
    // Six bits; the fourth, read as DIMTOH, is set.
    for (int i = 0; i < 6; ++i) w.b(i == 3);
    // Three BSs; the third, 3, is DIMAZIN. R2007 adds one more after them.
    w.bs(1).bs(2).bs(3);
    if (k >= StreamReaderKind::AC21) w.bs(2);
    // Nine BDs 20 to 28; the ninth, 28, is DIMALTRND.
    for (int i = 0; i < 9; ++i) w.bd(20.0 + i);
    // A bit, then DIMALTD 4.
    w.b(true).bs(4);
    // Four bits; the second is read as DIMSAH.
    w.b(false).b(true).b(false).b(false);
    w.cmc(Color::index(1)).cmc(Color::index(2)).cmc(Color::index(3));
    // Eleven BSs valued 0 to 10, except the ninth, ','. That value is DIMDSEP, and the last, 10,
    // is DIMJUST.
    for (std::uint16_t i = 0; i < 11; ++i) w.bs(static_cast<std::uint16_t>(i == 8 ? ',' : i));
    // Bits and BSs ending in a BS of 0, which the test reads back as DIMATFIT.
    w.b(true).b(false).bs(1).bs(2).bs(3).bs(4).b(true).bs(0);
    if (k >= StreamReaderKind::AC21) w.b(true);
    // From AC1024 a bit read as DIMTXTDIRECTION, then two BD and text pairs; the second text,
    // "mm", is DIMMZS.
    if (k >= StreamReaderKind::AC24) w.b(true).bd(100).text("cm").bd(10).text("mm");
    // DIMLWD written as the BS bit pattern of -2, which the reader takes back as signed, then
    // DIMLWE 25.
    w.bs(static_cast<std::uint16_t>(-2)).bs(25);
    w.b(false);
    w.handle(5, 0).handle(5, 0xE1);
    // Four more handles; the last, 0xE5, is the second arrow block.
    w.handle(5, 0xE2).handle(5, 0xE3).handle(5, 0xE4).handle(5, 0xE5);
    // R2007 adds three linetype handles; the last is the second extension line's.
    if (k >= StreamReaderKind::AC21) w.handle(5, 0xE6).handle(5, 0xE7).handle(5, 0xE8);
    const auto r = read_as<DimStyleRecord>(w, 69);
    const DimStyle& d = r.values;
    EXPECT_EQ(d.dimpost, "<>");
    EXPECT_EQ(d.dimtm, 9.0);
    EXPECT_TRUE(d.dimtoh);
    EXPECT_EQ(d.dimazin, 3);
    EXPECT_EQ(d.dimaltrnd, 28.0);
    EXPECT_EQ(d.dimaltd, 4);
    EXPECT_TRUE(d.dimsah);
    EXPECT_EQ(d.dimclrt, Color::index(3));
    EXPECT_EQ(d.dimdsep, ',');
    EXPECT_EQ(d.dimjust, 10);
    EXPECT_EQ(d.dimatfit, 0);
    EXPECT_EQ(d.dimlwd, -2);
    EXPECT_EQ(d.dimlwe, 25);
    // From R2000 arrow blocks are handles, so DIMBLK stays empty.
    EXPECT_EQ(d.dimblk, "");
    EXPECT_EQ(r.arrow_block_2_handle, Handle{0xE5});
    EXPECT_EQ(d.dimfxlon, k >= StreamReaderKind::AC21);
    EXPECT_EQ(d.dimtxtdirection, k >= StreamReaderKind::AC24);
    EXPECT_EQ(d.dimmzs, k >= StreamReaderKind::AC24 ? "mm" : "");
    EXPECT_EQ(d.dimtfillclr, k >= StreamReaderKind::AC21 ? Color::index(2) : Color::by_block());
    EXPECT_EQ(r.extension_line_2_linetype_handle, k >= StreamReaderKind::AC21 ? 0xE8u : 0u);
  }
}

// The same flag layout is read in R2000 and in AC1024. A BS of 256 sets xref_index_256, and 255
// clears it.
TEST(TableRecordReaders, VpEntityHeaderKeepsItsOldFlagsInEveryVersion) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    for (const std::uint16_t index : {256, 255}) {
      BitWriter w = object_writer(v, kOwn);
      // The name, a bit read as flag_64, the xref index BS, a bit, and the bit read as on.
      w.text("VP1").b(true).bs(index).b(false).b(true);
      w.handle(5, 0).handle(5, 0xF1).handle(5, 0xF2);
      const auto r = read_as<VpEntityHeaderRecord>(w, 71);
      EXPECT_EQ(r.xref_index_256, index == 256);
      EXPECT_TRUE(r.flag_64);
      EXPECT_TRUE(r.on);
      EXPECT_EQ(r.viewport_entity_handle, 0xF1u);
      EXPECT_EQ(r.related_entry_handle, 0xF2u);
    }
  }
}

// Truncates each record at every body length and checks that a reader still returns a value,
// because reads past the end give zeros.
TEST(TableRecordReaders, CutRecordsReadWithoutFailing) {
  // Every reader on every cut of a full record: zeros past the end, never a failure.
  const std::pair<std::uint16_t, BitWriter> records[] = {
      {49, block_header(DwgVersion::AC1018, {})},
      {57, linetype(DwgVersion::AC1021, {{20, 2}}, std::vector<std::uint8_t>(512, 1))},
  };
  for (const auto& [type, writer] : records) {
    const testing_support::WrittenRecord full = writer.finish_record(type);
    const DwgVersion v = writer.version();
    // The cut runs from an empty body to the whole body inclusive.
    for (std::size_t cut = 0; cut <= full.body.size(); ++cut) {
      RecordStreams s = testing_support::open_cut_object_record(full, v, cut);
      EXPECT_TRUE(read_table_record(s, kind_of(v), v, type).has_value());
    }
  }
}

}  // namespace
}  // namespace quillmar
