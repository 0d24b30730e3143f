/*
 * Checks the dimension readers by writing a common part and each kind's fields with the test
 * writers for every DWG version. The records are read back through read_dimension and compared,
 * and a trailing sentinel proves that each reader took the exact field count. Further cases build
 * entities through build_dimension to check the base values, version defaults, attachment
 * clamping, definition points and name fallbacks. The ordinate x-type byte is also checked, and
 * truncated records must still produce a record of the right kind.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/dimension_readers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "annotation_record_writers.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::as_stored;
using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;
using testing_support::sample_dimension_data;
using testing_support::write_dimension_data;
using testing_support::write_dimension_kind;

// Written after each record's values: reading it back shows the reader took exactly its own.
constexpr double kSentinel = 4321.25;

// A type code and the kind value written for it.
struct KindCase {
  std::uint16_t type_code;
  DimensionKindData kind;
};

// Every kind with its fields away from zero; the linear kind with two distinct rotations.
std::vector<KindCase> sample_kinds() {
  // Distinct points, so that swapping any two fields in a reader shows up as a mismatch.
  const Vector3D a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, d{-1, -2, 0.5}, e{10, 11, 12}, f{13, 14, 15};
  return {
      {20, DimensionOrdinate{a, b, c, true}},
      {21, DimensionLinear{a, b, c, 0.3, 0.7}},
      {22, DimensionAligned{a, b, c, 0.7}},
      {23, DimensionAngular3Point{a, b, c, d}},
      {24, DimensionAngular2Line{{9.5, -3.5, 0}, a, b, c, d}},
      {25, DimensionRadius{a, b, 2.5}},
      {26, DimensionDiameter{a, b, 3.5}},
      {0xFFED, LargeRadialDimension{a, b, 4.5, c, d}},
      {0xFFEE, ArcDimension{a, b, c, d, 0.25, 2.75, e, f, true, true}},
  };
}

// Writes the common part, the kind's fields and the sentinel. The record is closed with code 20
// whatever kind is written; the type code that matters is the one passed to read_dimension.
RecordStreams written(DwgVersion v, const DimensionData& data, const std::function<void(BitWriter&)>& kind_fields) {
  BitWriter w = entity_writer(v);
  write_dimension_data(w, data);
  kind_fields(w);
  w.bd(kSentinel);
  return open_entity_record(w.finish_record(20), v);
}

TEST(DimensionReadersTest, EveryKindInEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    for (const KindCase& c : sample_kinds()) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " type " << std::hex << c.type_code);
      RecordStreams s = written(v, sample_dimension_data(), [&](BitWriter& w) { write_dimension_kind(w, c.kind); });
      const std::optional<DimensionRecord> r = read_dimension(s, kind_of(v), c.type_code);
      ASSERT_TRUE(r.has_value());
      // The read data is compared against the sample as adjusted by as_stored for version v.
      EXPECT_EQ(r->data, as_stored(sample_dimension_data(), v));
      EXPECT_EQ(r->kind, c.kind);
      EXPECT_EQ(s.main.read_bit_double(), kSentinel);
    }
  }
  // Codes outside the table yield no record: 19 just below the fixed range, 27 just above it, and
  // 0xFFEF just past the class codes.
  for (const std::uint16_t other : {19, 27, 0xFFEF}) {
    RecordStreams s = written(DwgVersion::AC1015, {}, [](BitWriter&) {});
    EXPECT_FALSE(read_dimension(s, StreamReaderKind::AC15, other).has_value());
  }
}

// Style 0x30 and block 0x2A resolve to names, so any other handle exercises the fallbacks.
NameLookups lookups() {
  NameLookups names;
  names.dim_style_names.emplace(0x30, "ISO-25");
  names.block_names.emplace(0x2A, "*D0");
  return names;
}

// Finds the type code by matching the variant index against sample_kinds, reads the record back,
// and builds the entity with handle 0x40.
Dimension built(DwgVersion v, const DimensionData& data, const DimensionKindData& kind,
                const NameLookups& names = lookups()) {
  RecordStreams s = written(v, data, [&](BitWriter& w) { write_dimension_kind(w, kind); });
  const std::uint16_t code = [&] {
    for (const KindCase& c : sample_kinds()) {
      if (c.kind.index() == kind.index()) return c.type_code;
    }
    return std::uint16_t{0};
  }();
  std::optional<DimensionRecord> r = read_dimension(s, kind_of(v), code);
  EntityCommon common;
  common.handle = 0x40;
  return build_dimension(std::move(*r), std::move(common), names);
}

TEST(DimensionReadersTest, CommonPartBecomesTheBase) {
  const Dimension d = built(DwgVersion::AC1024, sample_dimension_data(), DimensionRadius{{1, 2, 3}, {4, 5, 6}, 2.5});
  EXPECT_EQ(d.get_common().handle, 0x40u);
  EXPECT_EQ(d.get_type_name(), "DIMENSION_RADIUS");
  EXPECT_EQ(d.dimension_type, 4);
  EXPECT_EQ(d.user_text, "<> mm");
  EXPECT_EQ(d.dimension_style_name, "ISO-25");
  EXPECT_EQ(d.block_name, "*D0");
  EXPECT_FALSE(d.block_record_missing);
  EXPECT_EQ(d.text_midpoint, (Vector3D{10, 20, 3}));  // z: the elevation
  // The clone insertion point (4, 5) is lifted to z 0.
  EXPECT_EQ(d.insertion_point, (Vector3D{4, 5, 0}));
  EXPECT_EQ(d.normal, (Vector3D{0.6, 0, 0.8}));
  EXPECT_EQ(d.text_rotation, 0.25);
  EXPECT_EQ(d.horizontal_direction, 0.5);
  EXPECT_EQ(d.measurement, 12.5);
  EXPECT_EQ(d.line_spacing_factor, 1.5);
  EXPECT_EQ(d.insertion_scale, (Vector3D{2, 2, 1}));
  EXPECT_EQ(d.insertion_rotation, 0.75);
  EXPECT_EQ(d.line_spacing_style, 2);
  EXPECT_TRUE(d.flag_73 && d.flip_arrow_1 && d.flip_arrow_2);
  // Bit 0 of the stored flags 0x81 is set.
  EXPECT_TRUE(d.flag_bit_0);
  EXPECT_EQ(d.flags, 0x81);
  EXPECT_EQ(d.attachment_point, 7);
  EXPECT_EQ(d.version, 1);
  // Radius: point 10 is also the definition point.
  EXPECT_EQ(d.definition_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(std::get<DimensionRadius>(d.kind_data).leader_length, 2.5);
}

TEST(DimensionReadersTest, EdgeCasesOfTheBase) {
  const DimensionKindData linear = DimensionLinear{{0, 0, 0}, {3, 4, 0}, {3, 6, 0}, 0.3, 0.7};
  {
    SCOPED_TRACE("an R14 record stores no attachment, spacing or measurement");
    // AC1014 maps to the AC12 kind, so the R2000 fields keep their defaults and the attachment of
    // 0 becomes 5.
    const Dimension d = built(DwgVersion::AC1014, sample_dimension_data(), linear);
    EXPECT_EQ(d.attachment_point, 5);
    EXPECT_EQ(d.line_spacing_style, 1);
    EXPECT_EQ(d.line_spacing_factor, 1.0);
    EXPECT_EQ(d.measurement, 0.0);
    EXPECT_FALSE(d.flag_73 || d.flip_arrow_1 || d.flip_arrow_2);
    EXPECT_EQ(d.version, 0);
  }
  {
    SCOPED_TRACE("an R2000 linear dimension keeps the stored measurement, not the distance");
    const Dimension d = built(DwgVersion::AC1015, sample_dimension_data(), linear);
    EXPECT_EQ(d.measurement, 12.5);
    // Point 10 of the linear kind, (3, 6, 0), becomes the definition point.
    EXPECT_EQ(d.definition_point, (Vector3D{3, 6, 0}));
    const auto& k = std::get<DimensionLinear>(d.kind_data);
    // The stream stores the extension-line rotation first, yet both rotations still land in their
    // own fields.
    EXPECT_EQ(k.rotation, 0.3);
    EXPECT_EQ(k.extension_line_rotation, 0.7);
  }
  // Each pair is a stored attachment and the value kept. 1 and 9 are the bounds that pass, while 0
  // and 10 fall back to 5.
  for (const auto& [stored, kept] : {std::pair{9, 9}, {10, 5}, {0, 5}, {1, 1}}) {
    SCOPED_TRACE(testing::Message() << "attachment " << stored);
    DimensionData data = sample_dimension_data();
    data.attachment = static_cast<std::uint16_t>(stored);
    EXPECT_EQ(built(DwgVersion::AC1018, data, linear).attachment_point, kept);
  }
  {
    SCOPED_TRACE("the kinds without a definition point; the 2-line arc point has z 0");
    // The angular 3-point kind keeps the default definition point, even with point 10 set to (1,
    // 1, 1).
    EXPECT_EQ(built(DwgVersion::AC1018, sample_dimension_data(), DimensionAngular3Point{{1, 1, 1}, {}, {}, {}})
                  .definition_point,
              (Vector3D{}));
    const Dimension two_line = built(DwgVersion::AC1018, sample_dimension_data(),
                                     DimensionAngular2Line{{2, 3, 0}, {}, {}, {}, {5, 5, 5}});
    EXPECT_EQ(two_line.definition_point, (Vector3D{}));
    // The 2-line arc point is stored as 2RD and comes back with z 0.
    EXPECT_EQ(std::get<DimensionAngular2Line>(two_line.kind_data).arc_point, (Vector3D{2, 3, 0}));
  }
  {
    SCOPED_TRACE("handles naming nothing: Standard, *U and the decimal handle, marked");
    DimensionData data = sample_dimension_data();
    data.dimension_style_handle = 0x31;
    // 0x2B is 43 in decimal, hence the fallback block name *U43.
    data.block_handle = 0x2B;
    const Dimension d = built(DwgVersion::AC1032, data, linear);
    EXPECT_EQ(d.dimension_style_name, "Standard");
    EXPECT_EQ(d.block_name, "*U43");
    EXPECT_TRUE(d.block_record_missing);
  }
}

TEST(DimensionReadersTest, OrdinateTypeIsXOnlyForOne) {
  // A raw byte of 1 means x type; 0 and 2 do not.
  for (const auto& [stored, x_type] : {std::pair{1, true}, {0, false}, {2, false}}) {
    SCOPED_TRACE(stored);
    RecordStreams s = written(DwgVersion::AC1015, sample_dimension_data(), [&](BitWriter& w) {
      w.bd3({1, 1, 0}).bd3({2, 2, 0}).bd3({3, 3, 0}).rc(static_cast<std::uint8_t>(stored));
    });
    const std::optional<DimensionRecord> r = read_dimension(s, StreamReaderKind::AC15, 20);
    EXPECT_EQ(std::get<DimensionOrdinate>(r->kind).is_x_type, x_type);
    // The sentinel after the byte shows that the ordinate reader takes exactly one byte for the
    // type.
    EXPECT_EQ(s.main.read_bit_double(), kSentinel);
  }
}

TEST(DimensionReadersTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    for (const KindCase& c : sample_kinds()) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " type " << std::hex << c.type_code);
      BitWriter w = entity_writer(v);
      write_dimension_data(w, sample_dimension_data());
      write_dimension_kind(w, c.kind);
      // for_each_cut presents the record cut at each position. Every cut must still yield a
      // record, because only the type code decides whether one is returned.
      testing_support::for_each_cut(w.finish_record(20), v, [&](RecordStreams& s, std::size_t cut) {
        const std::optional<DimensionRecord> r = read_dimension(s, kind_of(v), c.type_code);
        ASSERT_TRUE(r.has_value());
        if (cut != 0) return;
        DimensionData zeros;
        // From R2000 on, the spacing fields are read from the empty stream as zeros, replacing the
        // defaults 1 and 1.0. Earlier versions never read them.
        if (v >= DwgVersion::AC1015) {
          zeros.line_spacing_style = 0;
          zeros.line_spacing_factor = 0.0;
        }
        EXPECT_EQ(r->data, zeros);
        // Even with no data, the variant holds the kind that the type code chose.
        EXPECT_EQ(r->kind.index(), c.kind.index());
        EXPECT_EQ(dimension_type_code(r->kind), dimension_type_code(c.kind));
      });
    }
  }
}

}  // namespace
}  // namespace quillmar
