#include "walker.hpp"

#include <cmath>
#include <variant>

#include "conversion_support.hpp"
#include "entities/attributes.hpp"
#include "entities/dimension.hpp"
#include "entity_conversion.hpp"
#include "geometry/ocs.hpp"
#include "style.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using quillmar::BlockRecord;
using quillmar::Document;
using quillmar::Entity;
using quillmar::EntityKind;
using Mat3 = std::array<double, 9>;  // row-major

constexpr const char* kUnresolvedType = "UNRESOLVED";
constexpr const char* kUnresolvedReason = "entity handle does not resolve to an entity";

Mat3 multiply(const Mat3& a, const Mat3& b) {
  Mat3 out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
    }
  }
  return out;
}

Vector3D times(const Mat3& m, const Vector3D& v) {
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
          m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Mat3 to_mat3(const quillmar::Matrix3& m) {
  return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}

bool on_block_path(const InsertContext& context, std::string_view block_name) {
  for (const std::string& name : context.block_path) {
    if (equals_ascii_ci(name, block_name)) return true;
  }
  return false;
}

// The style that a block reference hands down to the content of its block.
InsertContext child_context(const Document& document, const Entity& reference, const InsertContext& parent,
                            std::string_view block_name) {
  const quillmar::EntityCommon& common = reference.get_common();
  InsertContext child;
  const std::string_view layer = resolve_effective_layer(common.layer, parent);
  child.color = inherited_color(document, common.color, layer, parent);
  child.linetype = resolve_effective_linetype(document, common.linetype, layer, parent);
  child.lineweight_mm = inherited_lineweight_mm(document, common.line_weight, layer, parent);
  child.layer = std::string(layer);
  child.block_path = parent.block_path;
  child.block_path.emplace_back(block_name);
  child.block_path_text = parent.block_path_text;
  if (!parent.block_path.empty()) child.block_path_text += '/';
  child.block_path_text += block_name;
  child.insert_scale = parent.insert_scale;
  return child;
}

// A reference to a block already being expanded, or one level too deep, is not expanded.
bool may_expand(ConversionTally& tally, const std::string& entity_type, const std::string& block_name,
                const std::string& id, const InsertContext& context, unsigned depth) {
  if (on_block_path(context, block_name)) {
    tally.failed.record(entity_type, quillmar::format("recursive reference to block {}", block_name), id);
    return false;
  }
  if (depth >= kMaxBlockNesting) {
    tally.failed.record(entity_type, quillmar::format("block nesting deeper than {} levels", kMaxBlockNesting), id);
    return false;
  }
  return true;
}

// Before each expansion: once the budget is spent, the reference is booked as failed.
bool expansion_budget_left(ConversionTally& tally, std::string_view entity_type, std::string_view id) {
  if (tally.expanded_entities < tally.expansion_limit) return true;
  tally.expansion_limit_exceeded = true;
  tally.failed.record(std::string(entity_type),
                      quillmar::format("block expansion limit of {} entities exceeded", tally.expansion_limit), id);
  return false;
}

// Walks the entities of an expanded block under the child context.
void walk_block_content(const Document& document, const BlockRecord& block, const ConvertOptions& options,
                        ConversionTally& tally, FeatureSink& sink, const InsertContext& child, unsigned depth,
                        bool attdefs_are_templates) {
  for (std::size_t i = 0; i < block.entities.size(); ++i) {
    const quillmar::Handle handle = block.entities[i];
    ++tally.expanded_entities;
    const Entity* entity = document.find_entity(handle);
    if (entity == nullptr) {
      tally.failed.record(kUnresolvedType, kUnresolvedReason, child.id_prefix + quillmar::format_hex(handle));
      continue;
    }
    const EntityKind kind = entity->kind();
    if (kind == EntityKind::Block || kind == EntityKind::EndBlk) continue;
    if (kind == EntityKind::AttDef && attdefs_are_templates) {
      tally.skipped.record("ATTDEF", "attribute definition template; values are read from the INSERT",
                           child.id_prefix + quillmar::format_hex(entity->get_common().handle));
      continue;
    }
    walk_entity(document, *entity, i, options, tally, sink, child, depth + 1);
  }
}

void walk_dimension(const Document& document, const quillmar::Dimension& dimension, const std::string& id,
                    const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                    const InsertContext& context, unsigned depth) {
  const std::string entity_type(dimension.get_type_name());
  const quillmar::DimensionBase& base = dimension.base();
  if (!is_usable_normal(base.normal)) return tally.failed.record(entity_type, kBadExtrusionNormal, id);
  if (!is_finite(base.insertion_point)) return tally.failed.record(entity_type, kNonFiniteCoordinates, id);
  const BlockRecord* block = document.block_records.get(base.block_name);
  if (block == nullptr) {
    return tally.skipped.record(
        entity_type,
        quillmar::format("dimension block {} is not in the drawing; the dimension picture lives only there",
                         base.block_name),
        id);
  }
  if (!may_expand(tally, entity_type, base.block_name, id, context, depth)) return;
  if (!expansion_budget_left(tally, entity_type, id)) return;

  InsertContext child = child_context(document, dimension, context, base.block_name);
  child.id_prefix = id + "/";
  // p -> parent(A·(p - B + P))
  const Mat3 ma = multiply(context.transform.linear, to_mat3(quillmar::compute_ocs_basis(base.normal)));
  child.transform.linear = ma;
  child.transform.translation = context.transform.translation + times(ma, base.insertion_point - block->base_point);
  walk_block_content(document, *block, options, tally, sink, child, depth, false);
}

void walk_insert(const Document& document, const quillmar::Insert& insert, const std::string& id,
                 std::uint64_t position, const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                 const InsertContext& context, unsigned depth) {
  const std::string entity_type = "INSERT";
  if (!is_usable_normal(insert.normal)) return tally.failed.record(entity_type, kBadExtrusionNormal, id);

  AttributeMap attributes;
  for (const quillmar::Attrib& a : insert.attributes) attributes.insert_or_assign(a.tag, a.value);

  const BlockRecord* block = document.block_records.get(insert.block_name);
  if (block == nullptr) {
    return tally.failed.record(entity_type, quillmar::format("references missing block definition {}", insert.block_name),
                               id);
  }
  if (!may_expand(tally, entity_type, insert.block_name, id, context, depth)) return;

  InsertContext child = child_context(document, insert, context, insert.block_name);
  const double sx = insert.scale.x, sy = insert.scale.y, sz = insert.scale.z;
  child.insert_scale = context.insert_scale * std::fmax(std::fmax(std::fabs(sx), std::fabs(sy)), std::fabs(sz));

  // p -> parent(A·(I + R·(S·(p - B) + d))): linear M·A·R·S, translation t + M·A·(I + R·d - R·S·B).
  const Mat3 ma = multiply(context.transform.linear, to_mat3(quillmar::compute_ocs_basis(insert.normal)));
  const double c = std::cos(insert.rotation), s = std::sin(insert.rotation);
  const Mat3 r{c, -s, 0, s, c, 0, 0, 0, 1};
  const Mat3 rs = multiply(r, Mat3{sx, 0, 0, 0, sy, 0, 0, 0, sz});
  child.transform.linear = multiply(ma, rs);
  const Vector3D base_offset = insert.insertion_point - times(rs, block->base_point);

  const bool grid = insert.column_count >= 2 || insert.row_count >= 2;
  unsigned columns = insert.column_count < 2 ? 1 : insert.column_count;
  unsigned rows = insert.row_count < 2 ? 1 : insert.row_count;
  // Every cell of an empty block does nothing: one cell stands for the whole grid.
  if (block->entities.empty()) rows = columns = 1;
  for (unsigned row = 0; row < rows; ++row) {
    for (unsigned col = 0; col < columns; ++col) {
      if (!expansion_budget_left(tally, entity_type, id)) return;
      const Vector3D cell{col * insert.column_spacing, row * insert.row_spacing, 0.0};
      child.id_prefix = grid ? quillmar::format("{}[{},{}]/", id, row, col) : id + "/";
      child.transform.translation = context.transform.translation + times(ma, base_offset + times(r, cell));
      walk_block_content(document, *block, options, tally, sink, child, depth, true);
    }
  }
  if (!attributes.empty()) emit_insert_point_feature(document, insert, position, attributes, tally, sink, context);
}

void convert_other(const Document& document, const Entity& entity, const std::string& id,
                   const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                   const InsertContext& context) {
  const std::string_view entity_type = entity.get_type_name();
  EntityConversion result = convert_entity_by_type(entity, options, context);
  if (auto* skipped = std::get_if<Skipped>(&result)) {
    return tally.skipped.record(std::string(entity_type), std::move(skipped->reason), id);
  }
  if (auto* failed = std::get_if<Failed>(&result)) {
    return tally.failed.record(std::string(entity_type), std::move(failed->reason), id);
  }
  Converted& converted = std::get<Converted>(result);
  const quillmar::EntityCommon& common = entity.get_common();
  build_style_properties(converted.properties, document, common, resolve_effective_layer(common.layer, context),
                         context);
  tally.count_converted(entity_type);
  push_feature(sink, build_converted_entity(entity, id, entity_type, std::move(converted.geometry),
                                            std::move(converted.properties), std::move(converted.warnings), context));
}

}  // namespace

std::string feature_id(const InsertContext& context, quillmar::Handle handle, std::uint64_t position) {
  if (handle != 0) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[16];
    int n = 0;
    for (; handle != 0; handle >>= 4) digits[n++] = kHex[handle & 0xF];
    std::string id;
    id.reserve(context.id_prefix.size() + 2 + n);
    id += context.id_prefix;
    id += "0x";
    while (n > 0) id += digits[--n];
    return id;
  }
  return quillmar::format("{}model-{}", context.id_prefix, position);
}

void walk_entity(const Document& document, const Entity& entity, std::uint64_t position,
                 const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                 const InsertContext& context, unsigned depth) {
  const std::string id = feature_id(context, entity.get_common().handle, position);
  if (const auto* dimension = entity.get_if<quillmar::Dimension>()) {
    return walk_dimension(document, *dimension, id, options, tally, sink, context, depth);
  }
  if (const auto* insert = entity.get_if<quillmar::Insert>()) {
    return walk_insert(document, *insert, id, position, options, tally, sink, context, depth);
  }
  convert_other(document, entity, id, options, tally, sink, context);
}

}  // namespace tolvane
