#pragma once
// Turning one drawing entity into GeoJSON geometry with its own properties and warnings, or
// into the reason it was skipped or failed. The walker adds layer, style and ids afterwards.

#include "converter_records.hpp"
#include "entities/entity.hpp"

namespace tolvane {

inline constexpr const char* kNotConvertedYet = "entity type is not converted by the native backend yet";

EntityConversion convert_entity_by_type(const quillmar::Entity& entity, const ConvertOptions& options,
                                        const InsertContext& context);

}  // namespace tolvane
