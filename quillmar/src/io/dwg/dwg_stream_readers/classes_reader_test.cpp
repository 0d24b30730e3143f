/*
 * Tests read_classes_section on sections built around BitWriter class data, and on real sections
 * taken from fixture drawings. The built sections check each frame failure and its message, every
 * version and data offset, the class numbers that end the list, names that differ only in case,
 * R2007 data without a string stream, and code-page texts. The fixture sections are cut short and
 * bit-flipped to show that damage yields a frame error or a list. They are also compared class by
 * class, in order, with the CLASSES section of the matching DXF file, apart from listed
 * differences.
 */
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bit_writer.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_stream_readers/section_frame.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::BitWriter;

// A classes section around the class data that `w` holds, framed for the version.
Bytes section_of(const BitWriter& w, std::uint8_t maintenance = 0) {
  const Bytes data = w.finish_section_data().bytes;
  Bytes out(std::begin(kClassesSectionSentinel), std::end(kClassesSectionSentinel));
  // The size word is the data length, little-endian.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(data.size() >> (8 * k)));
  // An offset of 24 means a second four-byte word lies between the size word and the data. It is
  // filled with 0xEE because the reader skips it.
  if (section_data_offset(w.version(), maintenance) == 24) out.insert(out.end(), 4, 0xEE);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 18, 0xCC);  // CRC and end sentinel, never read
  return out;
}

struct ClassSpec {
  std::int16_t number;
  const char* dxf_name;
  const char* class_name;
  bool entity;
};

// Class data of the version: the R2004+ preamble with `max_number`, then the classes.
BitWriter class_data(DwgVersion version, std::initializer_list<ClassSpec> classes, std::uint16_t max_number = 0x7FFF) {
  BitWriter w(version);
  // This preamble (maximum number, two bytes, a bit) is the one the reader skips from AC1018 on.
  if (version >= DwgVersion::AC1018) w.bs(max_number).rc(0).rc(0).b(false);
  std::int32_t n = 0;
  for (const ClassSpec& c : classes) {
    w.bs(static_cast<std::uint16_t>(c.number)).bs(0x0481).text("ObjectDBX Classes").text(c.class_name).text(c.dxf_name);
    // The zombie bit is written equal to the entity flag, which is why WIPEOUT below reads back
    // with was_zombie set.
    w.b(c.entity).bs(c.entity ? kEntityClassId : kObjectClassId);
    // The instance count rises with each class, so the second class has 2. BL -1 reads back as
    // reserved1 0xFFFFFFFF.
    if (version >= DwgVersion::AC1018) w.bl(++n).bl(27).bl(3).bl(-1).bl(0x1234);
  }
  return w;
}

std::vector<std::string> dxf_names(const ClassCollection& classes) {
  std::vector<std::string> names;
  for (const ClassRecord& r : classes) names.push_back(r.dxf_name);
  return names;
}

TEST(ClassesSection, FailuresOfTheFrame) {
  const Bytes good = section_of(class_data(DwgVersion::AC1015, {{500, "A", "AcDbA", false}}));
  struct Case {
    const char* name;
    Bytes data;
    DwgVersion version;
    const char* message;
  };
  // 34 bytes pass the length check, so only the sentinel can fail.
  Bytes wrong_sentinel(34, 0);
  Bytes truncated = good;
  truncated.resize(truncated.size() - 1);  // the end sentinel no longer fits after the data
  Bytes huge_size = good;
  // Byte 19 is the top byte of the size word, so the size becomes at least 0xFF000000 bytes.
  huge_size[19] = 0xFF;
  const Case cases[] = {
      {"unknown version first", Bytes(10, 0), DwgVersion::Unknown, "Unsupported CAD version: Unknown"},
      {"33 bytes", Bytes(good.begin(), good.begin() + 33), DwgVersion::AC1015, "Parse error: Classes section too short"},
      {"34 bytes without the sentinel", wrong_sentinel, DwgVersion::AC1015,
       "Invalid sentinel: Classes section start sentinel mismatch"},
      {"data past the section", truncated, DwgVersion::AC1015, "Parse error: Classes section data truncated"},
      {"a size of 4 GiB", huge_size, DwgVersion::AC1015, "Parse error: Classes section data truncated"},
  };
  for (const Case& c : cases) {
    auto result = read_classes_section(c.data, c.version, 0, kDefaultTextEncoding);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().message(), c.message) << c.name;
  }
  EXPECT_TRUE(read_classes_section(good, DwgVersion::AC1015, 0, kDefaultTextEncoding));
}

TEST(ClassesSection, EveryVersionAndDataOffset) {
  struct Case {
    DwgVersion version;
    std::uint8_t maintenance;
  };
  // AC1024 and AC1027 are each run with maintenance 3 and 4 so that both data offsets are covered.
  const Case cases[] = {{DwgVersion::AC1012, 0}, {DwgVersion::AC1014, 0}, {DwgVersion::AC1015, 0},
                        {DwgVersion::AC1018, 0}, {DwgVersion::AC1021, 0}, {DwgVersion::AC1024, 3},
                        {DwgVersion::AC1024, 4}, {DwgVersion::AC1027, 3}, {DwgVersion::AC1027, 4},
                        {DwgVersion::AC1032, 0}};
  for (const Case& c : cases) {
    const std::string label = std::string(version_name(c.version)) + " maintenance " + std::to_string(c.maintenance);
    const Bytes data = section_of(
        class_data(c.version, {{500, "ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", false},
                               {501, "WIPEOUT", "AcDbWipeout", true}}),
        c.maintenance);
    auto classes = read_classes_section(data, c.version, c.maintenance, kDefaultTextEncoding);
    ASSERT_TRUE(classes) << label << ": " << classes.error().chain();
    ASSERT_EQ(classes->size(), 2u) << label;
    const ClassRecord& wipeout = classes->records()[1];
    EXPECT_EQ(wipeout.class_number, 501) << label;
    EXPECT_EQ(wipeout.proxy_flags, 0x0481) << label;
    EXPECT_EQ(wipeout.application_name, "ObjectDBX Classes") << label;
    EXPECT_EQ(wipeout.cpp_class_name, "AcDbWipeout") << label;
    EXPECT_EQ(wipeout.dxf_name, "WIPEOUT") << label;
    EXPECT_TRUE(wipeout.was_zombie) << label;
    EXPECT_EQ(wipeout.item_class_id, kEntityClassId) << label;
    EXPECT_TRUE(wipeout.is_entity) << label;
    EXPECT_FALSE(classes->records()[0].is_entity) << label;
    const bool r2004 = c.version >= DwgVersion::AC1018;
    EXPECT_EQ(wipeout.instance_count, r2004 ? 2u : 0u) << label;
    EXPECT_EQ(wipeout.dwg_version, r2004 ? 27u : 0u) << label;
    EXPECT_EQ(wipeout.maintenance_version, r2004 ? 3u : 0u) << label;
    EXPECT_EQ(wipeout.reserved1, r2004 ? 0xFFFFFFFFu : 0u) << label;
    EXPECT_EQ(wipeout.reserved2, r2004 ? 0x1234u : 0u) << label;
    // The lookup ignores case: "wipeout" finds the record named WIPEOUT.
    EXPECT_EQ(classes->get("wipeout"), &wipeout) << label;
  }
}

TEST(ClassesSection, ClassNumbersEndTheList) {
  auto names_of = [](const BitWriter& w) {
    auto classes = read_classes_section(section_of(w), w.version(), 0, kDefaultTextEncoding);
    EXPECT_TRUE(classes);
    return classes ? dxf_names(*classes) : std::vector<std::string>{};
  };
  // 499 is below the first class number, so the list is empty even though 500 follows.
  EXPECT_TRUE(names_of(class_data(DwgVersion::AC1015, {{499, "A", "AcDbA", false}, {500, "B", "AcDbB", false}})).empty());
  EXPECT_EQ(names_of(class_data(DwgVersion::AC1018,
                                {{504, "A", "AcDbA", false}, {505, "B", "AcDbB", false}, {506, "C", "AcDbC", false}},
                                505)),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names_of(class_data(DwgVersion::AC1015, {{500, "A", "AcDbA", false}, {-3, "B", "AcDbB", false}})),
            (std::vector<std::string>{"A"}));
}

TEST(ClassesSection, NamesDifferingInCaseAreBothKept) {
  const BitWriter w = class_data(DwgVersion::AC1021, {{500, "Scale", "AcDbScale", false}, {501, "SCALE", "AcDbScale2", false}});
  auto classes = read_classes_section(section_of(w), DwgVersion::AC1021, 0, kDefaultTextEncoding);
  ASSERT_TRUE(classes);
  EXPECT_EQ(dxf_names(*classes), (std::vector<std::string>{"Scale", "SCALE"}));
  // Both records are kept, and the case-blind lookup returns the later one, AcDbScale2.
  EXPECT_EQ(classes->get("scale")->cpp_class_name, "AcDbScale2");
}

TEST(ClassesSection, R2007WithoutStringStreamReadsTextsInPlace) {
  BitWriter w(DwgVersion::AC1021);
  // The writer adds no string stream here, so the texts written in place must be read in place.
  w.bs(600).rc(0).rc(0).b(false);
  w.bs(500).bs(0).text_in_place("App").text_in_place("AcDbThing").text_in_place("THING").b(false).bs(kObjectClassId);
  w.bl(1).bl(0).bl(0).bl(0).bl(0);
  auto classes = read_classes_section(section_of(w), DwgVersion::AC1021, 0, kDefaultTextEncoding);
  ASSERT_TRUE(classes);
  ASSERT_EQ(classes->size(), 1u);
  EXPECT_EQ(classes->records()[0].dxf_name, "THING");
  EXPECT_EQ(classes->records()[0].application_name, "App");
}

TEST(ClassesSection, TextsInTheDrawingsCodePage) {
  BitWriter w(DwgVersion::AC1015);
  const Bytes name = {'C', 0xE9};  // "Cé" in windows-1252
  w.bs(500).bs(0).text("App").text("AcDbX").tv_bytes(name).b(false).bs(kObjectClassId);
  auto classes = read_classes_section(section_of(w), DwgVersion::AC1015, 0, TextEncoding::Windows1252);
  ASSERT_TRUE(classes);
  // The windows-1252 byte 0xE9 comes out as its UTF-8 form, C3 A9.
  EXPECT_EQ(classes->records()[0].dxf_name, "C\xC3\xA9");
}

// Cut and flipped copies of real classes sections: a frame error or a list, never a fault.
TEST(ClassesSection, DamagedSectionsOfFixtures) {
  REQUIRE_FIXTURES(root);
  // A fixed seed makes the damaged copies the same on every run.
  std::mt19937 random(11);
  for (const char* file : {"versions/example_r14.dwg", "versions/sample_2000.dwg", "entities/2004/Line.dwg",
                           "entities/2007/Line.dwg", "entities/2013/Line.dwg", "versions/sample_2018.dwg"}) {
    auto dwg = testing_support::OpenedDwg::open(root / "dwg" / file);
    ASSERT_TRUE(dwg) << file;
    auto section = dwg->section("AcDb:Classes");
    ASSERT_TRUE(section) << file;
    auto read = [&](const Bytes& bytes) {
      return read_classes_section(bytes, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    };
    const auto full = read(*section);
    ASSERT_TRUE(full) << file;
    // Cut short, the section has too few bytes, too few for its data, or (cut in its padding)
    // still all of them.
    for (std::size_t n = 0; n < section->size(); n += 1 + n / 8) {
      auto result = read(Bytes(section->begin(), section->begin() + static_cast<std::ptrdiff_t>(n)));
      if (result) {
        EXPECT_EQ(result->size(), full->size()) << file << " cut to " << n;
        continue;
      }
      // 34 bytes is kMinimumSectionBytes: shorter cuts fail on the length, longer ones on the data
      // size.
      EXPECT_EQ(result.error().message(), n < 34 ? "Parse error: Classes section too short"
                                                 : "Parse error: Classes section data truncated")
          << file << " cut to " << n;
    }
    // Flipped bits after the sentinel: a size that no longer fits, or a list (perhaps cut short).
    for (int round = 0; round < 300; ++round) {
      Bytes copy = *section;
      // Flips 1 to 4 random bits, all after the 16 sentinel bytes, so the sentinel check always
      // passes.
      for (int k = 0; k < 1 + round % 4; ++k) copy[16 + random() % (copy.size() - 16)] ^= 1u << (random() % 8);
      auto result = read(copy);
      if (result) {
        // A class takes more than a byte, so the count can never exceed the byte count; this bound
        // shows only that the loop ended.
        EXPECT_LE(result->size(), copy.size()) << file;
      } else {
        EXPECT_EQ(result.error().message(), "Parse error: Classes section data truncated") << file;
      }
    }
    Bytes no_sentinel = *section;
    // Byte 3 lies inside the sentinel.
    no_sentinel[3] ^= 0x10;
    EXPECT_EQ(read(no_sentinel).error().kind(), DwgError::Kind::InvalidSentinel) << file;
  }
}

// The classes of each drawing equal the CLASSES section of its DXF, in order. The DXF files
// were written by a later session of a later program: it no longer lists two classes that its
// DXF knows by themselves (ACDBPLACEHOLDER, LAYOUT), added classes to one small drawing and
// renamed a few things. Classes are matched by class name; the differences are listed, and
// every other value must match.
struct KnownDifference {
  const char* file;
  const char* class_name;
  const char* field;
};
// Each entry exempts one field of one class in one file from the comparison below.
constexpr KnownDifference kKnownDifferences[] = {
    {"entities/2000/PolyLine3D.dwg", "AcDbSpatialIndex", "application"},
    {"versions/example_2000.dwg", "AcDbDataTable", "dxf name"},
    {"versions/example_r14.dwg", "AcDbWipeoutVariables", "application"},
    {"versions/example_r14.dwg", "AcDbWipeout", "application"},
    {"versions/example_r14.dwg", "AcDbWipeout", "proxy flags"},
};
// DXF classes that the later session added, by file.
constexpr std::pair<const char*, std::size_t> kClassesOnlyInDxf[] = {{"versions/sample_2000.dwg", 8},
                                                                   {"versions/sample_2018.dwg", 1}};

TEST(ClassesFixtures, EqualTheDxfClasses) {
  REQUIRE_FIXTURES(root);
  std::size_t compared = 0;
  for (const auto& path : testing_support::dwg_fixtures_with_dxf()) {
    const std::string name = std::filesystem::relative(path, root / "dwg").string();
    auto dwg = testing_support::OpenedDwg::open(path);
    ASSERT_TRUE(dwg) << name;
    auto section = dwg->section("AcDb:Classes");
    ASSERT_TRUE(section) << name;
    auto classes = read_classes_section(*section, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    ASSERT_TRUE(classes) << name << ": " << classes.error().chain();
    auto dxf = testing_support::DxfDocument::read_file(*testing_support::dxf_beside(path));
    ASSERT_TRUE(dxf) << name;
    const auto& expected = dxf->classes();

    // The search starts after the last match, so the DWG and DXF lists must agree in order; DXF
    // classes passed over count as skipped.
    std::size_t next = 0;  // DXF classes before this one are matched or skipped
    std::size_t matched = 0;
    for (const ClassRecord& r : *classes) {
      auto it = std::find_if(expected.begin() + static_cast<std::ptrdiff_t>(next), expected.end(),
                             [&](const auto& c) { return c.text(2) == r.cpp_class_name; });
      if (it == expected.end()) {
        // A DWG class missing from the DXF must be one of the two that the DXF knows by
        // themselves.
        EXPECT_TRUE(r.dxf_name == "ACDBPLACEHOLDER" || r.dxf_name == "LAYOUT") << name << ": " << r.dxf_name;
        continue;
      }
      next = static_cast<std::size_t>(it - expected.begin()) + 1;
      ++matched;
      auto known = [&](std::string_view field) {
        return std::any_of(std::begin(kKnownDifferences), std::end(kKnownDifferences), [&](const auto& k) {
          return name == k.file && r.cpp_class_name == k.class_name && field == k.field;
        });
      };
      const auto& want = *it;
      const std::string where = name + " " + r.cpp_class_name;
      if (!known("dxf name")) {
        EXPECT_EQ(r.dxf_name, want.text(1)) << where;
      }
      if (!known("application")) {
        EXPECT_EQ(r.application_name, want.text(3)) << where;
      }
      // The DXF writer drops bit 15 (an R13-format proxy) and sign-extends what is left oddly.
      if (!known("proxy flags")) {
        EXPECT_EQ(r.proxy_flags & 0x7FFF, want.integer(90).value_or(-1) & 0x7FFF) << where;
      }
      // Group code 281 equal to 1 marks an entity class; anything else, including a missing code,
      // counts as an object.
      EXPECT_EQ(r.is_entity, want.integer(281) == 1) << where;
      EXPECT_EQ(r.item_class_id, want.integer(281) == 1 ? kEntityClassId : kObjectClassId) << where;
      ++compared;
    }
    std::size_t added = 0;
    for (const auto& [file, count] : kClassesOnlyInDxf) {
      if (name == file) added = count;
    }
    // Every DXF class must be matched, except the ones added in the listed files.
    EXPECT_EQ(matched + added, expected.size()) << name;
  }
  // Guards against the loop passing with too few fixtures found.
  EXPECT_GT(compared, 300u);
}

}  // namespace
}  // namespace quillmar
