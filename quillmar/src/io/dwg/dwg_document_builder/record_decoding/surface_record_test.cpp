/*
 * Tests surface record decoding by writing records bit by bit and decoding them. decode_surface
 * writes the entity common data, an empty modeler part and then the kind data a test supplies. It
 * decodes that one record and expects no diagnostics, and surface_of picks out the single
 * Surface's class data. Helpers write embedded points, row-major matrices and sweep options in the
 * field order the reader expects. The cases cover each kind, the layouts before and from R2007,
 * clamped counts, and records cut at every byte.
 */
#include "io/dwg/dwg_document_builder/record_decoding/surface_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "decode_records.hpp"
#include "entities/point.hpp"
#include "entity_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;

// The class codes run down from 0xFFFB, and surface_kind_index maps them to 0 through 6.
constexpr std::uint16_t kSurface = 0xFFFB, kPlane = 0xFFFA, kExtruded = 0xFFF9, kLofted = 0xFFF8, kRevolved = 0xFFF7,
                        kSwept = 0xFFF6, kNurbs = 0xFFF5;

// A modeler part with no model and no wire-frame.
void write_empty_modeler(BitWriter& w) {
  // The empty modeler part differs by version. Before AC1027 it is three flags plus, from AC1021,
  // a zero count; from AC1027 it is a longer run of zero values.
  const DwgVersion v = w.version();
  if (v < DwgVersion::AC1027) {
    w.b(true).b(false).b(true);
    if (v >= DwgVersion::AC1021) w.bl(0);
  } else {
    w.b(false).bl(0).b(false).bl(0).bs(0).bs(0).raw_bytes(std::vector<std::uint8_t>(8, 0)).bl(0);
  }
}

// An embedded POINT at `at`: type 27, its bit count, its bits.
void write_embedded_point(BitWriter& w, Vector3D at) {
  // The point is written into its own writer first, so its bit count is known before the count
  // field is written.
  BitWriter point(w.version());
  point.bd3(at).bt(0).be({0, 0, 1}).bd(0);
  const std::vector<std::uint8_t> bytes = point.data_bytes();
  const auto bits = static_cast<std::uint64_t>(point.bit_position());
  w.bl(27).bl(static_cast<std::int32_t>(bits));
  // Bits are copied high bit first; bit 9, for example, is bit 6 of byte 1. This copies an entity
  // exactly even when its bits don't end on a byte boundary.
  for (std::uint64_t i = 0; i < bits; ++i) w.b(((bytes[i / 8] >> (7 - i % 8)) & 1) != 0);
}

void write_matrix(BitWriter& w, double translation_x = 0) {
  // Indexes 0, 5, 10 and 15 are the diagonal, so this writes the identity with translation_x in
  // row 0, column 3. Tests read that value back as m[0][3].
  for (int i = 0; i < 16; ++i) w.bd(i == 3 ? translation_x : (i % 5 == 0 ? 1.0 : 0.0));
}

void write_sweep_options(BitWriter& w) {
  // The six doubles are 1 to 6. Tests read the sixth back as align_angle and the fourth as
  // twist_angle, and the second short, 3, as second_option.
  for (int i = 0; i < 6; ++i) w.bd(i + 1);
  w.b(true).bs(2).bs(3).b(true).b(false).b(true).b(false).b(true).bd3({0, 1, 0});
  write_matrix(w), write_matrix(w);
}

ChunkDecodeResult decode_surface(DwgVersion v, std::uint16_t code, const std::function<void(BitWriter&)>& write) {
  EntityCommonValues common;
  BitWriter w(v);
  write_entity_common(w, common);
  write_empty_modeler(w);
  write(w);
  DecodeSetup setup(v);
  setup.add(common.handle, 520, w.finish_record(520), code);
  ChunkDecodeResult r = setup.decode();
  // This check runs inside every call, so each test also expects a clean decode.
  EXPECT_TRUE(r.diagnostics.empty());
  return r;
}

// Deleting the rvalue overload makes surface_of(decode_surface(...)) fail to compile, so callers
// keep each result in a named variable.
const SurfaceClassData& surface_of(const ChunkDecodeResult&& r) = delete;  // the surface lives in the result

const SurfaceClassData& surface_of(const ChunkDecodeResult& r) {
  // Throwing rather than indexing keeps a test from reading past an empty entity list.
  if (r.entities.size() != 1) throw std::runtime_error("no single entity");
  return r.entities[0]->as<Surface>().surface_data;
}

TEST(SurfaceRecord, KindIndexes) {
  // 0xFFFB + 11 wraps to 6 in 16 bits, giving 6 - 6 = 0. 0xFFF5 + 11 wraps to 0, giving 6.
  EXPECT_EQ(surface_kind_index(kSurface), 0);
  EXPECT_EQ(surface_kind_index(kLofted), 3);
  EXPECT_EQ(surface_kind_index(kNurbs), 6);
}

TEST(SurfaceRecord, PlainPlaneAndNurbs) {
  // An AC1018 plane reads no format version, so 6 and 7 are the isolines and the trailing 99 is
  // never read. The format version stays at 1.
  const ChunkDecodeResult plane = decode_surface(DwgVersion::AC1018, kPlane, [](BitWriter& w) { w.bs(6).bs(7).bs(99); });
  const Surface& s = plane.entities[0]->as<Surface>();
  EXPECT_EQ(s.get_type_name(), "SURFACE");
  EXPECT_EQ(s.get_common().layer, "Walls");
  EXPECT_EQ(s.point, (Vector3D{}));
  EXPECT_EQ(s.surface_data.modeler_format_version, 1);
  EXPECT_EQ(s.surface_data.u_isolines, 6);
  EXPECT_EQ(s.surface_data.v_isolines, 7);
  EXPECT_TRUE(std::holds_alternative<PlaneSurfaceData>(s.surface_data.kind));
  const ChunkDecodeResult plain = decode_surface(DwgVersion::AC1032, kSurface, [](BitWriter& w) { w.bs(1).bs(1); });
  EXPECT_TRUE(std::holds_alternative<PlainSurfaceData>(surface_of(plain).kind));

  // Both versions get the same bits. AC1024 stops after the isolines, leaving short_value at 0,
  // while AC1027 goes on to read 5, the flag and four vectors.
  const auto nurbs = [](BitWriter& w) { w.bs(1).bs(1).bs(5).b(true).bd3({1, 2, 3}).bd3({}).bd3({}).bd3({4, 5, 6}); };
  const ChunkDecodeResult nurbs_2010 = decode_surface(DwgVersion::AC1024, kNurbs, nurbs);
  const auto& r2010 = std::get<NurbSurfaceData>(surface_of(nurbs_2010).kind);
  EXPECT_EQ(r2010.short_value, 0);
  EXPECT_EQ(r2010.u_vector_1, (Vector3D{}));
  const ChunkDecodeResult nurbs_2013 = decode_surface(DwgVersion::AC1027, kNurbs, nurbs);
  const auto& r2013 = std::get<NurbSurfaceData>(surface_of(nurbs_2013).kind);
  EXPECT_EQ(r2013.short_value, 5);
  EXPECT_TRUE(r2013.cv_hull_display);
  EXPECT_EQ(r2013.v_vector_2, (Vector3D{4, 5, 6}));
}

TEST(SurfaceRecord, Extruded) {
  // Extruded data have one layout in all streams, and index 2 reads no format version, so the same
  // bits serve AC1015 and AC1024.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    const ChunkDecodeResult r = decode_surface(v, kExtruded, [](BitWriter& w) {
      w.bs(2).bs(3);
      write_sweep_options(w);
      w.bd3({0, 0, 5});
      write_matrix(w, 9);
      write_embedded_point(w, {1, 2, 3});
    });
    const auto& e = std::get<ExtrudedSurfaceData>(surface_of(r).kind);
    EXPECT_EQ(e.sweep_options.align_angle, 6.0);
    EXPECT_EQ(e.sweep_options.second_option, 3);
    EXPECT_EQ(e.sweep_vector, (Vector3D{0, 0, 5}));
    EXPECT_EQ(e.transform.m[0][3], 9.0);
    ASSERT_TRUE(e.profile.has_value());
    EXPECT_EQ(std::get<Point>(e.profile->value).location, (Vector3D{1, 2, 3}));
  }
}

TEST(SurfaceRecord, LoftedByVersion) {
  // R2010: the curves by handle; a zero cross-section handle is dropped.
  const ChunkDecodeResult r2010 = decode_surface(DwgVersion::AC1024, kLofted, [](BitWriter& w) {
    // In an AC1024 lofted record the first short is the format version, 2, followed by the
    // isolines 8 and 9.
    w.bs(2).bs(8).bs(9);
    write_matrix(w);
    w.bl(1).bd(0.1).bd(0.2).bd(0.3).bd(0.4);
    // The flags alternate starting with true, so arc_length_parameterization is set and no_twist
    // is not.
    for (int i = 0; i < 8; ++i) w.b(i % 2 == 0);
    // Two cross-sections and no guides: 0x71 and 0 are the section handles, with the zero dropped,
    // and 0x73 is the path.
    w.bs(2).bs(0).handle(5, 0x71).handle(5, 0).handle(5, 0x73);
  });
  const SurfaceClassData& d2010 = surface_of(r2010);
  EXPECT_EQ(d2010.modeler_format_version, 2);
  const auto& l2010 = std::get<LoftedSurfaceData>(d2010.kind);
  EXPECT_EQ(l2010.class_version, 1);
  EXPECT_EQ(l2010.end_draft_magnitude, 0.4);
  EXPECT_TRUE(l2010.arc_length_parameterization);
  EXPECT_FALSE(l2010.no_twist);
  EXPECT_EQ(l2010.cross_section_handles, (std::vector<Handle>{0x71}));
  EXPECT_TRUE(l2010.guide_handles.empty());
  EXPECT_EQ(l2010.path_handle, std::optional<Handle>(0x73));
  EXPECT_TRUE(l2010.cross_sections.empty());

  // Before R2007: the counts first and embedded curves; the path only with its flag.
  for (const bool has_path : {false, true}) {
    const ChunkDecodeResult old = decode_surface(DwgVersion::AC1015, kLofted, [&](BitWriter& w) {
      w.bs(8).bs(9);
      write_matrix(w);
      // Old layout: two sections, one guide and the path flag, then the draft values.
      w.bs(2).bs(1).b(has_path).bd(0.1).bd(0.2).bd(0.3).bd(0.4);
      for (int i = 0; i < 8; ++i) w.b(true);
      w.bl(3);
      write_embedded_point(w, {1, 0, 0});
      // Of the two sections, the zero-bit one yields nothing, so one section is kept; the next
      // point is the single guide.
      w.bl(27).bl(0);  // no bits: left out
      write_embedded_point(w, {2, 0, 0});
      if (has_path) write_embedded_point(w, {3, 0, 0});
    });
    const SurfaceClassData& d = surface_of(old);
    EXPECT_EQ(d.modeler_format_version, 1);
    EXPECT_EQ(d.u_isolines, 8);
    const auto& l = std::get<LoftedSurfaceData>(d.kind);
    EXPECT_EQ(l.class_version, 3);
    EXPECT_TRUE(l.virtual_guide);
    EXPECT_EQ(l.cross_sections.size(), 1u);
    EXPECT_EQ(l.guides.size(), 1u);
    EXPECT_EQ(l.path.has_value(), has_path);
  }

  // Counts of 32767 in a record that ends there make only what can start inside it.
  const ChunkDecodeResult many = decode_surface(DwgVersion::AC1018, kLofted, [](BitWriter& w) {
    w.bs(1).bs(1);
    write_matrix(w);
    // Counts of 32767 ask for far more entities than the record holds, and the path flag is set as
    // well.
    w.bs(32767).bs(32767).b(true);
    // The one entity claims 100000 bits, past the record's end, so at most one item is made in
    // all.
    w.bl(27).bl(100000);
  });
  const auto& lm = std::get<LoftedSurfaceData>(surface_of(many).kind);
  EXPECT_LE(lm.cross_sections.size() + lm.guides.size(), 1u);
}

TEST(SurfaceRecord, RevolvedAndSwept) {
  const ChunkDecodeResult r2007 = decode_surface(DwgVersion::AC1021, kRevolved, [](BitWriter& w) {
    // AC1021 revolved fields, in order: format version 1, the isolines, class version 2, entity id
    // 77, the axis point and vector, revolve angle 3.0 and start angle 0.5. The matrix and the
    // draft block follow, and the draft block's fourth value is the twist angle.
    w.bs(1).bs(4).bs(4).bl(2).bl(77).bd3({1, 2, 3}).bd3({0, 0, 1}).bd(3.0).bd(0.5);
    write_matrix(w);
    w.bd(0.1).bd(0.2).bd(0.3).bd(0.4).b(true).b(false);
  });
  const auto& rev = std::get<RevolvedSurfaceData>(surface_of(r2007).kind);
  EXPECT_EQ(rev.entity_id, 77);
  EXPECT_EQ(rev.axis_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(rev.start_angle, 0.5);
  EXPECT_EQ(rev.twist_angle, 0.4);
  EXPECT_TRUE(rev.solid);
  // These streams never read an embedded profile.
  EXPECT_FALSE(rev.profile.has_value());

  const ChunkDecodeResult r2004 = decode_surface(DwgVersion::AC1018, kRevolved, [](BitWriter& w) {
    // The older layout opens with the draft block: draft 0.1, solid false, close_to_axis true. The
    // axis and angles follow.
    w.bs(4).bs(4).bd(0.1).bd(0.2).bd(0.3).bd(0.4).b(false).b(true).bd3({1, 2, 3}).bd3({0, 0, 1}).bd(3.0).bd(0.5);
    write_matrix(w);
    write_embedded_point(w, {5, 5, 5});
  });
  const auto& old = std::get<RevolvedSurfaceData>(surface_of(r2004).kind);
  EXPECT_EQ(old.draft_angle, 0.1);
  EXPECT_TRUE(old.close_to_axis);
  EXPECT_EQ(old.revolve_angle, 3.0);
  ASSERT_TRUE(old.profile.has_value());

  const ChunkDecodeResult swept = decode_surface(DwgVersion::AC1024, kSwept, [](BitWriter& w) {
    // AC1024 swept fields: the format version, the isolines and class version 5, then the two
    // embedded entities, with the sweep options last.
    w.bs(1).bs(4).bs(4).bl(5);
    write_embedded_point(w, {1, 0, 0});
    write_embedded_point(w, {2, 0, 0});
    write_sweep_options(w);
  });
  const auto& s = std::get<SweptSurfaceData>(surface_of(swept).kind);
  EXPECT_EQ(s.class_version, 5);
  // This layout never reads the transforms, so the test expects them to stay at identity.
  EXPECT_EQ(s.sweep_entity_transform, Matrix4::identity());
  EXPECT_EQ(s.path_entity_transform, Matrix4::identity());
  ASSERT_TRUE(s.path_entity.has_value());
  EXPECT_EQ(std::get<Point>(s.path_entity->value).location, (Vector3D{2, 0, 0}));
  EXPECT_EQ(s.sweep_options.twist_angle, 4.0);

  const ChunkDecodeResult swept_old = decode_surface(DwgVersion::AC1015, kSwept, [](BitWriter& w) {
    w.bs(4).bs(4);
    write_sweep_options(w);
    // Translations of 7 and 8 tell the two transforms apart.
    write_matrix(w, 7);
    write_matrix(w, 8);
    write_embedded_point(w, {1, 0, 0});
    write_embedded_point(w, {2, 0, 0});
  });
  const auto& so = std::get<SweptSurfaceData>(surface_of(swept_old).kind);
  EXPECT_EQ(so.sweep_entity_transform.m[0][3], 7.0);
  EXPECT_EQ(so.path_entity_transform.m[0][3], 8.0);
  EXPECT_TRUE(so.sweep_entity.has_value());
}

// Cuts the record body at every byte count from 0 to its full size. Each cut must still decode to
// exactly one entity with no diagnostics.
TEST(SurfaceRecord, EveryCutGivesASurface) {
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    EntityCommonValues common;
    BitWriter w(v);
    write_entity_common(w, common);
    write_empty_modeler(w);
    // These are an extruded surface's kind data, matching the kExtruded code passed to add_bytes
    // below.
    w.bs(4).bs(4);
    write_sweep_options(w);
    w.bd3({0, 0, 5});
    write_matrix(w);
    write_embedded_point(w, {1, 2, 3});
    const testing_support::WrittenRecord record = w.finish_record(520);
    for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
      DecodeSetup setup(v);
      setup.add_bytes(common.handle, kExtruded, testing_support::cut_record_section(record, v, cut));
      const ChunkDecodeResult r = setup.decode();
      EXPECT_TRUE(r.diagnostics.empty());
      EXPECT_EQ(r.entities.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace quillmar
