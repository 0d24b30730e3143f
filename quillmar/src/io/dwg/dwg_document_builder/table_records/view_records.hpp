/*
 * Declares the decoded VIEW, UCS and VPORT table records and their readers. ViewCamera,
 * ViewModeBits, ViewLighting and UcsBlock are shared parts embedded in ViewRecord and VPortRecord,
 * which the readers fill in stream order. UcsRecord holds its axes directly and keeps its ortho
 * group optional. A field read only for newer reader kinds keeps the default given here when the
 * record is older, so these defaults are part of what a reader returns.
 */
#pragma once
// The view-related table records: VIEW (type 61), UCS (type 63) and VPORT (type 65).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_document_builder/table_records/table_record_reading.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// Filled field by field in declaration order by the camera helper of the readers.
struct ViewCamera {
  double height = 0.0;
  double width = 0.0;  // VPORT: the aspect ratio times the height
  Vector2D center;
  Vector3D target;
  Vector3D direction;
  double twist = 0.0;
  double lens_length = 0.0;
  double front_clip = 0.0;
  double back_clip = 0.0;
};

// Before R2007 a record holds none of these; the values then are the defaults below.
struct ViewLighting {
  bool use_default_lights = true;
  std::uint8_t default_lighting_type = 1;
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient_color = Color::index(250);
};

// With no UCS data read, the defaults give origin zero, X along (1, 0, 0) and Y along (0, 1, 0).
struct UcsBlock {
  Vector3D origin;
  Vector3D x_axis{1.0, 0.0, 0.0};
  Vector3D y_axis{0.0, 1.0, 0.0};
  double elevation = 0.0;
  std::uint16_t ortho_view_type = 0;
};

// The four view-mode bits (values 1, 2, 4, 8) in that order.
using ViewModeBits = std::array<bool, 4>;

struct ViewRecord {
  Handle handle = 0;
  std::string name;
  TableEntryXrefFlags xref_flags;
  ViewCamera camera;
  ViewModeBits view_mode{};
  std::optional<std::uint8_t> render_mode;  // R2000+
  ViewLighting lighting;
  bool pspace = false;
  // Decides whether ucs and the base and named UCS handles were read at all; always false before
  // R2000.
  bool associated_ucs = false;
  UcsBlock ucs;
  bool camera_plottable = false;
  Handle xref_block_handle = 0;
  // Each handle of a block the record's version does not hold stays 0.
  Handle background_handle = 0;
  Handle visual_style_handle = 0;
  Handle sun_handle = 0;
  Handle base_ucs_handle = 0;
  Handle named_ucs_handle = 0;
  Handle live_section_handle = 0;
};

struct UcsOrthoGroup {
  double elevation = 0.0;
  std::uint16_t ortho_view_type = 0;
  std::uint16_t ortho_type = 0;
};

struct UcsRecord {
  Handle handle = 0;
  std::string name;
  TableEntryXrefFlags xref_flags;
  Vector3D origin;
  // Unlike UcsBlock, these axes have no defaults here; every reader version reads them.
  Vector3D x_axis;
  Vector3D y_axis;
  std::optional<UcsOrthoGroup> ortho;  // R2000+
  Handle xref_block_handle = 0;
  Handle base_ucs_handle = 0;
  Handle named_ucs_handle = 0;
};

struct VPortRecord {
  Handle handle = 0;
  std::string name;
  bool xref_dependent = false;
  ViewCamera camera;
  ViewModeBits view_mode{};
  std::optional<std::uint8_t> render_mode;  // R2000+
  ViewLighting lighting;
  Vector2D lower_left;
  Vector2D upper_right;
  bool ucs_follow = false;
  std::uint16_t circle_zoom = 0;
  bool fast_zoom = false;
  std::array<bool, 2> ucs_icon{};
  bool grid_on = false;
  Vector2D grid_spacing;
  bool snap_on = false;
  bool snap_style = false;
  std::uint16_t snap_isopair = 0;
  double snap_rotation = 0.0;
  Vector2D snap_base;
  Vector2D snap_spacing;
  bool extra_ucs_bit = false;
  // Stays true for records older than R2000, where this bit is not read.
  bool ucs_per_viewport = true;
  UcsBlock ucs;
  std::uint16_t grid_flags = 2;  // R2007+
  std::uint16_t grid_major = 5;  // R2007+
  Handle xref_block_handle = 0;
  Handle background_handle = 0;
  Handle visual_style_handle = 0;
  Handle sun_handle = 0;
  Handle named_ucs_handle = 0;
  Handle base_ucs_handle = 0;
};

ViewRecord read_view_record(RecordStreams& streams, StreamReaderKind kind);
UcsRecord read_ucs_record(RecordStreams& streams, StreamReaderKind kind);
VPortRecord read_vport_record(RecordStreams& streams, StreamReaderKind kind);

}  // namespace quillmar
