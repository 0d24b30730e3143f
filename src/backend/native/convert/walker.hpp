#pragma once
// The per-entity step of the model-space walk: block references are expanded (recursively,
// at most 16 levels deep), every other entity is converted by type, and every outcome is
// booked.

#include <cstdint>
#include <array>
#include <map>
#include <optional>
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

// The steps of walk_entity for a block reference (INSERT, MINSERT, DIMENSION), so that the
// expansion of one large reference can be shared out: open it, walk its cells (row by row, each
// cell the whole block; a dimension has one), or the entries of one cell in runs, then close it.

// A block reference whose own tests have passed, with what its cells share.
struct BlockExpansion {
  const quillmar::Entity* reference = nullptr;
  const quillmar::BlockRecord* block = nullptr;
  std::string entity_type;  // "INSERT", or the dimension's type name
  std::string id;           // the reference's feature id
  std::uint64_t position = 0;
  InsertContext child;      // the context of the current cell (enter_cell)
  AttributeMap attributes;  // an INSERT's attribute values
  std::uint64_t rows = 1, columns = 1;
  bool grid = false;        // a MINSERT grid: cell ids carry [row,col]
  bool grid_cells = false;  // an INSERT (cells placed by the grid) rather than a dimension
  bool attdefs_are_templates = false;
  std::array<double, 9> linear{};    // the parent's linear part times the object basis
  std::array<double, 9> rotation{};  // the reference's rotation (cell offsets turn with it)
  Vector3D base_offset{};
  double column_spacing = 0, row_spacing = 0;

  std::uint64_t cell_count() const { return rows * columns; }
};

bool is_block_reference(const quillmar::Entity& entity);

// Books the reference's own failures (unusable normal, missing block, recursion, depth) and
// returns its expansion, or nothing when it does not expand.
std::optional<BlockExpansion> open_expansion(const quillmar::Document& document, const quillmar::Entity& reference,
                                             const std::string& id, std::uint64_t position, ConversionTally& tally,
                                             const InsertContext& context, unsigned depth);
// Points the expansion's child context at cell `cell` (row-major).
void enter_cell(BlockExpansion& expansion, std::uint64_t cell, const InsertContext& context);
// The budget test made before each cell; books the failure when the budget is spent.
bool cell_budget_left(ConversionTally& tally, const BlockExpansion& expansion);
// Walks entries [begin, end) of the block in the current cell.
void walk_block_entries(const quillmar::Document& document, const BlockExpansion& expansion, std::size_t begin,
                        std::size_t end, const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                        unsigned depth);
// Walks cells [begin, end), each after its budget test; false when the budget stopped the
// reference (no later cell and no attribute point then).
bool walk_cells(const quillmar::Document& document, BlockExpansion& expansion, std::uint64_t begin,
                std::uint64_t end, const ConvertOptions& options, ConversionTally& tally, FeatureSink& sink,
                const InsertContext& context, unsigned depth);
// After the last cell: an INSERT's attribute point, when it has attributes.
void close_expansion(const quillmar::Document& document, const BlockExpansion& expansion, ConversionTally& tally,
                     FeatureSink& sink, const InsertContext& context);

// The Point feature of a block reference with attributes, at the image of its insertion point.
void emit_insert_point_feature(const quillmar::Document& document, const quillmar::Insert& insert,
                               std::uint64_t position, const AttributeMap& attributes, ConversionTally& tally,
                               FeatureSink& sink, const InsertContext& context);

}  // namespace tolvane
