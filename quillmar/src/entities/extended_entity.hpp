#pragma once
// The entity that holds the rarer class-based records for which the data model has no entity
// type of its own. Whatever it holds, its type name is "EXTENDED_ENTITY".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "document/reference_kind.hpp"
#include "entities/binary_chunks.hpp"
#include "entities/entity.hpp"
#include "entities/mtext.hpp"
#include "entities/ole2frame.hpp"
#include "entities/registered_class.hpp"
#include "objects/eval_graph_node.hpp"

namespace quillmar {

// Handle references kept with their kinds, as the handle stream holds them.
using ReferenceList = std::vector<std::pair<Handle, ReferenceKind>>;

struct Camera {
  Handle view_handle = 0;
};

struct SectionObject {
  std::int32_t state = 0;
  std::int32_t flags = 0;
  std::string name;
  Vector3D vertical_direction;
  double top_height = 0.0;
  double bottom_height = 0.0;
  std::uint16_t indicator_transparency = 0;
  Color indicator_color;
  std::vector<Vector3D> vertices;
  std::vector<Vector3D> back_line_vertices;
  Handle geometry_settings_handle = 0;
};

struct ArcAlignedText {
  double text_size = 0.0;
  double x_scale = 0.0;
  double char_spacing = 0.0;
  std::string style;
  std::string font_name;
  std::string big_font_name;
  std::string text;
  double offset_from_arc = 0.0;
  double right_offset = 0.0;
  double left_offset = 0.0;
  Vector3D center;
  double radius = 0.0;
  double start_angle = 0.0;
  double end_angle = 0.0;
  Vector3D normal;
  std::int32_t color_value = 0;
  // The eleven 16-bit settings: the 1st, 2nd, 7th, 10th and 11th as numbers, the 3rd to 6th,
  // 8th and 9th as flags (set when not zero), each group in record order.
  std::array<std::int16_t, 5> settings{};
  std::array<bool, 6> setting_flags{};
  Handle arc_handle = 0;
};

struct RText {
  std::string style_name;  // the name of the text style `style_handle` names, else "Standard"
  std::string contents;
  Vector3D insertion_point;
  Vector3D normal;
  double rotation = 0.0;
  double height = 0.0;
  Handle style_handle = 0;
  std::int16_t flags = 0;
};

struct GeoPositionMarker {
  std::int32_t marker_type = 0;
  Vector3D position;
  double radius = 0.0;
  std::string notes;
  double landing_gap = 0.0;
  bool flag = false;
  std::uint8_t alignment_code = 0;
  bool has_mtext = false;
  // A text of its own (default common data); it does not move with the marker.
  std::optional<MText> mtext;
};

struct CoordinationModel {
  std::int16_t flags = 0;
  Handle definition_handle = 0;
  std::array<double, 16> matrix{};
  double extra_value = 0.0;
};

struct PointCloudClip {
  bool flag = false;
  std::int16_t kind = 0;
  std::vector<Vector2D> points;
  double value_1 = 0.0;  // kind 1 only
  double value_2 = 0.0;
};

struct PointCloud {
  std::uint16_t version = 0;
  Vector3D origin;
  std::string name;
  std::vector<std::string> source_files;
  // With a source file the record ends there: everything below keeps its default.
  Vector3D extents_min;
  Vector3D extents_max;
  std::uint64_t point_count = 0;
  std::string ucs_name;
  Vector3D ucs_origin;
  Vector3D ucs_x_axis{1.0, 0.0, 0.0};
  Vector3D ucs_y_axis{0.0, 1.0, 0.0};
  Vector3D ucs_z_axis{0.0, 0.0, 1.0};
  // AC1027 and later.
  Handle first_handle = 0;
  Handle second_handle = 0;
  bool flag_1 = false;
  std::uint16_t short_value = 0;
  std::array<double, 4> values{};
  bool flag_2 = false;
  std::vector<PointCloudClip> clip_records;
};

struct PointCloudExClip {
  std::int16_t kind = 0;
  bool flag_1 = false;
  bool flag_2 = false;
  std::array<double, 9> values{};
  std::vector<Vector3D> points;
};

struct PointCloudEx {
  std::uint16_t version = 0;
  Vector3D extents_min;
  Vector3D extents_max;
  Vector3D ucs_origin;
  Vector3D ucs_x_axis{1.0, 0.0, 0.0};
  Vector3D ucs_y_axis{0.0, 1.0, 0.0};
  Vector3D ucs_z_axis{0.0, 0.0, 1.0};
  bool flag_1 = false;
  Handle first_handle = 0;
  Handle second_handle = 0;
  std::string name;
  bool flag_2 = false;
  bool flag_3 = false;
  std::vector<PointCloudExClip> clip_records;
  std::int32_t long_1 = 0;
  std::int32_t long_2 = 0;
  std::uint16_t short_1 = 0;
  std::string text_1;
  std::string text_2;
  std::string text_3;
  double real_1 = 0.0;
  double real_2 = 0.0;
  std::int32_t long_3 = 0;
  std::int32_t long_4 = 0;
  std::uint16_t short_2 = 0;
  std::uint16_t short_3 = 0;
  bool flag_4 = false;
  bool flag_5 = false;
  bool flag_6 = false;
};

// An ACAD_PROXY_ENTITY kept as stored: its data, string and graphics bits and its references.
struct ProxyEntity {
  std::string class_text;  // R2004 and later; empty before
  BinaryChunks graphics;
  BinaryChunks data;
  BinaryChunks string_data;
  ReferenceList handles;
  std::uint32_t type_code = 498;
  std::uint32_t class_id = 0;
  // R2018 records give both words; before, the low and the high 16 bits of one word.
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t version = 0;  // low 16 bits of `major` plus `minor` * 65536
  std::uint8_t flag = 0;      // R2000 and later
};

// Records of the class CAcLayoutPrintConfig.
struct LayoutPrintConfig {
  std::uint16_t value_1 = 0;
  std::uint16_t value_2 = 0;
};

// Records of the class mcsDbObjectFormat, kept raw.
struct ObjectFormat {
  std::optional<std::vector<std::uint8_t>> raw_data;
  std::uint64_t handle_stream_bits = 0;  // AC1024 and later; 0 before
  std::uint8_t version = 0;              // the drawing's DwgVersion code
};

// Class entities without a reader of their own, and proxies carrying the library's own
// registered-class payload.
struct ClassEntity {
  std::string dxf_name;
  std::string class_name;
  std::vector<RegisteredField> values;
  BinaryChunks data;
  ReferenceList handles;
};

// The kinds an extended entity holds, one per record family; dynamic-block grip and parameter
// entities hold the evaluation-graph node of their kind.
using ExtendedEntityData = std::variant<Camera, SectionObject, ArcAlignedText, RText, GeoPositionMarker,
                                        CoordinationModel, PointCloud, PointCloudEx, ProxyEntity, OleFrame,
                                        LayoutPrintConfig, ObjectFormat, EvalGraphNodeData, ClassEntity>;

struct ExtendedEntity : EntityBase<ExtendedEntity, EntityKind::ExtendedEntity> {
  static constexpr std::string_view type_name = "EXTENDED_ENTITY";

  ExtendedEntityData data;

  ExtendedEntity() = default;
  ExtendedEntity(EntityCommon common, ExtendedEntityData value) : data(std::move(value)) {
    get_common_mut() = std::move(common);
  }

  // Section objects, texts, markers and point clouds have a box; every other kind the zero box.
  BoundingBox get_bounding_box() const override;
  // Moves the kinds that carry a position; the others stay.
  void translate(const Vector3D& offset) override;
  // Nothing is rotated or scaled: the entity moves by the image of the origin, whatever the
  // matrix (so the mirror and scale slots move it as their matrix moves the origin).
  void transform(const Matrix4& m) override;
};

}  // namespace quillmar
