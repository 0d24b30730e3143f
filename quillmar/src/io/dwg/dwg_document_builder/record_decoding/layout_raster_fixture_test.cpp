// The viewports, wipeouts, lights and images of the fixture drawings against the DXF exports of
// the same drawings. An R13 or R14 DXF has no LIGHT: its light is compared with the 2000 DXF of the
// same drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "entities/image.hpp"
#include "entities/light.hpp"
#include "entities/viewport.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/viewport_reader.hpp"
#include "util/ascii.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using testing_support::DxfDocument;
using testing_support::DxfRecord;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

const DxfRecord* dxf_record(const DxfDocument& dxf, Handle handle) {
  for (const DxfRecord* r : dxf.records_with_handles()) {
    if (r->handle() == handle) return r;
  }
  return nullptr;
}

// Equal within 1e-9 (relative above 1), or within `written` when the DXF writes fewer digits.
void expect_close(double actual, std::optional<double> expected, double written = 0) {
  // An ASSERT here returns only from this helper, so the caller's remaining checks still run after
  // a missing value is reported.
  ASSERT_TRUE(expected.has_value());
  // The bound grows with the larger magnitude. Comparing 428.291613 with 428.2916134 allows 1e-9 ×
  // 428.29 ≈ 4.3e-7, so the 4e-7 difference passes, while values below 1 get a flat 1e-9.
  const double scale = std::max({1.0, std::abs(actual), std::abs(*expected)});
  // `written` can only widen the bound. With 5e-7, a value of 0.5 may differ by 5e-7 instead of
  // 1e-9.
  EXPECT_LE(std::abs(actual - *expected), std::max(1e-9 * scale, written));
}

// Compared one component at a time, so a failure names the coordinate that differs, and a missing
// point stops before any component is checked.
void expect_close(const Vector3D& actual, std::optional<Vector3D> expected, double written = 0) {
  ASSERT_TRUE(expected.has_value());
  expect_close(actual.x, expected->x, written);
  expect_close(actual.y, expected->y, written);
  expect_close(actual.z, expected->z, written);
}

void expect_close(const Vector2D& actual, std::optional<Vector2D> expected, double written = 0) {
  ASSERT_TRUE(expected.has_value());
  expect_close(actual.x, expected->x, written);
  expect_close(actual.y, expected->y, written);
}

// The value of the drawing's LIGHTINGUNITS variable, found through the dictionaries that list it.
std::optional<std::string> lighting_units(const Document& d) {
  // Every object is scanned for a dictionary, and then every entry named LIGHTINGUNITS in any
  // letter case. The first entry whose handle resolves to a DictionaryVar gives the answer;
  // entries that point at a missing object or at another kind of object are skipped.
  for (const auto& [handle, object] : d.objects) {
    const auto* dictionary = std::get_if<Dictionary>(&object);
    if (dictionary == nullptr) continue;
    for (const DictionaryEntry& entry : dictionary->entries) {
      if (!equals_ascii_ignoring_case(entry.name, "LIGHTINGUNITS")) continue;
      const auto it = d.objects.find(entry.handle);
      if (it == d.objects.end()) continue;
      if (const auto* variable = std::get_if<DictionaryVar>(&it->second)) return variable->value;
    }
  }
  // Null when no dictionary lists the variable, which the light check counts as a failure because
  // it expects "0".
  return std::nullopt;
}

template <class T>
const T& entity_at(const Document& d, Handle handle) {
  // A throw is used instead of an ASSERT so that a reference can be returned; gtest reports the
  // exception as a failure of the running test, with the handle in hex.
  const Entity* e = d.find_entity(handle);
  if (e == nullptr) throw std::runtime_error("no entity " + format_hex(handle));
  return e->as<T>();
}

// The window of a viewport and, from R2000, its status word and view.
void expect_viewport(const Viewport& vp, const DxfRecord& r, DwgVersion v, double written = 0) {
  expect_close(vp.center, r.point(10), written);
  expect_close(vp.width, r.real(40), written);
  expect_close(vp.height, r.real(41), written);
  // AC1015 is R2000. Only these records carry the status word in code 90 and the view fields.
  if (v >= DwgVersion::AC1015) {
    // The raw word from code 90 is split by the same helper the viewport reader uses, so the
    // per-bit flags are compared. A missing code 90 counts as 0.
    EXPECT_EQ(vp.status_flags, split_viewport_status_flags(static_cast<std::uint32_t>(r.integer(90).value_or(0))));
    expect_close(vp.view_center, r.point(12), written);
    expect_close(vp.view_height, r.real(45), written);
    expect_close(vp.lens_length, r.real(42), written);
    EXPECT_EQ(vp.circle_zoom, r.integer(72));
  } else {
    // An R13/R14 record holds the window only.
    EXPECT_EQ(vp.status_flags, Viewport{}.status_flags);
  }
}

// Clip vertices as the DXF writes them: the first one once more at the end.
void expect_clip_boundary(const RasterPlacement& raster, const DxfRecord& r) {
  // Codes 14 and 24 repeat once per written vertex, x and y in separate lists that pair up by
  // position.
  const auto xs = r.find_all(14);
  const auto ys = r.find_all(24);
  ASSERT_EQ(xs.size(), ys.size());
  // Code 91 counts the written vertices, the closing repeat included, so the 12-vertex wipeout
  // lists 13 pairs.
  ASSERT_EQ(static_cast<std::int64_t>(xs.size()), r.integer(91));
  ASSERT_EQ(raster.clip_boundary.size() + 1, xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // The index wraps, so the closing DXF pair is compared with vertex 0. With 4 stored vertices,
    // i = 4 reads clip_boundary[0].
    const Vector2D& p = raster.clip_boundary[i % raster.clip_boundary.size()];
    // A missing real becomes NaN, which fails every closeness check.
    expect_close(p, Vector2D{xs[i]->real().value_or(NAN), ys[i]->real().value_or(NAN)});
  }
}

// Both wipeouts and images are passed here as their RasterPlacement part, so one check covers
// both.
void expect_raster(const RasterPlacement& raster, const DxfRecord& r) {
  expect_close(raster.insertion_point, r.point(10));
  expect_close(raster.u_vector, r.point(11));
  expect_close(raster.v_vector, r.point(12));
  expect_close(raster.size, r.point2(13));
  EXPECT_EQ(raster.display_flags, r.integer(70));
  // Only a code 280 equal to 1 means clipping is on; any other value or no code at all means off.
  EXPECT_EQ(raster.clipping_enabled, r.integer(280) == 1);
  EXPECT_EQ(raster.brightness, r.integer(281));
  EXPECT_EQ(raster.contrast, r.integer(282));
  EXPECT_EQ(raster.fade, r.integer(283));
  EXPECT_EQ(raster.clip_boundary_type, r.integer(71));
  // An absent code 290 counts as false.
  EXPECT_EQ(raster.clip_mode, r.integer(290).value_or(0) != 0);
  expect_clip_boundary(raster, r);
}

TEST(LayoutRasterFixtures, ExampleDrawingsAgainstTheirDxf) {
  REQUIRE_FIXTURES(root);
  const std::filesystem::path versions = root / "dwg" / "versions";
  // Read once, before the loop, because the R13 and R14 drawings take their missing viewport and
  // light records from it.
  const auto dxf_2000 = DxfDocument::read_file(versions / "example_2000.dxf");
  ASSERT_TRUE(dxf_2000.has_value());
  std::size_t drawings = 0;
  for (const char* name : {"example_r13", "example_r14", "example_2000", "example_2004", "example_2007",
                           "example_2010", "example_2013", "example_2018"}) {
    // Every failure below is tagged with the drawing name.
    SCOPED_TRACE(name);
    const auto built = testing_support::build_drawing(versions / (std::string(name) + ".dwg"));
    const auto dxf = DxfDocument::read_file(versions / (std::string(name) + ".dxf"));
    ASSERT_TRUE(built && dxf);
    const Document& d = built->document;
    // Counted once per drawing, after both its DWG and its DXF have loaded.
    ++drawings;

    for (const Handle h : {0x84, 0x88}) {
      SCOPED_TRACE(format_hex(h));
      const Viewport& vp = entity_at<Viewport>(d, h);
      // The R13 DXF leaves out the viewport of the first layout.
      const DxfRecord* r = dxf_record(*dxf, h);
      // Only R13 and R14 may fall back to the 2000 record; a record missing from a later DXF fails
      // the assertion.
      if (r == nullptr && d.version <= DwgVersion::AC1014) r = dxf_record(*dxf_2000, h);
      ASSERT_NE(r, nullptr);
      expect_viewport(vp, *r, d.version);
      // Fixed sizes are checked as well, so a DXF misread in the same way as the DWG still fails.
      EXPECT_NEAR(vp.width, 428.291613, 1e-6);
      EXPECT_NEAR(vp.height, 228.422194, 1e-6);
      if (d.version >= DwgVersion::AC1015) {
        // Both the raw word and the two flags it must yield are pinned.
        EXPECT_EQ(r->integer(90), 0x8020);
        EXPECT_TRUE(vp.status_flags[0] && vp.status_flags[6]);
      }
    }

    // Vertex counts are of stored vertices, without the closing repeat the DXF adds.
    for (const auto& [h, vertices] : {std::pair<Handle, std::size_t>{0x258, 12}, {0x75A, 4}}) {
      SCOPED_TRACE(format_hex(h));
      const Wipeout& wipeout = entity_at<Wipeout>(d, h);
      const DxfRecord* r = dxf_record(*dxf, h);
      ASSERT_NE(r, nullptr);
      expect_raster(wipeout, *r);
      EXPECT_EQ(wipeout.clip_boundary.size(), vertices);
      EXPECT_EQ(wipeout.clip_boundary_type, 2);
      EXPECT_EQ(wipeout.display_flags, 7);
      EXPECT_EQ(wipeout.size, (Vector2D{1, 1}));
      // A wipeout has no image definition, unlike the images of the last test.
      EXPECT_FALSE(wipeout.image_def_handle.has_value());
    }

    const Light& light = entity_at<Light>(d, 0x75E);
    const DxfRecord* own = dxf_record(*dxf, 0x75E);
    // The R13 and R14 DXFs must lack the light and every later one must hold it, so a light
    // appearing in an old DXF also fails.
    EXPECT_EQ(own == nullptr, d.version <= DwgVersion::AC1014);
    const DxfRecord* r = own != nullptr ? own : dxf_record(*dxf_2000, 0x75E);
    ASSERT_NE(r, nullptr);
    // The layer is checked only against the drawing's own record; the fields below may come from
    // the 2000 record.
    if (own != nullptr) {
      EXPECT_EQ(light.get_common().layer, r->text(8));
    }
    EXPECT_EQ(light.class_version, r->integer(90));
    EXPECT_EQ(light.name, "Spotlight1");
    EXPECT_EQ(light.name, r->text(1));
    EXPECT_EQ(light.light_type, 3);
    EXPECT_EQ(light.light_type, r->integer(70));
    EXPECT_EQ(light.status, r->integer(290) == 1);
    // Colour index 5: the DXF of 2000 writes it as the colour value 0xC3000005, later ones as 63.
    const std::int64_t colour_index =
        r->find(90, 1) != nullptr ? r->find(90, 1)->integer().value_or(0) & 0xFF : r->integer(63).value_or(0);
    EXPECT_EQ(light.color, Color::index(static_cast<std::uint8_t>(colour_index)));
    EXPECT_EQ(light.color, Color::index(5));
    EXPECT_EQ(light.plot_glyph, r->integer(291) == 1);
    // Checked exactly against the literal and within tolerance against the DXF.
    EXPECT_EQ(light.intensity, 5.4);
    expect_close(light.intensity, r->real(40));
    expect_close(light.position, r->point(10));
    expect_close(light.target, r->point(11));
    EXPECT_EQ(light.attenuation_type, r->integer(72));
    EXPECT_EQ(light.use_attenuation_limits, r->integer(292) == 1);
    EXPECT_EQ(light.attenuation_start_limit, 1.0);
    EXPECT_EQ(light.attenuation_end_limit, 10.0);
    // The DXF writes these angles in degrees; a value of 45 in code 50 would be compared as
    // 0.785398 radians.
    expect_close(light.hotspot_angle, r->real(50).value_or(0) * kDegree);
    expect_close(light.falloff_angle, r->real(51).value_or(0) * kDegree);
    EXPECT_EQ(light.cast_shadows, r->integer(293) == 1);
    EXPECT_EQ(light.shadow_type, r->integer(73));
    EXPECT_EQ(light.shadow_map_size, 256);
    EXPECT_EQ(light.shadow_map_size, r->integer(91));
    EXPECT_EQ(light.shadow_map_softness, 1);
    EXPECT_EQ(light.shadow_map_softness, r->integer(280));
    // LIGHTINGUNITS is "0": no photometric block.
    EXPECT_EQ(lighting_units(d), "0");
    EXPECT_FALSE(light.photometric_units);
    EXPECT_FALSE(light.photometric.has_value());
  }
  EXPECT_EQ(drawings, 8u);
}

TEST(LayoutRasterFixtures, LayoutViewportsOfAPolylineDrawing) {
  REQUIRE_FIXTURES(root);
  const std::filesystem::path dwg = root / "dwg" / "entities" / "2000" / "PolyLine2D.dwg";
  const auto built = testing_support::build_drawing(dwg);
  // The optional path from dxf_beside is dereferenced directly, so a DWG without a DXF beside it
  // is not handled here.
  const auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
  ASSERT_TRUE(built && dxf);
  // Owners go into a set, so two viewports with the same owner make its size smaller than the
  // viewport count.
  std::set<Handle> owners;
  std::size_t viewports = 0;
  std::size_t with_status = 0;
  for (const SharedEntity& e : built->document.entities) {
    // get_if returns null for every other kind of entity, which is skipped.
    const Viewport* vp = e->get_if<Viewport>();
    if (vp == nullptr) continue;
    SCOPED_TRACE(format_hex(vp->get_handle()));
    const DxfRecord* r = dxf_record(*dxf, vp->get_handle());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, "VIEWPORT");
    // This DXF writes six decimals.
    expect_viewport(*vp, *r, DwgVersion::AC1015, 5e-7);
    // Bits above 15 of the status word are not kept.
    if (r->integer(90) == 0x88070) {
      ++with_status;
      std::vector<int> set;
      // Positions are listed 1-based, so index 0 appears as 1.
      for (std::size_t i = 0; i < vp->status_flags.size(); ++i) {
        if (vp->status_flags[i]) set.push_back(static_cast<int>(i + 1));
      }
      EXPECT_EQ(set, (std::vector<int>{1, 6, 7, 8}));
    }
    owners.insert(vp->get_common().owner_handle);
    ++viewports;
  }
  // One viewport in each of the seven layouts (A0 to A4, Layout1, Layout2).
  EXPECT_EQ(viewports, 7u);
  EXPECT_EQ(owners.size(), 7u);
  // Every one of the seven viewports must carry the status word 0x88070.
  EXPECT_EQ(with_status, 7u);
}

TEST(LayoutRasterFixtures, ImagesOfTheLeaderDrawingsOfEveryYear) {
  REQUIRE_FIXTURES(root);
  // Each pair is an image handle and its stored clip vertex count.
  const std::vector<std::pair<Handle, std::size_t>> images = {{0x81B, 5}, {0x82A, 5}, {0x82E, 4}, {0x830, 6}, {0x836, 3}};
  // Holds the images of the first year read, 2000, which every later year is compared with.
  std::optional<std::vector<Image>> first;
  // The years agree within rounding: their vectors differ in the last bits.
  const auto expect_same = [](const Image& a, const Image& b) {
    expect_close(a.insertion_point, b.insertion_point);
    expect_close(a.u_vector, b.u_vector);
    expect_close(a.v_vector, b.v_vector);
    EXPECT_EQ(a.size, b.size);
    ASSERT_EQ(a.clip_boundary.size(), b.clip_boundary.size());
    for (std::size_t i = 0; i < a.clip_boundary.size(); ++i) expect_close(a.clip_boundary[i], b.clip_boundary[i]);
    EXPECT_EQ(a.display_flags, b.display_flags);
    // Handles must match exactly from year to year, unlike the vectors.
    EXPECT_EQ(a.image_def_handle, b.image_def_handle);
    EXPECT_EQ(a.image_def_reactor_handle, b.image_def_reactor_handle);
    EXPECT_EQ(a.get_common().reactors, b.get_common().reactors);
  };
  for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    const std::filesystem::path dwg = root / "dwg" / "entities" / year / "Leader.dwg";
    SCOPED_TRACE(dwg.string());
    const auto built = testing_support::build_drawing(dwg);
    const auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(dwg));
    ASSERT_TRUE(built && dxf);
    std::vector<Image> found;
    for (const auto& [h, vertices] : images) {
      SCOPED_TRACE(format_hex(h));
      const Image& image = entity_at<Image>(built->document, h);
      const DxfRecord* r = dxf_record(*dxf, h);
      ASSERT_NE(r, nullptr);
      expect_raster(image, *r);
      EXPECT_EQ(image.size, (Vector2D{300, 168}));
      EXPECT_EQ(image.clip_boundary_type, 2);
      EXPECT_EQ(image.clip_boundary.size(), vertices);
      EXPECT_FALSE(image.clip_mode);
      // Every image points at the same definition, 0x80F.
      EXPECT_EQ(image.image_def_handle, std::optional<Handle>(0x80F));
      EXPECT_EQ(image.image_def_handle, r->hex(340));
      // The path comes from the image definition once the drawing is read.
      const DxfRecord* definition = dxf_record(*dxf, 0x80F);
      ASSERT_NE(definition, nullptr);
      // value_or("?") makes a definition without a path fail, since a path read from the drawing
      // is never expected to be "?".
      EXPECT_EQ(image.file_path, definition->text(1).value_or("?"));
      EXPECT_FALSE(image.file_path.empty());
      EXPECT_EQ(image.image_def_reactor_handle, r->hex(360));
      // The only reactor must be the owner written under code 330; a missing code gives handle 0,
      // which fails.
      EXPECT_EQ(image.get_common().reactors, (std::vector<Handle>{r->hex(330).value_or(0)}));
      found.push_back(image);
    }
    // The first year only records its images; later years are compared with it.
    if (!first) {
      first = found;
      continue;
    }
    // Each year's images follow the order of `images`, so equal positions hold the same handle.
    for (std::size_t i = 0; i < found.size(); ++i) expect_same(found[i], (*first)[i]);
  }
}

}  // namespace
}  // namespace quillmar
