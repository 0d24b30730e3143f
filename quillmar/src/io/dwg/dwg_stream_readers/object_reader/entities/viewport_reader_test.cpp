/*
 * Checks the VIEWPORT reader and builder together. Each test writes a record body through the
 * shared writer, reads the values, then builds the entity on the same streams so that the handle
 * stream is taken in order. Cases cover the status split, the fields each version stores,
 * normalised render modes, frozen-layer counts that are zero, negative or huge, and records cut
 * short.
 */
#include "io/dwg/dwg_stream_readers/object_reader/entities/viewport_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "entity_record.hpp"
#include "layout_entity_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::entity_writer;
using testing_support::kAllDwgVersions;
using testing_support::kind_of;
using testing_support::open_entity_record;

using testing_support::ViewportBody;

// These are the handles that the shared writer stores for each slot. Each must land in its own
// field, which shows that the slots are read in order.
constexpr Handle kClip = testing_support::kViewportClip, kNamedUcs = testing_support::kViewportNamedUcs,
                 kBaseUcs = testing_support::kViewportBaseUcs, kBackground = testing_support::kViewportBackground,
                 kVisualStyle = testing_support::kViewportVisualStyle, kShadePlot = testing_support::kViewportShadePlot,
                 kSun = testing_support::kViewportSun;

BitWriter write_viewport(DwgVersion v, const ViewportBody& body) {
  BitWriter w = entity_writer(v);
  testing_support::write_viewport_body(w, body);
  return w;
}

// Builds on the same streams as the read, so the builder starts with the handle stream untouched.
Viewport read_and_build(const BitWriter& w, DwgVersion v) {
  RecordStreams s = open_entity_record(w.finish_record(34), v);
  ViewportRecord record = read_viewport(s, kind_of(v));
  return build_viewport(std::move(record), EntityCommon{}, s, kind_of(v));
}

// Positions are 1-based: flags_at({1, 2}) sets flags[0] and flags[1], which come from bit 15 and
// bit 0.
ViewportStatusFlags flags_at(std::initializer_list<int> positions) {
  ViewportStatusFlags flags{};
  for (const int p : positions) flags[static_cast<std::size_t>(p - 1)] = true;
  return flags;
}

TEST(ViewportReaderTest, StatusWordSplit) {
  struct Case {
    std::uint32_t status;
    ViewportStatusFlags flags;
  };
  // 0x88070 holds bits 19, 15, 6, 5 and 4. Bit 19 is dropped, bit 15 gives position 1, and bits 4
  // to 6 give positions 6 to 8.
  const Case cases[] = {
      {0x8001, flags_at({1, 2})},   {0x0002, flags_at({3})},          {0x8020, flags_at({1, 7})},
      {0x88070, flags_at({1, 6, 7, 8})}, {0x10000, flags_at({})},      {0xFFFFFFFF, flags_at({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(split_viewport_status_flags(c.status), c.flags);
  }
}

TEST(ViewportReaderTest, RecordsOfEveryVersion) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // A default body, so the values checked below are the writer's defaults.
    const Viewport vp = read_and_build(write_viewport(v, {}), v);
    EXPECT_EQ(vp.center, (Vector3D{1, 2, 3}));
    EXPECT_EQ(vp.width, 4.0);
    EXPECT_EQ(vp.height, 2.0);
    if (v <= DwgVersion::AC1014) {
      // Nothing but the window: every other value, the flags and the handles keep their defaults.
      Viewport expected;
      expected.center = vp.center;
      expected.width = 4;
      expected.height = 2;
      EXPECT_EQ(vp.status_flags, expected.status_flags);
      EXPECT_EQ(vp.view_height, expected.view_height);
      EXPECT_EQ(vp.snap_spacing, expected.snap_spacing);
      EXPECT_EQ(vp.clip_boundary_handle, 0u);
      EXPECT_TRUE(vp.frozen_layer_handles.empty());
      continue;
    }
    const bool r2004 = v >= DwgVersion::AC1018;
    const bool r2007 = v >= DwgVersion::AC1021;
    EXPECT_EQ(vp.view_target, (Vector3D{5, 6, 7}));
    EXPECT_EQ(vp.view_direction, (Vector3D{0, 0.6, 0.8}));
    EXPECT_EQ(vp.twist_angle, 0.1);
    EXPECT_EQ(vp.view_height, 120.0);
    EXPECT_EQ(vp.lens_length, 35.0);
    EXPECT_EQ(vp.front_clip_z, 1.5);
    EXPECT_EQ(vp.back_clip_z, -1.5);
    EXPECT_EQ(vp.snap_angle, 0.2);
    EXPECT_EQ(vp.view_center, (Vector3D{8, 9, 0}));
    EXPECT_EQ(vp.snap_base, (Vector3D{1, 1, 0}));
    EXPECT_EQ(vp.snap_spacing, (Vector3D{0.5, 0.25, 0}));
    EXPECT_EQ(vp.grid_spacing, (Vector3D{2, 3, 0}));
    EXPECT_EQ(vp.circle_zoom, 900);
    EXPECT_EQ(vp.style_sheet, "monochrome.ctb");
    EXPECT_EQ(vp.status_flags, flags_at({1, 2}));
    EXPECT_EQ(vp.render_mode, 3);
    EXPECT_TRUE(vp.ucs_at_origin);
    EXPECT_TRUE(vp.ucs_per_viewport);
    EXPECT_EQ(vp.ucs_origin, (Vector3D{10, 11, 12}));
    EXPECT_EQ(vp.ucs_x_axis, (Vector3D{0, 1, 0}));
    EXPECT_EQ(vp.ucs_y_axis, (Vector3D{-1, 0, 0}));
    EXPECT_EQ(vp.ucs_elevation, 2.5);
    EXPECT_EQ(vp.ucs_ortho_type, 4);
    // R2004 stores the shade-plot mode; the grid major and the lighting come with R2007.
    EXPECT_EQ(vp.shade_plot_mode, r2004 ? 2 : 0);
    // Before R2007 these fields keep a new viewport's values: grid major 5, default lights on,
    // lighting type 1, brightness and contrast 0, and a by-block ambient colour.
    EXPECT_EQ(vp.grid_major, r2007 ? 7 : 5);
    EXPECT_EQ(vp.use_default_lights, !r2007);
    EXPECT_EQ(vp.default_lighting_type, r2007 ? 2 : 1);
    EXPECT_EQ(vp.brightness, r2007 ? 0.75 : 0.0);
    EXPECT_EQ(vp.contrast, r2007 ? 0.25 : 0.0);
    EXPECT_EQ(vp.ambient_light_color, r2007 ? Color::index(30) : Color::by_block());
    // The zero frozen-layer handle is left out; R2000 drops one handle after the clip boundary,
    // R2007 reads the visual style before the shade plot.
    EXPECT_EQ(vp.frozen_layer_handles, (std::vector<Handle>{0x51, 0x53}));
    // Each slot holds its own handle, which shows that the AC15 extra handle and the frozen list
    // took exactly their share of the stream.
    EXPECT_EQ(vp.clip_boundary_handle, kClip);
    EXPECT_EQ(vp.named_ucs_handle, kNamedUcs);
    EXPECT_EQ(vp.base_ucs_handle, kBaseUcs);
    // Earlier versions read none of these four handles, so the fields stay 0.
    EXPECT_EQ(vp.background_handle, r2007 ? kBackground : 0);
    EXPECT_EQ(vp.visual_style_handle, r2007 ? kVisualStyle : 0);
    EXPECT_EQ(vp.shade_plot_handle, r2007 ? kShadePlot : 0);
    EXPECT_EQ(vp.sun_handle, r2007 ? kSun : 0);
  }
}

TEST(ViewportReaderTest, StoredValuesThatAreNormalised) {
  struct Case {
    std::string name;
    ViewportBody input;
    std::uint8_t render_mode;
    ViewportStatusFlags flags;
    std::vector<Handle> frozen;
  };
  // Each case changes one field of the default body, whose render mode is 3 and whose status word
  // gives positions 1 and 2. Bit 1 alone gives position 3.
  const Case cases[] = {
      {"render mode 6 is kept", {.render_mode = 6}, 6, flags_at({1, 2}), {0x51, 0x53}},
      {"render mode 9 becomes 0", {.render_mode = 9}, 0, flags_at({1, 2}), {0x51, 0x53}},
      {"bits above 15 are dropped", {.status = 0x88070}, 3, flags_at({1, 6, 7, 8}), {0x51, 0x53}},
      {"only bit 1", {.status = 0x2}, 3, flags_at({3}), {0x51, 0x53}},
      {"all frozen handles zero", {.frozen_count = 2, .frozen = {0, 0}}, 3, flags_at({1, 2}), {}},
      {"a negative count reads none", {.frozen_count = -2, .frozen = {}}, 3, flags_at({1, 2}), {}},
  };
  // AC1015 brings the dropped handle, AC1018 the shade-plot mode, and AC1032 the R2007 handles.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      const Viewport vp = read_and_build(write_viewport(v, c.input), v);
      EXPECT_EQ(vp.render_mode, c.render_mode);
      EXPECT_EQ(vp.status_flags, c.flags);
      EXPECT_EQ(vp.frozen_layer_handles, c.frozen);
      // Checking a later handle shows that the frozen list took exactly its count in every case,
      // with -2 reading no handle at all.
      EXPECT_EQ(vp.named_ucs_handle, kNamedUcs);
    }
  }
}

// A frozen-layer count of 2^31 - 1 in a short record reads the handles the stream holds and stops.
TEST(ViewportReaderTest, HugeFrozenLayerCountStopsAtTheEndOfTheHandles) {
  // Covers one version with the dropped handle and one with the R2007 handles.
  for (const DwgVersion v : {DwgVersion::AC1015, DwgVersion::AC1024}) {
    SCOPED_TRACE(version_name(v));
    // Only two real handles follow a count of 2^31 - 1.
    const BitWriter w = write_viewport(v, {.frozen_count = 0x7FFFFFFF, .frozen = {0x51, 0x52}});
    const auto started = std::chrono::steady_clock::now();
    const Viewport vp = read_and_build(w, v);
    // The one-second bound shows that reading stops at the stream's end instead of running through
    // the whole count.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // Every handle of the stream is taken as a frozen layer; the later ones read as zero.
    EXPECT_LE(vp.frozen_layer_handles.size(), 10u);
    EXPECT_EQ(vp.frozen_layer_handles.front(), 0x51u);
    // For AC1024 the sun slot comes after the stream is used up, reads 0 and keeps its default.
    // AC1015 never reads that slot.
    EXPECT_EQ(vp.sun_handle, 0u);
  }
}

TEST(ViewportReaderTest, TruncatedRecordsReadAsZeros) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // Each cut of the default record is read and built, and at most the three frozen handles it
    // writes can appear.
    testing_support::for_each_cut(write_viewport(v, {}).finish_record(34), v, [&](RecordStreams& s, std::size_t cut) {
      ViewportRecord record = read_viewport(s, kind_of(v));
      const Viewport vp = build_viewport(std::move(record), EntityCommon{}, s, kind_of(v));
      EXPECT_LE(vp.frozen_layer_handles.size(), 3u);
      if (cut == 0) {
        // With nothing left to read, the window comes out as zeros in every version.
        EXPECT_EQ(vp.width, 0.0);
        EXPECT_EQ(vp.center, (Vector3D{}));
      }
    });
  }
}

}  // namespace
}  // namespace quillmar
