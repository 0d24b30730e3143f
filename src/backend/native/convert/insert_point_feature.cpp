/*
 * Turns a block insertion into one Point feature where the block's base point lands in drawing
 * coordinates. The point is lifted out of the insert's object system and then mapped by the
 * context transform. The properties carry the block name, the rotation in degrees, any attribute
 * values and the style of the resolved layer.
 */
#include <cmath>

#include "conversion_support.hpp"
#include "geometry/ocs.hpp"
#include "style.hpp"
#include "walker.hpp"

namespace tolvane {

void emit_insert_point_feature(const quillmar::Document& document, const quillmar::Insert& insert,
                               std::uint64_t position, const AttributeMap& attributes, ConversionTally& tally,
                               FeatureSink& sink, const InsertContext& context) {
  const std::string id = feature_id(context, insert.get_common().handle, position);
  // The point onto which the block's base point is placed.
  const Vector3D w = quillmar::compute_ocs_basis(insert.normal).apply(insert.insertion_point);
  const Vector3D p = context.transform.apply(w);
  // A NaN or infinite coordinate, whether it comes from the data or from overflow in the
  // transform, is recorded as a failed INSERT, and no feature is emitted.
  if (!is_finite(p)) return tally.failed.record("INSERT", kNonFiniteCoordinates, id);

  std::vector<std::string> warnings;
  warn_z_dropped(warnings, std::fabs(p.z));

  std::vector<PropertyEntry> properties;
  properties.reserve(8);
  properties.emplace_back("block_name", JsonValue(insert.block_name));
  properties.emplace_back("rotation_deg", JsonValue(insert.rotation * kDegreesPerRadian));
  if (!attributes.empty()) {
    JsonObject values;
    for (const auto& [tag, value] : attributes) values.emplace(tag, JsonValue(value));
    properties.emplace_back("attributes", JsonValue(std::move(values)));
  }
  build_style_properties(properties, document, insert.get_common(),
                         resolve_effective_layer(insert.get_common().layer, context), context);

  tally.count_converted("INSERT");
  push_feature(sink, build_converted_entity(insert, id, "INSERT", PointGeometry{{p.x, p.y}}, std::move(properties),
                                            std::move(warnings), context));
}

}  // namespace tolvane
