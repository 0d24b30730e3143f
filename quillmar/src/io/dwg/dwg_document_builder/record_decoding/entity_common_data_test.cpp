/*
 * Checks `read_entity_common_data` against records written with the test-support `BitWriter`. Each
 * case writes some common values, then appends a sentinel double and a sentinel handle, and
 * decodes the record. By default it then requires the two sentinels to be read next, which proves
 * that both streams stop exactly at the end of the common data. The cases cover every field in
 * every version, the owner by entity mode, capped and damaged reactor counts, extension-dictionary
 * presence, name lookup, the line-weight table, colours and transparency, and embedded graphics
 * counts.
 */
#include "io/dwg/dwg_document_builder/record_decoding/entity_common_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;

// The sentinel values are chosen so that reading them by accident from the common data is
// unlikely.
constexpr double kSentinel = 4321.25;
constexpr Handle kSentinelHandle = 0x99;

// Decodes the common data of one record written from `common`, followed by a BD and a handle that
// must be read next.
EntityCommonData read_common(DwgVersion v, const EntityCommonValues& common, std::uint16_t type_code = 27,
                             bool check_position = true) {
  BitWriter w(v);
  write_entity_common(w, common);
  // These follow the common data in the main and handle streams, so they are the next values a
  // correct decoder reads.
  w.bd(kSentinel).handle(5, kSentinelHandle);
  DecodeSetup setup(v);
  // Only linetype handle 0x14 has a name, which lets the cases tell a found name from a missing
  // one.
  setup.names.linetype_names.emplace(0x14, "DASHED");
  setup.add(common.handle, type_code, w.finish_record(type_code));
  // Record 0 is the one record added above.
  RecordStreams streams = setup.reader().open_record(0).value();
  EntityCommonData data = read_entity_common_data(kind_of(v), streams, type_code, setup.names,
                                                  SpaceBlocks{testing_support::kModelSpaceHandle,
                                                              testing_support::kPaperSpaceHandle});
  // Cases where the decoder stops early or reads past the sentinels pass false here.
  if (check_position) {
    EXPECT_EQ(streams.main.read_bit_double(), kSentinel);
    EXPECT_EQ(streams.read_handle_reference(), kSentinelHandle);
  }
  return data;
}

// Sets every optional field so that each version reads all of its branches. Fields a version does
// not store are expected back at their defaults.
EntityCommonValues everything_set() {
  EntityCommonValues s;
  s.eed = {RawEedBlock{0x12, {1, 2, 3}}};
  s.graphics = std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE};
  s.owner = 0x33;
  s.reactors = {0x61, 0x62};
  s.has_xdictionary = true;
  s.xdictionary = 0x70;
  s.color = Color::index(5);
  s.linetype_scale = 2.5;
  s.linetype_flags = 3;
  s.linetype = 0x14;
  s.material_flags = 3;
  s.material = 0x90;
  s.shadow_flags = 2;
  s.plot_style_flags = 3;
  s.plot_style = 0xA0;
  s.full_visual_style = 0xB1;
  s.face_visual_style = 0xB2;
  s.edge_visual_style = 0xB3;
  s.invisibility = 1;
  // Code 23 is expected to read back as a weight of 211.
  s.line_weight = 23;
  return s;
}

TEST(EntityCommonDataTest, EveryFieldInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const StreamReaderKind kind = kind_of(v);
    EntityCommonValues common = everything_set();
    // A colour-book handle and transparency are written only where the reader reads them, from
    // AC18 on.
    if (kind >= StreamReaderKind::AC18) {
      common.color_book = 0x80;
      common.transparency = 0x020000C0;  // alpha 0xC0 with the marker byte
    }
    // The data-storage flag is written only from AC1027.
    if (v >= DwgVersion::AC1027) common.data_storage = 1;
    const EntityCommonData data = read_common(v, common);
    const EntityCommon& c = data.common;

    EXPECT_EQ(c.handle, 0x40u);
    EXPECT_EQ(data.owner_key, 0x33u);
    EXPECT_EQ(c.owner_handle, 0x33u);
    EXPECT_EQ(c.raw_extended_data, common.eed);
    EXPECT_EQ(c.graphics_data, common.graphics);
    EXPECT_EQ(c.reactors, (std::vector<Handle>{0x61, 0x62}));
    EXPECT_EQ(c.xdictionary_handle, std::optional<Handle>(0x70));
    EXPECT_EQ(c.layer, "Walls");
    EXPECT_EQ(c.linetype, "DASHED");
    EXPECT_EQ(c.linetype_handle, std::optional<Handle>(0x14));
    EXPECT_EQ(c.linetype_scale, 2.5);
    EXPECT_EQ(c.color, Color::index(5));
    EXPECT_EQ(c.invisible, 1);
    EXPECT_EQ(c.from_file, 1);
    EXPECT_EQ(c.entity_mode, std::optional<std::uint8_t>(0));
    EXPECT_TRUE(c.extended_data.empty());

    const bool ac12 = kind == StreamReaderKind::AC12;
    // AC12 stores no line weight, so the reader's ByLayer index gives ByLayer whatever
    // `everything_set` asked for.
    EXPECT_EQ(c.line_weight, ac12 ? LineWeight::by_layer() : LineWeight::of(211));
    EXPECT_EQ(c.plot_style_flags, ac12 ? 0 : 3);
    EXPECT_EQ(c.plot_style_handle, ac12 ? std::nullopt : std::optional<Handle>(0xA0));
    const bool from_ac18 = kind >= StreamReaderKind::AC18;
    EXPECT_EQ(c.color_book_handle, from_ac18 ? std::optional<Handle>(0x80) : std::nullopt);
    // With alpha 0xC0 the expected transparency is 0x3F, which is 0xFF minus 0xC0.
    EXPECT_EQ(c.transparency, from_ac18 ? 0x3F : 0);
    const bool from_ac21 = kind >= StreamReaderKind::AC21;
    EXPECT_EQ(c.material_flags, from_ac21 ? 3 : 0);
    EXPECT_EQ(c.shadow_flags, from_ac21 ? 2 : 0);
    EXPECT_EQ(c.material_handle, from_ac21 ? std::optional<Handle>(0x90) : std::nullopt);
    const bool ac24 = kind == StreamReaderKind::AC24;
    EXPECT_EQ(c.full_visual_style_handle, ac24 ? std::optional<Handle>(0xB1) : std::nullopt);
    EXPECT_EQ(c.face_visual_style_handle, ac24 ? std::optional<Handle>(0xB2) : std::nullopt);
    EXPECT_EQ(c.edge_visual_style_handle, ac24 ? std::optional<Handle>(0xB3) : std::nullopt);
    EXPECT_EQ(c.has_binary_data, v >= DwgVersion::AC1027 ? 1 : 0);
  }
}

TEST(EntityCommonDataTest, OwnerByEntityMode) {
  struct Case {
    std::uint8_t mode;
    Handle owner;
    Handle key;
  };
  const Case cases[] = {{0, 0x33, 0x33},
                        {1, testing_support::kPaperSpaceHandle, 0},
                        {2, testing_support::kModelSpaceHandle, 0},
                        {3, 0, 0}};
  // One version of the AC12 kind, one from AC18 and one from AC24, so that both orders of the
  // owner read are covered.
  for (const DwgVersion v : {DwgVersion::AC1012, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " mode " << int{c.mode});
      EntityCommonValues common;
      common.entity_mode = c.mode;
      common.owner = 0x33;  // written only for mode 0
      const EntityCommonData data = read_common(v, common);
      EXPECT_EQ(data.common.owner_handle, c.owner);
      // The key is 0 for every mode but 0, even though 0x33 is set.
      EXPECT_EQ(data.owner_key, c.key);
      EXPECT_EQ(data.common.entity_mode, std::optional<std::uint8_t>(c.mode));
    }
  }
}

TEST(EntityCommonDataTest, ReactorCounts) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1024}) {
    SCOPED_TRACE(version_name(v));
    EntityCommonValues none;
    // A negative count skips the reactor loop entirely.
    none.reactor_count = -5;
    EXPECT_TRUE(read_common(v, none).common.reactors.empty());

    // 100001 reactors stored under a count of 250000: the cap takes 100000, and the next handle
    // read is the 100001st.
    EntityCommonValues capped;
    capped.reactors.assign(100001, 0x61);
    capped.reactors.back() = 0x62;
    capped.reactor_count = 250000;
    // The position check is off because the 100001st reactor is still unread ahead of the
    // sentinels.
    const EntityCommonData data = read_common(v, capped, 27, false);
    EXPECT_EQ(data.common.reactors.size(), 100000u);
    // The last reactor read is 0x61, so the 0x62 stored as the 100001st was not taken.
    EXPECT_EQ(data.common.reactors.back(), 0x61u);
  }
}

TEST(EntityCommonDataTest, HostileReactorCountStopsAtTheEndOfTheHandles) {
  EntityCommonValues common;
  common.reactor_count = 0x7FFFFFFF;
  // The reactor loop consumes the sentinel handle, so the position check is off.
  const EntityCommonData data = read_common(DwgVersion::AC1018, common, 27, false);
  // The layer and the sentinel handle are all the handle stream holds after the owner.
  EXPECT_EQ(data.common.reactors, (std::vector<Handle>{testing_support::kTestLayerHandle, kSentinelHandle}));
}

TEST(EntityCommonDataTest, ExtensionDictionaryPresence) {
  EntityCommonValues zero;
  zero.has_xdictionary = true;
  zero.xdictionary = 0;
  // From R2004 the bit says it is there, even as handle 0; before, a zero handle means none.
  EXPECT_EQ(read_common(DwgVersion::AC1018, zero).common.xdictionary_handle, std::optional<Handle>(0));
  // Before AC18 a zero handle counts as no dictionary.
  EXPECT_EQ(read_common(DwgVersion::AC1015, zero).common.xdictionary_handle, std::nullopt);
  EntityCommonValues absent;
  // With the presence flag left at its default, no dictionary is reported from AC18.
  EXPECT_EQ(read_common(DwgVersion::AC1018, absent).common.xdictionary_handle, std::nullopt);
}

TEST(EntityCommonDataTest, LayerAndLinetypeNames) {
  struct Case {
    std::uint8_t flags;
    Handle linetype;
    std::string name;
    std::optional<Handle> slot;
  };
  // Flag 0 gives an empty name and no handle. Flag 3 with a handle missing from the table keeps
  // the handle but gives an empty name.
  const Case cases[] = {{0, 0, "", std::nullopt},
                        {1, 0, "ByBlock", std::nullopt},
                        {2, 0, "Continuous", std::nullopt},
                        {3, 0x14, "DASHED", 0x14},
                        {3, 0x15, "", 0x15}};  // no name for the handle
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int{c.flags} << " handle " << c.linetype);
    EntityCommonValues common;
    common.linetype_flags = c.flags;
    common.linetype = c.linetype;
    common.layer = 0x11;  // no name: layer "0"
    // An AC21-kind version, where the linetype flags are stored as a BB.
    const EntityCommonData data = read_common(DwgVersion::AC1021, common);
    EXPECT_EQ(data.common.linetype, c.name);
    EXPECT_EQ(data.common.linetype_handle, c.slot);
    EXPECT_EQ(data.common.layer, "0");
  }
  // R13/R14 store a by-layer bit instead of the flags.
  EntityCommonValues r13;
  r13.linetype_flags = 3;
  r13.linetype = 0x14;
  // The R13 reader sets the flags to 3 itself once it reads a linetype handle, so the name comes
  // from the table.
  EXPECT_EQ(read_common(DwgVersion::AC1012, r13).common.linetype, "DASHED");
  r13.linetype_flags = 1;  // written as by layer
  // Flags other than 3 are written as the by-layer bit, so no handle is read and the name is
  // empty.
  EXPECT_EQ(read_common(DwgVersion::AC1012, r13).common.linetype, "");
}

TEST(EntityCommonDataTest, LineWeightCodes) {
  struct Case {
    std::uint8_t code;
    LineWeight weight;
  };
  // Codes 24 to 27 and 31 and above give Default, 28 and 29 give ByLayer, and 30 gives ByBlock.
  const Case cases[] = {{0, LineWeight::of(0)},   {1, LineWeight::of(5)},        {11, LineWeight::of(50)},
                        {23, LineWeight::of(211)}, {24, LineWeight::default_weight()},
                        {27, LineWeight::default_weight()}, {28, LineWeight::by_layer()},
                        {29, LineWeight::by_layer()}, {30, LineWeight::by_block()},
                        {31, LineWeight::default_weight()}, {255, LineWeight::default_weight()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    EXPECT_EQ(line_weight_from_code(c.code), c.weight);
    EntityCommonValues common;
    common.line_weight = c.code;
    // The same codes stored in an AC1015 record pass through the raw-char read to the same
    // weights.
    EXPECT_EQ(read_common(DwgVersion::AC1015, common).common.line_weight, c.weight);
  }
}

TEST(EntityCommonDataTest, Colours) {
  struct Case {
    DwgVersion version;
    Color color;
    std::optional<std::uint32_t> transparency;
    std::uint8_t expected_transparency;
  };
  // Without a transparency marker byte, or in an AC12 record, the expected transparency is 0. With
  // alpha 0x40 it is 0xBF.
  const Case cases[] = {
      {DwgVersion::AC1012, Color::by_block(), std::nullopt, 0},
      {DwgVersion::AC1015, Color::index(200), std::nullopt, 0},
      {DwgVersion::AC1018, Color::rgb(10, 20, 30), std::nullopt, 0},
      {DwgVersion::AC1024, Color::rgb(10, 20, 30), 0x02000040u, 0xBF},
      {DwgVersion::AC1032, Color::by_layer(), 0x01000040u, 0},  // no transparency marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << version_name(c.version) << " " << static_cast<int>(c.color.kind));
    EntityCommonValues written;
    written.color = c.color;
    written.transparency = c.transparency;
    const EntityCommon read = read_common(c.version, written).common;
    EXPECT_EQ(read.color, c.color);
    EXPECT_EQ(read.transparency, c.expected_transparency);
    // None of these colours is by reference, so no colour-book handle is read.
    EXPECT_EQ(read.color_book_handle, std::nullopt);
  }
}

TEST(EntityCommonDataTest, GraphicsBytes) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1024}) {
    SCOPED_TRACE(version_name(v));
    EntityCommonValues none;
    // With the graphics bit clear, the value stays nullopt.
    EXPECT_EQ(read_common(v, none).common.graphics_data, std::nullopt);

    EntityCommonValues empty;
    empty.graphics = std::vector<std::uint8_t>{};
    EXPECT_EQ(read_common(v, empty).common.graphics_data, std::vector<std::uint8_t>{});
    // A negative count is only possible where it is stored as a raw long; AC24 stores an unsigned
    // bit long long.
    if (v < DwgVersion::AC1024) {
      empty.graphics_count = -1;
      EXPECT_EQ(read_common(v, empty).common.graphics_data, std::vector<std::uint8_t>{});
    }
  }
}

// A byte count far beyond the record copies only the bytes the record has, and everything
// after it reads as zeros.
TEST(EntityCommonDataTest, GraphicsCountBeyondTheRecord) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    SCOPED_TRACE(version_name(v));
    EntityCommonValues common;
    common.graphics = std::vector<std::uint8_t>{1, 2, 3};
    common.graphics_count = 0x7FFFFFFF;
    common.layer = 0x10;
    // The position check is off because the reader jumps to the end of the record.
    const EntityCommonData data = read_common(v, common, 27, false);
    ASSERT_TRUE(data.common.graphics_data.has_value());
    // The copy is limited to the bytes the record holds, not the 0x7FFFFFFF the count asks for.
    EXPECT_LT(data.common.graphics_data->size(), 200u);
    EXPECT_EQ((std::vector<std::uint8_t>(data.common.graphics_data->begin(), data.common.graphics_data->begin() + 3)),
              (std::vector<std::uint8_t>{1, 2, 3}));
    // Every read after the jump returns zeros: the scale reads as 0.0, and the layer handle reads
    // as 0 and so becomes "0".
    EXPECT_EQ(data.common.linetype_scale, 0.0);
    EXPECT_EQ(data.common.layer, "0");
  }
}

}  // namespace
}  // namespace quillmar
