/*
 * Works out the layer, linetype, colour and line weight an entity ends up with, and writes them
 * out as property entries. Each value comes from the entity's own setting, from its layer's table
 * entry, or from the InsertContext that an enclosing block reference hands down. Callers resolve
 * the effective layer first and pass it to every other lookup. build_style_properties then
 * combines the colour, linetype and line-weight resolvers. inherited_color and
 * inherited_lineweight_mm also produce the values a reference passes on to its contents. Line
 * weights are stored as integers and divided by 100 to give millimetres.
 */
#include "style.hpp"

#include "conversion_support.hpp"
#include "util/format.hpp"

namespace tolvane {
namespace {

using quillmar::Color;
using quillmar::LineWeight;

// The layer's colour when it is an index or true colour.
std::optional<InheritedColor> layer_color(const quillmar::Document& document, std::string_view layer) {
  // An unknown layer name yields nullopt, so a ByLayer entity on a missing layer keeps its colour
  // unresolved.
  const quillmar::Layer* entry = document.layers.get(layer);
  if (entry == nullptr) return std::nullopt;
  // Index colours carry a zeroed rgb triple with is_rgb false. Every other kind (None, ByLayer,
  // ByBlock, Unset) on the layer falls through to nullopt.
  if (entry->color.kind == Color::Kind::Index) return InheritedColor{false, entry->color.index_value(), {0, 0, 0}};
  if (entry->color.kind == Color::Kind::Rgb) {
    return InheritedColor{true, 0, {entry->color.red(), entry->color.green(), entry->color.blue()}};
  }
  return std::nullopt;
}

std::optional<double> layer_lineweight_mm(const quillmar::Document& document, std::string_view layer) {
  const quillmar::Layer* entry = document.layers.get(layer);
  // A missing layer, a non-Value kind, or a negative value means no usable weight.
  if (entry == nullptr || entry->line_weight.kind != LineWeight::Kind::Value || entry->line_weight.value < 0) {
    return std::nullopt;
  }
  // For example, a stored 50 gives 0.5 mm and 211 gives 2.11 mm.
  return entry->line_weight.value / 100.0;
}

std::string hex_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Each byte becomes two upper-case digits, high nibble first, so (0x12, 0xAB, 0x05) gives
  // "#12AB05".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  for (std::uint8_t byte : {r, g, b}) {
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

}  // namespace

std::string_view resolve_effective_layer(const std::string& layer, const InsertContext& context) {
  // Only the exact name "0" is replaced, and only when a reference supplied a layer. The returned
  // view points into either `layer` or the context, so both must outlive it.
  if (layer == "0" && context.layer) return *context.layer;
  return layer;
}

std::optional<std::string> resolve_effective_linetype(const quillmar::Document& document, std::string_view linetype,
                                                      std::string_view effective_layer, const InsertContext& context) {
  // Matching ignores ASCII case, so "bylayer" counts, and an empty name is read as ByLayer.
  if (linetype.empty() || equals_ascii_ci(linetype, "ByLayer")) {
    const quillmar::Layer* entry = document.layers.get(effective_layer);
    if (entry == nullptr) return std::nullopt;
    return entry->linetype;
  }
  // At top level the context has no linetype, so this returns nullopt.
  if (equals_ascii_ci(linetype, "ByBlock")) return context.linetype;
  return std::string(linetype);
}

std::optional<InheritedColor> inherited_color(const quillmar::Document& document, const Color& own,
                                              std::string_view effective_layer, const InsertContext& context) {
  switch (own.kind) {
    case Color::Kind::Index: return InheritedColor{false, own.index_value(), {0, 0, 0}};
    case Color::Kind::Rgb: return InheritedColor{true, 0, {own.red(), own.green(), own.blue()}};
    case Color::Kind::ByBlock: return context.color;
    case Color::Kind::None: return std::nullopt;
    case Color::Kind::ByLayer:
    case Color::Kind::Unset:  // never on an entity; read like its default, ByLayer
      break;
  }
  // ByLayer and Unset reach here. A layer whose colour is None, or a missing layer, gives nullopt.
  return layer_color(document, effective_layer);
}

std::optional<double> inherited_lineweight_mm(const quillmar::Document& document, const LineWeight& own,
                                              std::string_view effective_layer, const InsertContext& context) {
  switch (own.kind) {
    case LineWeight::Kind::ByLayer: return layer_lineweight_mm(document, effective_layer);
    case LineWeight::Kind::ByBlock: return context.lineweight_mm;
    case LineWeight::Kind::Default: return std::nullopt;
    case LineWeight::Kind::Value:
      if (own.value < 0) return std::nullopt;
      return own.value / 100.0;
  }
  // Reached only for a kind outside the listed enumerators.
  return std::nullopt;
}

void build_style_properties(std::vector<PropertyEntry>& out, const quillmar::Document& document,
                            const quillmar::EntityCommon& common, std::string_view effective_layer,
                            const InsertContext& context) {

  // The colour: resolved to an index or true colour, or named by its kind when it cannot be.
  std::optional<InheritedColor> color;
  // Unlike inherited_color, this switch writes the unresolved kind as text whenever no concrete
  // colour results. That covers None, ByBlock with nothing inherited, and ByLayer or Unset without
  // a usable layer colour.
  switch (common.color.kind) {
    case Color::Kind::None: out.push_back({"color", "None"}); break;
    case Color::Kind::ByBlock:
      color = context.color;
      if (!color) out.push_back({"color", "ByBlock"});
      break;
    case Color::Kind::Index:
    // For these two kinds inherited_color always returns a value, so nothing is written as text
    // here.
    case Color::Kind::Rgb: color = inherited_color(document, common.color, effective_layer, context); break;
    case Color::Kind::ByLayer:
    case Color::Kind::Unset:
      color = layer_color(document, effective_layer);
      if (!color) out.push_back({"color", "ByLayer"});
      break;
  }
  if (color) {
    if (color->is_rgb) {
      out.push_back({"color_rgb", hex_rgb(color->rgb[0], color->rgb[1], color->rgb[2])});
    } else {
      out.push_back({"color_index", JsonValue(static_cast<std::uint64_t>(color->index))});
      // Index 0 gets only color_index. Other indices are expanded through palette_rgb's 0xRRGGBB
      // value, split into bytes by shifting 16 and 8 bits.
      if (color->index != 0) {
        const std::uint32_t rgb = palette_rgb(color->index);
        out.push_back({"color_rgb", hex_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                            static_cast<std::uint8_t>(rgb))});
      }
    }
  }

  auto linetype = resolve_effective_linetype(document, common.linetype, effective_layer, context);
  // A linetype entry is always written. When it cannot be resolved (ByBlock at top level, or
  // ByLayer on a missing layer) the text "ByBlock" stands in.
  out.push_back({"linetype", linetype ? std::move(*linetype) : std::string("ByBlock")});

  // The line weight is written only when it resolves; otherwise the key is left out entirely.
  if (auto mm = inherited_lineweight_mm(document, common.line_weight, effective_layer, context)) {
    out.push_back({"lineweight_mm", JsonValue(*mm)});
  }
}

ConvertedEntity build_converted_entity(const quillmar::Entity& entity, std::string id, std::string_view entity_type,
                                       FeatureGeometry geometry, std::vector<PropertyEntry> properties,
                                       std::vector<std::string> warnings, const InsertContext& context) {
  const quillmar::EntityCommon& common = entity.get_common();
  ConvertedEntity out;
  out.id = std::move(id);
  out.entity_type = entity_type;
  out.handle = common.handle;
  out.layer = resolve_effective_layer(common.layer, context);
  // The entity's own layer name is kept only when layer "0" was replaced by the inherited layer.
  if (common.layer != out.layer) out.source_layer = common.layer;
  out.block_path = context.block_path_text;
  out.geometry = std::move(geometry);
  out.properties = std::move(properties);
  out.warnings = std::move(warnings);
  return out;
}

void warn_z_dropped(std::vector<std::string>& warnings, double largest_abs_z) {
  // Every call above the threshold appends another copy. Nothing removes duplicates.
  if (largest_abs_z > 1e-9) warnings.emplace_back(kZDroppedWarning);
}

}  // namespace tolvane
