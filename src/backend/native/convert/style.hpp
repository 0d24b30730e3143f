#pragma once
// An entity's effective layer, linetype, colour and line weight: its own values, its layer's,
// or what the enclosing block reference hands down (layer "0", ByBlock).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converted_entity.hpp"
#include "conversion_support.hpp"
#include "converter_records.hpp"
#include "document/document.hpp"

namespace tolvane {

inline constexpr const char* kZDroppedWarning = "non-zero z coordinates dropped (output is 2D)";

// The index colour `index` as 0xRRGGBB.
std::uint32_t palette_rgb(std::uint8_t index);

// "0" takes the layer the enclosing reference hands down; every other name stays. The text
// belongs to `layer` or to the context.
std::string_view resolve_effective_layer(const std::string& layer, const InsertContext& context);
std::string_view resolve_effective_layer(std::string&& layer, const InsertContext& context) = delete;

// Empty or ByLayer: the effective layer's linetype (none when the layer is missing); ByBlock:
// the inherited linetype (may be none); anything else unchanged.
std::optional<std::string> resolve_effective_linetype(const quillmar::Document& document, std::string_view linetype,
                                                      std::string_view effective_layer, const InsertContext& context);

// Appends the style properties of a feature to `properties`: "color" or
// "color_index"/"color_rgb", "linetype", "lineweight_mm", in that order.
void build_style_properties(std::vector<PropertyEntry>& properties, const quillmar::Document& document,
                            const quillmar::EntityCommon& common, std::string_view effective_layer,
                            const InsertContext& context);

// The colour and line weight that a block reference hands down to its content (the layer is
// the reference's effective layer, the linetype `resolve_effective_linetype`).
std::optional<InheritedColor> inherited_color(const quillmar::Document& document, const quillmar::Color& own,
                                              std::string_view effective_layer, const InsertContext& context);
std::optional<double> inherited_lineweight_mm(const quillmar::Document& document, const quillmar::LineWeight& own,
                                              std::string_view effective_layer, const InsertContext& context);

// `entity_type` must outlive the record (a type name or a literal).
ConvertedEntity build_converted_entity(const quillmar::Entity& entity, std::string id, std::string_view entity_type,
                                       FeatureGeometry geometry, std::vector<PropertyEntry> properties,
                                       std::vector<std::string> warnings, const InsertContext& context);

// Appends the z note when the largest dropped |z| exceeds 1e-9 (NaN adds nothing).
void warn_z_dropped(std::vector<std::string>& warnings, double largest_abs_z);

}  // namespace tolvane
