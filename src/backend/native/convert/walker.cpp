/*
 * Walks a drawing's entities into features, expanding block references recursively. `walk_entity`
 * names each entity and sends INSERTs and dimensions to `open_expansion`, which checks the
 * reference and builds the child context and transform. `walk_cells` then charges the expansion
 * budget for each cell, places the cell with `enter_cell` and walks the block's entries back
 * through `walk_entity` one level deeper. Every other entity is converted by type, given its
 * inherited style and pushed to the sink. Outcomes, counts and the budget all live in the shared
 * `ConversionTally`.
 */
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

// Row-major product a·b, so `multiply(parent, local)` applies local to a point first.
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

// Flattens m row by row to match the row-major Mat3.
Mat3 to_mat3(const quillmar::Matrix3& m) {
  return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}

// Names compare case-insensitively in ASCII, so a reference to DOOR from inside door counts as
// recursion.
bool on_block_path(const InsertContext& context, std::string_view block_name) {
  for (const std::string& name : context.block_path) {
    if (equals_ascii_ci(name, block_name)) return true;
  }
  return false;
}

// The style that a block reference hands down to the content of its block.
InsertContext child_context(const Document& document, const Entity& reference, const InsertContext& parent,
                            std::string_view block_name) {
  // The effective layer is resolved first because the inherited colour, linetype and lineweight
  // are looked up through it.
  const quillmar::EntityCommon& common = reference.get_common();
  InsertContext child;
  const std::string_view layer = resolve_effective_layer(common.layer, parent);
  child.color = inherited_color(document, common.color, layer, parent);
  child.linetype = resolve_effective_linetype(document, common.linetype, layer, parent);
  child.lineweight_mm = inherited_lineweight_mm(document, common.line_weight, layer, parent);
  child.layer = std::string(layer);
  // The path gains this block's name. From a top-level reference the text is just the name; deeper
  // down, names are joined with '/', e.g. A/B.
  child.block_path = parent.block_path;
  child.block_path.emplace_back(block_name);
  child.block_path_text = parent.block_path_text;
  if (!parent.block_path.empty()) child.block_path_text += '/';
  child.block_path_text += block_name;
  // The scale is only copied here; `open_expansion` multiplies it for an INSERT. The transform and
  // id prefix are filled in by `open_expansion` and `enter_cell`.
  child.insert_scale = parent.insert_scale;
  return child;
}

// A reference to a block already being expanded, or one level too deep, is not expanded.
bool may_expand(ConversionTally& tally, const std::string& entity_type, const std::string& block_name,
                const std::string& id, const InsertContext& context, unsigned depth) {
  // Recursion is checked before depth, so a recursive reference at the depth limit is reported as
  // recursion. Either failure is booked under the reference's own id.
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
  // `expanded_entities` rises for every block entry visited, skipped and unresolved ones included.
  // The check runs only before each cell, so the count can pass the limit within a cell. Each
  // reference whose next cell meets a spent budget books its own failure.
  if (tally.expanded_entities < tally.expansion_limit) return true;
  tally.expansion_limit_exceeded = true;
  tally.failed.record(std::string(entity_type),
                      quillmar::format("block expansion limit of {} entities exceeded", tally.expansion_limit), id);
  return false;
}

void walk_dimension(const Document& document, const Entity& dimension, const std::string& id,
                    std::uint64_t position, const ConvertOptions& options, ConversionTally& tally,
                    FeatureSink& sink, const InsertContext& context, unsigned depth) {
  // A dimension's block is one picture, so exactly cell 0 is walked. No attributes are gathered
  // and no closing feature follows.
  std::optional<BlockExpansion> expansion = open_expansion(document, dimension, id, position, tally, context, depth);
  if (!expansion) return;
  walk_cells(document, *expansion, 0, 1, options, tally, sink, context, depth);
}

void walk_insert(const Document& document, const Entity& insert, const std::string& id, std::uint64_t position,
                 const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                 const InsertContext& context, unsigned depth) {
  std::optional<BlockExpansion> expansion = open_expansion(document, insert, id, position, tally, context, depth);
  if (!expansion) return;
  // If the budget ran out in any cell, the attribute point feature is not emitted either.
  if (!walk_cells(document, *expansion, 0, expansion->cell_count(), options, tally, sink, context, depth)) return;
  close_expansion(document, *expansion, tally, sink, context);
}

void convert_other(const Document& document, const Entity& entity, const std::string& id,
                   const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                   const InsertContext& context) {
  const std::string_view entity_type = entity.get_type_name();
  // Skipped and failed results are booked with their reason under the entity type and id, and they
  // produce no feature.
  EntityConversion result = convert_entity_by_type(entity, options, context);
  if (auto* skipped = std::get_if<Skipped>(&result)) {
    return tally.skipped.record(std::string(entity_type), std::move(skipped->reason), id);
  }
  if (auto* failed = std::get_if<Failed>(&result)) {
    return tally.failed.record(std::string(entity_type), std::move(failed->reason), id);
  }
  Converted& converted = std::get<Converted>(result);
  const quillmar::EntityCommon& common = entity.get_common();
  // Style properties follow the type's own, using the layer as resolved through the block context.
  build_style_properties(converted.properties, document, common, resolve_effective_layer(common.layer, context),
                         context);
  tally.count_converted(entity_type);
  push_feature(sink, build_converted_entity(entity, id, entity_type, std::move(converted.geometry),
                                            std::move(converted.properties), std::move(converted.warnings), context));
}

}  // namespace

std::string feature_id(const InsertContext& context, quillmar::Handle handle, std::uint64_t position) {
  // A non-zero handle gives prefix + 0x + uppercase hex without leading zeros: handle 42 with
  // prefix P/ gives P/0x2A. Handle 0 falls back to the position, e.g. model-3.
  if (handle != 0) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[16];
    int n = 0;
    // Digits come out lowest nibble first and are appended in reverse below.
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

std::optional<BlockExpansion> open_expansion(const Document& document, const Entity& reference, const std::string& id,
                                             std::uint64_t position, ConversionTally& tally,
                                             const InsertContext& context, unsigned depth) {
  BlockExpansion out;
  out.reference = &reference;
  out.id = id;
  out.position = position;
  // A dimension whose block is missing is skipped rather than failed, while an INSERT with a
  // missing block fails.
  if (const auto* dimension = reference.get_if<quillmar::Dimension>()) {
    const std::string entity_type(dimension->get_type_name());
    const quillmar::DimensionBase& base = dimension->base();
    if (!is_usable_normal(base.normal)) return tally.failed.record(entity_type, kBadExtrusionNormal, id), std::nullopt;
    if (!is_finite(base.insertion_point)) {
      return tally.failed.record(entity_type, kNonFiniteCoordinates, id), std::nullopt;
    }
    // A block handle that named no block record leaves the "*U" name of the handle, which a block
    // of the drawing may happen to have: that block is not this dimension's picture.
    const BlockRecord* block = base.block_record_missing ? nullptr : document.block_records.get(base.block_name);
    if (block == nullptr) {
      tally.skipped.record(
          entity_type,
          quillmar::format("dimension block {} is not in the drawing; the dimension picture lives only there",
                           base.block_name),
          id);
      return std::nullopt;
    }
    if (!may_expand(tally, entity_type, base.block_name, id, context, depth)) return std::nullopt;
    out.entity_type = entity_type;
    out.block = block;
    out.child = child_context(document, *dimension, context, base.block_name);
    // p -> parent(A·(p - B + P))
    out.linear = multiply(context.transform.linear, to_mat3(quillmar::compute_ocs_basis(base.normal)));
    out.child.transform.linear = out.linear;
    // The block's base point is moved onto the dimension's insertion point, with no rotation or
    // scale.
    out.base_offset = base.insertion_point - block->base_point;
    return out;
  }

  // Anything that is not a dimension is read as an INSERT, so the reference must be one of the
  // two, as `is_block_reference` tests.
  const auto& insert = *reference.get_if<quillmar::Insert>();
  out.entity_type = "INSERT";
  if (!is_usable_normal(insert.normal)) return tally.failed.record(out.entity_type, kBadExtrusionNormal, id), std::nullopt;
  // Values are keyed by tag; a later attribute with the same tag replaces an earlier one.
  for (const quillmar::Attrib& a : insert.attributes) out.attributes.insert_or_assign(a.tag, a.value);
  const BlockRecord* block = document.block_records.get(insert.block_name);
  if (block == nullptr) {
    tally.failed.record(out.entity_type, quillmar::format("references missing block definition {}", insert.block_name),
                        id);
    return std::nullopt;
  }
  if (!may_expand(tally, out.entity_type, insert.block_name, id, context, depth)) return std::nullopt;
  out.block = block;
  out.grid_cells = true;
  out.attdefs_are_templates = true;
  out.child = child_context(document, insert, context, insert.block_name);
  const double sx = insert.scale.x, sy = insert.scale.y, sz = insert.scale.z;
  // The largest absolute axis factor is carried down: a parent scale of 2 with factors (1, -3,
  // 0.5) gives 6.
  out.child.insert_scale = context.insert_scale * std::fmax(std::fmax(std::fabs(sx), std::fabs(sy)), std::fabs(sz));

  // p -> parent(A·(I + R·(S·(p - B) + d))): linear M·A·R·S, translation t + M·A·(I + R·d - R·S·B).
  out.linear = multiply(context.transform.linear, to_mat3(quillmar::compute_ocs_basis(insert.normal)));
  // Rotation about the block's z axis; `enter_cell` also uses it, unscaled, to turn the cell
  // offsets.
  const double c = std::cos(insert.rotation), s = std::sin(insert.rotation);
  out.rotation = Mat3{c, -s, 0, s, c, 0, 0, 0, 1};
  const Mat3 rs = multiply(out.rotation, Mat3{sx, 0, 0, 0, sy, 0, 0, 0, sz});
  out.child.transform.linear = multiply(out.linear, rs);
  // Subtracting R·S·B moves the block's base point onto the insertion point.
  out.base_offset = insert.insertion_point - times(rs, block->base_point);
  out.column_spacing = insert.column_spacing;
  out.row_spacing = insert.row_spacing;

  // Counts below 2 mean one column or row. `grid` decides whether ids carry a [row,col] cell.
  out.grid = insert.column_count >= 2 || insert.row_count >= 2;
  out.columns = insert.column_count < 2 ? 1 : insert.column_count;
  out.rows = insert.row_count < 2 ? 1 : insert.row_count;
  // Every cell of an empty block does nothing: one cell stands for the whole grid.
  if (block->entities.empty()) out.rows = out.columns = 1;
  return out;
}

void enter_cell(BlockExpansion& expansion, std::uint64_t cell, const InsertContext& context) {
  InsertContext& child = expansion.child;
  if (!expansion.grid_cells) {  // a dimension's one picture
    child.id_prefix = expansion.id + "/";
    // The dimension's single placement is the parent translation plus the base offset through the
    // child's linear part.
    child.transform.translation = context.transform.translation + times(expansion.linear, expansion.base_offset);
    return;
  }
  // Cells are numbered row by row: with 3 columns, cell 4 is row 1, column 1.
  const std::uint64_t row = cell / expansion.columns, col = cell % expansion.columns;
  const Vector3D offset{col * expansion.column_spacing, row * expansion.row_spacing, 0.0};
  // Ids carry the cell only for a real grid, e.g. ID[1,1]/. A single INSERT's children get ID/, as
  // a dimension's do.
  child.id_prefix = expansion.grid ? quillmar::format("{}[{},{}]/", expansion.id, row, col) : expansion.id + "/";
  // The cell offset is rotated with the INSERT but not scaled by it, then added to the base offset
  // before the parent's linear part.
  child.transform.translation =
      context.transform.translation + times(expansion.linear, expansion.base_offset + times(expansion.rotation, offset));
}

bool cell_budget_left(ConversionTally& tally, const BlockExpansion& expansion) {
  return expansion_budget_left(tally, expansion.entity_type, expansion.id);
}

void walk_block_entries(const Document& document, const BlockExpansion& expansion, std::size_t begin,
                        std::size_t end, const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                        unsigned depth) {
  const InsertContext& child = expansion.child;
  const std::vector<quillmar::Handle>& entries = expansion.block->entities;
  // `end` is clamped to the block's size.
  for (std::size_t i = begin; i < end && i < entries.size(); ++i) {
    const quillmar::Handle handle = entries[i];
    ++tally.expanded_entities;
    const Entity* entity = document.find_entity(handle);
    if (entity == nullptr) {
      // An unresolved handle is booked under the UNRESOLVED type, with the cell's prefix and the
      // handle as its id.
      tally.failed.record(kUnresolvedType, kUnresolvedReason, child.id_prefix + quillmar::format_hex(handle));
      continue;
    }
    const EntityKind kind = entity->kind();
    // Block begin and end markers are not content; they are passed over without a record.
    if (kind == EntityKind::Block || kind == EntityKind::EndBlk) continue;
    // Only an INSERT treats ATTDEFs as templates; in a dimension's block they are walked like any
    // entity.
    if (kind == EntityKind::AttDef && expansion.attdefs_are_templates) {
      tally.skipped.record("ATTDEF", "attribute definition template; values are read from the INSERT",
                           child.id_prefix + quillmar::format_hex(entity->get_common().handle));
      continue;
    }
    // The index in the block becomes the position, which names a child whose handle is 0.
    walk_entity(document, *entity, i, options, tally, sink, child, depth + 1);
  }
}

bool walk_cells(const Document& document, BlockExpansion& expansion, std::uint64_t begin, std::uint64_t end,
                const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                const InsertContext& context, unsigned depth) {
  for (std::uint64_t cell = begin; cell < end; ++cell) {
    // Stops at the first cell the budget refuses and returns false, so the caller does not close
    // the expansion.
    if (!cell_budget_left(tally, expansion)) return false;
    // `enter_cell` rewrites the shared child context in place, so each cell's walk must finish
    // before the next cell is entered.
    enter_cell(expansion, cell, context);
    walk_block_entries(document, expansion, 0, expansion.block->entities.size(), options, tally, sink, depth);
  }
  return true;
}

void close_expansion(const Document& document, const BlockExpansion& expansion, ConversionTally& tally,
                     FeatureSink& sink, const InsertContext& context) {
  // Only an INSERT fills `attributes`, so any reference that gets past this test is an INSERT.
  if (expansion.attributes.empty()) return;
  emit_insert_point_feature(document, *expansion.reference->get_if<quillmar::Insert>(), expansion.position,
                            expansion.attributes, tally, sink, context);
}

bool is_block_reference(const Entity& entity) {
  return entity.get_if<quillmar::Dimension>() != nullptr || entity.get_if<quillmar::Insert>() != nullptr;
}

void walk_entity(const Document& document, const Entity& entity, std::uint64_t position,
                 const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                 const InsertContext& context, unsigned depth) {
  // The id is built before dispatch, so a reference's own records use the same id that prefixes
  // its children.
  const std::string id = feature_id(context, entity.get_common().handle, position);
  if (entity.get_if<quillmar::Dimension>() != nullptr) {
    return walk_dimension(document, entity, id, position, options, tally, sink, context, depth);
  }
  if (entity.get_if<quillmar::Insert>() != nullptr) {
    return walk_insert(document, entity, id, position, options, tally, sink, context, depth);
  }
  convert_other(document, entity, id, options, tally, sink, context);
}

}  // namespace tolvane
