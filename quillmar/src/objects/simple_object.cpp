/*
 * Maps each alternative of the simple-object variant to its DXF type name by variant index.
 */
#include "objects/simple_object.hpp"

namespace quillmar {

std::string_view simple_object_type_name(const SimpleObjectData& data) {
  static constexpr std::string_view kNames[] = {
      "BREAKPOINTREF", "BREAKDATA", "CELLSTYLEMAP", "ACDSRECORD", "ACDSSCHEMA", "TYPE_75", "IDBUFFER",
      "INDEX", "LAYER_INDEX", "LONG_TRANSACTION", "OBJECT_PTR", "PARTIAL_VIEWING_FILTER", "TABLEGEOMETRY"};
  // Fails the build if a kind is added to the variant without a matching name.
  static_assert(std::size(kNames) == std::variant_size_v<SimpleObjectData>);
  return kNames[data.index()];
}

}  // namespace quillmar
