#pragma once
// The per-entity step of the model-space walk: block references are expanded (recursively,
// at most 16 levels deep), every other entity is converted by type, and every outcome is
// booked.

#include <cstdint>
#include <map>
#include <string>

#include "conversion_tally.hpp"
#include "converter_records.hpp"
#include "document/document.hpp"
#include "features.hpp"
#include "entities/block_insert.hpp"

namespace tolvane {

inline constexpr unsigned kMaxBlockNesting = 16;

// The model-space context: identity transform, nothing inherited.
inline InsertContext model_space_context() { return InsertContext{}; }

// The feature id: the prefix and "0x" with the handle, or the prefix, "model-" and the
// position when the handle is 0.
std::string feature_id(const InsertContext& context, quillmar::Handle handle, std::uint64_t position);

void walk_entity(const quillmar::Document& document, const quillmar::Entity& entity, std::uint64_t position,
                 const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                 const InsertContext& context, unsigned depth);

// The attribute values of a block reference, by tag in byte order; the later of two equal tags wins.
using AttributeMap = std::map<std::string, std::string>;

// The Point feature of a block reference with attributes, at the image of its insertion point.
void emit_insert_point_feature(const quillmar::Document& document, const quillmar::Insert& insert,
                               std::uint64_t position, const AttributeMap& attributes, ConversionTally& tally,
                               FeatureSink& sink, const InsertContext& context);

}  // namespace tolvane
