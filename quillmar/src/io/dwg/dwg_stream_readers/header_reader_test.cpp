#include "io/dwg/dwg_stream_readers/header_reader.hpp"

#include <gtest/gtest.h>

#include <random>

#include "bit_writer.hpp"
#include "dwg_sections.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_stream_readers/header_variables_reader.hpp"
#include "io/dwg/dwg_stream_readers/section_frame.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::BitWriter;

// A header section around `data`, framed for the version: sentinel, size (or `size` when
// given), the second size word of the extended form, the data and a trailer never read.
Bytes header_section(const Bytes& data, DwgVersion version, std::uint8_t maintenance = 0,
                     std::optional<std::int32_t> size = std::nullopt) {
  Bytes out(std::begin(kHeaderSectionSentinel), std::end(kHeaderSectionSentinel));
  const auto n = static_cast<std::uint32_t>(size.value_or(static_cast<std::int32_t>(data.size())));
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
  if (section_data_offset(version, maintenance) == 24) out.insert(out.end(), 4, 0xFF);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 18, 0xCC);
  return out;
}

HeaderStreams streams_of(const BitWriter& w) {
  auto streams = make_header_streams(w.finish_section_data().bytes, w.version(), kDefaultTextEncoding);
  EXPECT_TRUE(streams);
  return std::move(*streams);
}

// Reads only the rows numbered first..last that the version stores, from `w`'s data: the
// values of one stretch of the header without writing everything before it.
HeaderVariables read_rows(const BitWriter& w, std::uint16_t first, std::uint16_t last) {
  HeaderStreams streams = streams_of(w);
  HeaderVariables header;
  for (const HeaderRow& row : header_rows()) {
    if (row.number >= first && row.number <= last && row.is_read_by(w.version())) row.read(streams, header);
  }
  return header;
}

// The opening rows (1 to 8) of a header with recognisable values.
BitWriter opening(DwgVersion version) {
  BitWriter w(version);
  if (version >= DwgVersion::AC1027) w.bll(0x123456);
  w.bd(1.5).bd(2.5).bd(3.5).bd(4.5).text("a").text("b").text("c").text("d").bl(5).bl(6);
  if (version <= DwgVersion::AC1014) w.bs(7);
  if (version <= DwgVersion::AC1015) w.h(5, 0x42);
  w.b(false).b(false);  // dimaso, dimsho (both true by default)
  return w;
}

TEST(HeaderSection, FailuresOfTheFrame) {
  const Bytes good = header_section(Bytes(4, 0), DwgVersion::AC1015);
  struct Case {
    const char* name;
    Bytes data;
    DwgVersion version;
    const char* message;
  };
  Bytes wrong_sentinel = good;
  wrong_sentinel[15] ^= 1;
  const Case cases[] = {
      {"35 bytes", Bytes(good.begin(), good.begin() + 35), DwgVersion::AC1015, "Parse error: Header section too short"},
      {"wrong sentinel", wrong_sentinel, DwgVersion::AC1015, "Invalid sentinel: Header section start sentinel mismatch"},
      {"negative size", header_section(Bytes(4, 0), DwgVersion::AC1015, 0, -1), DwgVersion::AC1015,
       "Parse error: Header section data size -1 does not fit the 22 bytes after offset 20"},
      {"size past the section", header_section(Bytes(4, 0), DwgVersion::AC1015, 0, 23), DwgVersion::AC1015,
       "Parse error: Header section data size 23 does not fit the 22 bytes after offset 20"},
      {"unknown version", good, DwgVersion::Unknown, "Unsupported CAD version: Unknown"},
  };
  for (const Case& c : cases) {
    auto result = read_header_section(c.data, c.version, 0, kDefaultTextEncoding);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().message(), c.message) << c.name;
  }
  // The data may run to the very end of the section.
  EXPECT_TRUE(read_header_section(header_section(Bytes(4, 0), DwgVersion::AC1015, 0, 22), DwgVersion::AC1015, 0,
                                  kDefaultTextEncoding));
}

// With no data at all, every variable the version stores decodes from zero bits and every
// other keeps its default.
TEST(HeaderSection, EmptyDataGiveZerosForWhatTheVersionStores) {
  Bytes section(std::begin(kHeaderSectionSentinel), std::end(kHeaderSectionSentinel));
  section.resize(36, 0);  // size 0, then nothing that is read
  auto r2000 = read_header_section(section, DwgVersion::AC1015, 0, kDefaultTextEncoding);
  ASSERT_TRUE(r2000);
  EXPECT_EQ(r2000->ltscale, 0.0);
  EXPECT_FALSE(r2000->dimaso);
  EXPECT_EQ(r2000->cecolor, Color::by_block());  // BS 0 by the colour index rule
  EXPECT_EQ(r2000->handle_seed, 0u);
  EXPECT_EQ(r2000->extmax, (Vector3D{0, 0, 0}));
  EXPECT_EQ(r2000->dimdsep, U'\0');
  EXPECT_EQ(r2000->celweight, 0);
  EXPECT_TRUE(r2000->lwdisplay);  // flag bits clear
  EXPECT_EQ(r2000->dragmode, 2);  // R13-R14 only: default
  EXPECT_TRUE(r2000->attreq);
  EXPECT_EQ(r2000->sortents, 127);  // R2004+: default
  EXPECT_EQ(r2000->latitude, 37.795);

  auto r2018 = read_header_section(section, DwgVersion::AC1032, 0, kDefaultTextEncoding);
  ASSERT_TRUE(r2018);
  EXPECT_EQ(r2018->latitude, 0.0);
  EXPECT_EQ(r2018->cecolor, Color::rgb(0, 0, 0));  // BL 0 by the colour value rule
  EXPECT_EQ(r2018->sortents, 0);
  EXPECT_EQ(r2018->dimltype, 0u);
  EXPECT_EQ(r2018->menuname, "");
}

TEST(HeaderSection, DataOffsetAndOpeningRowsOfEachVersion) {
  struct Case {
    DwgVersion version;
    std::uint8_t maintenance;
  };
  const Case cases[] = {{DwgVersion::AC1012, 0}, {DwgVersion::AC1014, 0}, {DwgVersion::AC1015, 0},
                        {DwgVersion::AC1018, 0}, {DwgVersion::AC1021, 9}, {DwgVersion::AC1024, 3},
                        {DwgVersion::AC1024, 4}, {DwgVersion::AC1027, 3}, {DwgVersion::AC1027, 4},
                        {DwgVersion::AC1032, 0}};
  for (const Case& c : cases) {
    const std::string label = std::string(version_name(c.version)) + " maintenance " + std::to_string(c.maintenance);
    const Bytes section = header_section(opening(c.version).finish_section_data().bytes, c.version, c.maintenance);
    auto header = read_header_section(section, c.version, c.maintenance, kDefaultTextEncoding);
    ASSERT_TRUE(header) << label;
    EXPECT_EQ(header->requiredversions, c.version >= DwgVersion::AC1027 ? 0x123456u : 0u) << label;
    EXPECT_EQ(header->current_vp_entity_header_handle, c.version <= DwgVersion::AC1015 ? 0x42u : 0u) << label;
    EXPECT_FALSE(header->dimaso) << label;
    EXPECT_FALSE(header->dimsho) << label;
    EXPECT_TRUE(header->plinegen == false && header->regenmode == false) << label;  // zeros after the data
  }
}

TEST(HeaderSection, SplitStreamsOfR2007AndLater) {
  for (DwgVersion version : {DwgVersion::AC1021, DwgVersion::AC1024, DwgVersion::AC1032}) {
    for (unsigned padding : {0u, 1u, 3u}) {  // moves the bit count on and off a byte boundary
      BitWriter w(version);
      w.bits(0, padding);
      w.text("menu.mnu").bl(10).bl(43200000).bl(11).bl(-43200000);
      w.bl(0).bl(0).bl(0).bl(0).bl(0).bl(0).bl(0).cmc(Color::index(5));  // R2004+ BLs, two more dates
      w.h(0, 0x3AF);                                // handle seed: the main stream
      w.handle(6, 0).handle(5, 0x11).handle(4, 0x15);  // clayer (relative to 0), textstyle, celtype
      const auto data = w.finish_section_data();
      SCOPED_TRACE(std::string(version_name(version)) + " bit count " + std::to_string(data.bit_count));
      HeaderStreams streams = streams_of(w);
      streams.main().read_bits(padding);
      HeaderVariables h;
      for (const HeaderRow& row : header_rows()) {
        if (row.number >= 87 && row.number <= 97 && row.is_read_by(version)) row.read(streams, h);
      }
      EXPECT_EQ(h.menuname, "menu.mnu");
      EXPECT_EQ(h.tdcreate, 10.5);
      EXPECT_EQ(h.tdupdate, 10.5);
      EXPECT_EQ(h.cecolor, Color::index(5));
      EXPECT_EQ(h.handle_seed, 0x3AFu);
      EXPECT_EQ(h.clayer, 1u);
      EXPECT_EQ(h.textstyle, 0x11u);
      EXPECT_EQ(h.celtype, 0x15u);
      EXPECT_EQ(streams.handle_reader().bit_position(), data.bit_count + 8 + 16 + 16);
    }
  }
}

TEST(HeaderSection, WithoutStringStreamEveryTextIsEmpty) {
  BitWriter w(DwgVersion::AC1021);
  w.bl(0);  // no text written: the flag bit is 0
  HeaderStreams streams = streams_of(w);
  HeaderVariables h;
  h.menuname = "kept?";
  for (const HeaderRow& row : header_rows()) {
    if (row.number == 87) row.read(streams, h);
  }
  EXPECT_EQ(h.menuname, "");
}

TEST(HeaderSection, ValueConversions) {
  {  // Dates: days plus milliseconds of the day.
    BitWriter w(DwgVersion::AC1015);
    w.bl(10).bl(0).bl(10).bl(86400000).bl(3).bl(-21600000).bl(0).bl(0);
    const HeaderVariables h = read_rows(w, 88, 92);
    EXPECT_EQ(h.tdcreate, 10.0);
    EXPECT_EQ(h.tdupdate, 11.0);
    EXPECT_EQ(h.tdindwg, 2.75);
  }
  {  // angdir keeps the number; osmode widens the BS with its sign.
    BitWriter w(DwgVersion::AC1014);
    w.b(true);
    EXPECT_EQ(read_rows(w, 21, 21).angdir, 1);
    BitWriter o(DwgVersion::AC1014);
    o.bs(0xFFFF);
    EXPECT_EQ(read_rows(o, 41, 41).osmode, -1);
  }
  {  // An R14 RC of 0xFF is 255; the R2000 decimal separator is the BS's low byte.
    BitWriter w(DwgVersion::AC1014);
    w.rc(0xFF);
    EXPECT_EQ(read_rows(w, 143, 143).dimaltd, 255);
    BitWriter d(DwgVersion::AC1015);
    d.bs(0x012C);
    EXPECT_EQ(read_rows(d, 213, 213).dimdsep, U',');
  }
  {  // CMC: the colour index before R2004, the colour value from R2004 with its name texts.
    BitWriter r14(DwgVersion::AC1014);
    r14.bs(256);
    EXPECT_EQ(read_rows(r14, 93, 93).cecolor, Color::by_layer());
    BitWriter r2004(DwgVersion::AC1018);
    r2004.cmc_named(Color::rgb(255, 128, 0), "orange", "book").h(0, 0x99);
    const HeaderVariables h = read_rows(r2004, 93, 94);
    EXPECT_EQ(h.cecolor, Color::rgb(255, 128, 0));
    EXPECT_EQ(h.handle_seed, 0x99u);  // the names were read past
  }
}

TEST(HeaderSection, FlagsWordOfR2000) {
  struct Case {
    std::int32_t flags;
    std::int16_t celweight, endcaps, joinstyle;
    bool lwdisplay, xedit, extnames, pstylemode, olestartup;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true, true, false, false, false},
      {0x600, 0, 0, 0, false, false, false, false, false},
      {31 | (2 << 5) | (3 << 7) | 0x800 | 0x2000 | 0x4000, 31, 2, 3, true, true, true, true, true},
      {0x1000, 0, 0, 0, true, true, false, false, false},  // bit 12 means nothing
  };
  for (const Case& c : cases) {
    BitWriter w(DwgVersion::AC1015);
    w.bl(c.flags);
    const HeaderVariables h = read_rows(w, 256, 256);
    EXPECT_EQ(h.celweight, c.celweight) << c.flags;
    EXPECT_EQ(h.endcaps, c.endcaps) << c.flags;
    EXPECT_EQ(h.joinstyle, c.joinstyle) << c.flags;
    EXPECT_EQ(h.lwdisplay, c.lwdisplay) << c.flags;
    EXPECT_EQ(h.xedit, c.xedit) << c.flags;
    EXPECT_EQ(h.extnames, c.extnames) << c.flags;
    EXPECT_EQ(h.pstylemode, c.pstylemode) << c.flags;
    EXPECT_EQ(h.olestartup, c.olestartup) << c.flags;
  }
}

TEST(HeaderSection, PlotStyleHandleOnlyForPlotStylesByHandle) {
  for (std::uint16_t type : {std::uint16_t{3}, std::uint16_t{0x0103}, std::uint16_t{0}}) {
    for (DwgVersion version : {DwgVersion::AC1015, DwgVersion::AC1024}) {
      BitWriter w(version);
      w.bs(type);
      if (type == 3 && version < DwgVersion::AC1021) w.h(5, 0x77);
      if (type == 3 && version >= DwgVersion::AC1021) w.handle(5, 0x77);
      w.text("{GUID-1}").text("{GUID-2}");
      const HeaderVariables h = read_rows(w, 258, 261);
      EXPECT_EQ(h.cepsntype, static_cast<std::int16_t>(type));
      EXPECT_EQ(h.fingerprintguid, "{GUID-1}") << type << " " << version_name(version);
      EXPECT_EQ(h.versionguid, "{GUID-2}") << type << " " << version_name(version);
    }
  }
}

// Cut and flipped copies of real header sections: a frame error or a whole header, never a
// fault; flips inside the data never fail the read.
TEST(HeaderSection, DamagedSectionsOfFixtures) {
  REQUIRE_FIXTURES(root);
  std::mt19937 random(5);
  for (const char* file : {"versions/example_r13.dwg", "versions/v_r14.dwg", "versions/sample_2000.dwg",
                           "entities/2004/Line.dwg", "entities/2007/Line.dwg", "entities/2010/Line.dwg",
                           "entities/2013/Line.dwg", "versions/sample_2018.dwg"}) {
    auto dwg = testing_support::OpenedDwg::open(root / "dwg" / file);
    ASSERT_TRUE(dwg) << file;
    auto section = dwg->section("AcDb:Header");
    ASSERT_TRUE(section) << file;
    auto read = [&](const Bytes& bytes) {
      return read_header_section(bytes, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    };
    ASSERT_TRUE(read(*section)) << file;
    const std::uint64_t offset = section_data_offset(dwg->version, dwg->header.maintenance_version);
    const std::uint64_t needed = offset + (std::uint64_t{(*section)[16]} | std::uint64_t{(*section)[17]} << 8);
    for (std::size_t n = 0; n < section->size(); n += 1 + n / 16) {
      auto result = read(Bytes(section->begin(), section->begin() + static_cast<std::ptrdiff_t>(n)));
      if (n >= needed) {
        EXPECT_TRUE(result) << file << " cut to " << n;
      } else {
        ASSERT_FALSE(result) << file << " cut to " << n;
        EXPECT_EQ(result.error().kind(), DwgError::Kind::Parse) << file << " cut to " << n;
      }
    }
    for (int round = 0; round < 400; ++round) {
      Bytes copy = *section;
      const std::size_t first = round % 2 == 0 ? offset : 16;  // the data, or the size words too
      for (int k = 0; k < 1 + round % 5; ++k) copy[first + random() % (copy.size() - first)] ^= 1u << (random() % 8);
      auto result = read(copy);
      if (first == offset) {
        EXPECT_TRUE(result) << file;
      } else if (!result) {
        EXPECT_EQ(result.error().kind(), DwgError::Kind::Parse) << file;
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
