#pragma once
// Test-only writers of the type-specific part of VIEWPORT, IMAGE and WIPEOUT, underlay, LIGHT and
// MESH records, in the form each version stores them. The record header and the common data come
// first (`entity_writer` or `write_entity_common`):
//
//   BitWriter w = entity_writer(DwgVersion::AC1018);
//   write_viewport_body(w, {.render_mode = 9});
//   RecordStreams s = open_entity_record(w.finish_record(34), DwgVersion::AC1018);

#include <cstdint>
#include <optional>
#include <vector>

#include "bit_writer.hpp"
#include "entities/light.hpp"
#include "geometry/vector.hpp"

namespace testing_support {

// The handles a viewport body writes after its frozen layers.
inline constexpr std::uint64_t kViewportClip = 0x61, kViewportR2000Extra = 0x62, kViewportNamedUcs = 0x63,
                               kViewportBaseUcs = 0x64, kViewportBackground = 0x65, kViewportVisualStyle = 0x66,
                               kViewportShadePlot = 0x67, kViewportSun = 0x68;

// Centre (1, 2, 3), width 4 and height 2. From R2000: target (5, 6, 7), direction (0, 0.6, 0.8),
// twist 0.1, view height 120, lens 35, clips 1.5 and -1.5, snap angle 0.2, view centre (8, 9),
// snap base (1, 1), snap spacing (0.5, 0.25), grid spacing (2, 3), circle zoom 900, style sheet
// "monochrome.ctb", UCS at origin and per viewport, UCS (10, 11, 12) with axes (0, 1, 0) and
// (-1, 0, 0), elevation 2.5, ortho type 4; shade-plot mode 2 (R2004+); no default lights,
// lighting type 2, brightness 0.75, contrast 0.25, ambient colour 30 (R2007+). Then the handles:
// the frozen layers, the clip boundary, one more in R2000, the two UCS records and from R2007 the
// four render objects. An R13/R14 body is the window and one handle (its entity header, 0x2D3).
struct ViewportBody {
  std::int32_t frozen_count = 3;
  std::vector<std::uint64_t> frozen = {0x51, 0, 0x53};
  std::uint32_t status = 0x8001;
  std::uint8_t render_mode = 3;
  std::uint16_t grid_major = 7;  // R2007+
};
void write_viewport_body(BitWriter& w, const ViewportBody& body = {});

// An IMAGE or WIPEOUT: class version 1, insertion (17, 1, 0), pixel vectors (0.5, 0, 0) and
// (0, 0.5, 0), size 300 x 168, display flags 0xFF, clipping on, brightness 60, contrast 40, fade
// 10, clip mode on (R2010+). A clip boundary of type 1 is written as its two corners, any other as
// a count (forced or the true one) and the points; then the definition and reactor (0x81A)
// handles.
struct RasterBody {
  std::uint16_t clip_type = 2;
  std::vector<quillmar::Vector2D> clip = {{0, 0}, {100, 0}, {50, 80}};
  std::optional<std::int32_t> clip_count{};
  std::uint64_t definition = 0x80F;
};
void write_raster_body(BitWriter& w, const RasterBody& body = {});

// An underlay: normal (0, 0, 1), insertion (10, 20, 0), rotation 0.5, scale (2, 2, 1), the flags,
// contrast 80, fade 25, the definition handle and the clip points (count forced or true).
struct UnderlayBody {
  std::uint8_t flags = 2;
  std::vector<quillmar::Vector2D> clip = {{0, 0}, {8.5, 0}, {8.5, 11}, {0, 11}};
  std::optional<std::int32_t> clip_count{};
  std::uint64_t definition = 0x90;
};
void write_underlay_body(BitWriter& w, const UnderlayBody& body = {});

// A LIGHT: "Spotlight1", type 3, on, colour index 5, no glyph, intensity 5.4 at (1, 2, 3) aiming
// at (4, 5, 6), attenuation type 2 with limits 1 and 10, cone angles 0.75 and 0.875, shadows of
// type 1, map 256 and softness 1. `announce` is the bit in front of the photometric block,
// written only when given; the block (`sample_light_photometric`) follows when it is set.
void write_light_body(BitWriter& w, std::optional<bool> announce);
quillmar::LightPhotometricData sample_light_photometric();

// A MESH: version 2, blend crease, level 3, then each list with its own count unless one is
// forced; the face list as its flat entries; the overridden count 0x1234 ends it.
struct MeshBody {
  std::vector<quillmar::Vector3D> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<std::int32_t> entries{};
  std::vector<std::array<std::int32_t, 2>> edges{};
  std::vector<double> creases{};
  std::optional<std::int32_t> vertex_count{}, entry_count{}, edge_count{}, crease_count{};
};
inline constexpr std::int32_t kMeshOverriddenCount = 0x1234;
void write_mesh_body(BitWriter& w, const MeshBody& body);

}  // namespace testing_support
