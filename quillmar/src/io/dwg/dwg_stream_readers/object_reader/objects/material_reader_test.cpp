#include "io/dwg/dwg_stream_readers/object_reader/objects/material_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;

constexpr double kSentinel = 4321.25;

void write_color(BitWriter& w, std::uint8_t method, double factor, std::int32_t value = 0) {
  w.rc(method).bd(factor);
  if (method == 1) w.bl(value);
}

// A map with blend factor `blend`, settings 2, 1, 1, a transform of 1..16 and source byte
// `source`; `rest` writes what the source calls for.
void write_map(BitWriter& w, double blend, std::uint8_t source, const std::function<void(BitWriter&)>& rest = {}) {
  w.bd(blend).rc(2).rc(1).rc(1);
  for (int i = 1; i <= 16; ++i) w.bd(i);
  w.rc(source);
  if (rest) rest(w);
}

// A material whose first map is `first_map` and whose other maps have no source.
testing_support::WrittenRecord material(DwgVersion v, const std::function<void(BitWriter&)>& first_map) {
  BitWriter w = testing_support::object_writer(v, 0x765);
  w.text("Golden Sand").text("Has a beige tint");
  write_color(w, 1, 0.5, -1027297396);
  write_color(w, 2, 0.75);
  first_map(w);
  write_color(w, 0, 1.0);
  write_map(w, 0.25, 0);
  w.bd(0.9);
  write_map(w, 1.0, 3);
  w.bd(0.5);
  write_map(w, 1.0, 0);
  write_map(w, 1.0, 0);
  w.bd(1.4);
  write_map(w, 1.0, 0);
  if (v >= DwgVersion::AC1021) w.bd(0.1).bd(0.2).bd(0.3).bl(4).bl(63).bl(1);
  w.bd(kSentinel);
  return w.finish_record(500);
}

TEST(MaterialReaderTest, ChannelsAndTheTailByVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    RecordStreams s = testing_support::open_object_record(
        material(v, [](BitWriter& w) { write_map(w, 0.5, 1, [](BitWriter& m) { m.text("sand.png"); }); }), v);
    const Material m = read_material(s, testing_support::kind_of(v));
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    EXPECT_EQ(m.name, "Golden Sand");
    EXPECT_EQ(m.description, "Has a beige tint");
    // Method 1 carries a colour value; method 2 only its byte and factor.
    EXPECT_EQ(m.colors[0], (MaterialColor{1, 0.5, -1027297396}));
    EXPECT_TRUE(m.colors[0].overrides());
    EXPECT_EQ(m.colors[1], (MaterialColor{2, 0.75, 0}));
    EXPECT_FALSE(m.colors[1].overrides());
    EXPECT_EQ(m.maps[0].file_name, "sand.png");
    EXPECT_FALSE(m.maps[0].procedural.has_value());
    EXPECT_EQ(m.maps[0].blend_factor, 0.5);
    EXPECT_EQ(m.maps[0].transform[15], 16.0);
    EXPECT_EQ(m.maps[1].blend_factor, 0.25);
    EXPECT_EQ(m.maps[2].source, 3);  // neither a file nor a procedural source
    EXPECT_EQ(m.maps[2].file_name, "");
    EXPECT_FALSE(m.maps[2].procedural.has_value());
    EXPECT_EQ(m.factors, (std::array<double, 3>{0.9, 0.5, 1.4}));
    // R2004 and earlier end after the sixth map: the last six values keep their defaults.
    if (v >= DwgVersion::AC1021) {
      EXPECT_EQ(m.further_factors, (std::array<double, 3>{0.1, 0.2, 0.3}));
      EXPECT_EQ(m.further_values, (std::array<std::int32_t, 3>{4, 63, 1}));
    } else {
      EXPECT_EQ(m.further_factors, (std::array<double, 3>{0, 0, 0}));
      EXPECT_EQ(m.further_values, (std::array<std::int32_t, 3>{0, 127, 0}));
    }
    EXPECT_FALSE(m.advanced.present);
    EXPECT_EQ(m.advanced.code_460, 1.0);
  }
}

TEST(MaterialReaderTest, ProceduralSourceValues) {
  const DwgVersion v = DwgVersion::AC1024;
  auto read_source = [&](const std::function<void(BitWriter&)>& source) {
    RecordStreams s = testing_support::open_object_record(
        material(v, [&](BitWriter& w) { write_map(w, 1.0, 2, source); }), v);
    const Material m = read_material(s, StreamReaderKind::AC24);
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    EXPECT_TRUE(m.maps[0].procedural.has_value());
    return m.maps[0].procedural.value_or(ProceduralMapSource{});
  };
  // Type 0 reads two colour channels and no value.
  const ProceduralMapSource colours = read_source([](BitWriter& w) {
    w.bs(0);
    write_color(w, 1, 0.5, 7);
    write_color(w, 0, 0.25);
  });
  EXPECT_EQ(colours.first_color, (MaterialColor{1, 0.5, 7}));
  EXPECT_EQ(colours.second_color, (MaterialColor{0, 0.25, 0}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(colours.value));
  // Type 5 reads its type alone; type 2 with value type 9 reads the value type alone.
  EXPECT_EQ(read_source([](BitWriter& w) { w.bs(5); }).type, 5);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(read_source([](BitWriter& w) { w.bs(2).bs(9); }).value));
  EXPECT_EQ(std::get<bool>(read_source([](BitWriter& w) { w.bs(2).bs(1).b(true); }).value), true);
  EXPECT_EQ(std::get<std::int16_t>(read_source([](BitWriter& w) { w.bs(2).bs(2).bs(12); }).value), 12);
  EXPECT_EQ(std::get<double>(read_source([](BitWriter& w) { w.bs(2).bs(3).bd(0.5); }).value), 0.5);
  EXPECT_EQ(std::get<Color>(read_source([](BitWriter& w) { w.bs(2).bs(4).cmc(Color::index(5)); }).value),
            Color::index(5));
  EXPECT_EQ(std::get<std::string>(read_source([](BitWriter& w) { w.bs(2).bs(5).text("marble"); }).value), "marble");
  const ProceduralMapSource list = read_source([](BitWriter& w) {
    w.bs(2).bs(6).bs(2);
    w.text("grain").bs(2).bs(3).bd(0.25);
    w.text("vein").bs(5);
    w.b(true);
  });
  const auto& children = std::get<std::vector<NamedMapSource>>(list.value);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].name, "grain");
  EXPECT_EQ(std::get<double>(children[0].source.value), 0.25);
  EXPECT_EQ(children[1].name, "vein");
  EXPECT_EQ(children[1].source.type, 5);
  EXPECT_TRUE(list.flag);
}

std::size_t count_sources(const ProceduralMapSource& source, int depth, int& deepest) {
  deepest = std::max(deepest, depth);
  std::size_t n = 1;
  if (const auto* children = std::get_if<std::vector<NamedMapSource>>(&source.value)) {
    for (const NamedMapSource& child : *children) n += count_sources(child.source, depth + 1, deepest);
  }
  return n;
}

TEST(MaterialReaderTest, ListsNestNineLevelsAtMost) {
  const DwgVersion v = DwgVersion::AC1018;
  // Ten nested lists of one entry each: the source at depth 8 reads its type and value type
  // and nothing more, so the rest of the record is read from there.
  RecordStreams s = testing_support::open_object_record(material(v, [](BitWriter& w) {
    write_map(w, 1.0, 2, [](BitWriter& m) {
      for (int depth = 0; depth < 8; ++depth) m.bs(2).bs(6).bs(1).text("level");
      m.bs(2).bs(6);  // depth 8
      for (int depth = 0; depth < 8; ++depth) m.b(false);
    });
  }), v);
  const Material m = read_material(s, StreamReaderKind::AC18);
  EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  int deepest = 0;
  EXPECT_EQ(count_sources(*m.maps[0].procedural, 0, deepest), 9u);
  EXPECT_EQ(deepest, 8);
}

TEST(MaterialReaderTest, ClaimedChildrenStopAtTheEndOfTheData) {
  // A few dozen bytes claim 32767 children on each of eight levels.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    BitWriter w = testing_support::object_writer(v, 0x765);
    w.text("").text("").rc(0).bd(1).rc(0).bd(1);
    w.bd(1).rc(2).rc(1).rc(1);
    for (int i = 0; i < 16; ++i) w.bd(0);
    w.rc(2);
    for (int depth = 0; depth < 8; ++depth) w.bs(2).bs(6).bs(32767).text("");
    const auto start = std::chrono::steady_clock::now();
    RecordStreams s = testing_support::open_object_record(w.finish_record(500), v);
    const Material m = read_material(s, testing_support::kind_of(v));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    int deepest = 0;
    ASSERT_TRUE(m.maps[0].procedural.has_value());
    // Every source takes at least two bits of the record's data.
    EXPECT_LE(count_sources(*m.maps[0].procedural, 0, deepest), 8 * w.data_bytes().size());
    EXPECT_LT(elapsed, std::chrono::milliseconds(200));
  }
}

}  // namespace
}  // namespace quillmar
