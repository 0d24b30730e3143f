#pragma once
// What every entity reader shares: handle reads, the clamping of counts read from a record,
// and the handle-to-name lookups that turn a reader's handles into the names an entity keeps.
//
// An entity reader decodes only the type-specific part of one record and returns a plain record
// of values. It never fails (bits past the end of a stream read as zero), keeps no state and
// looks at no other record, so records decode on any worker thread in any order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classes/class_record.hpp"
#include "document/handle.hpp"
#include "document/handle_hash.hpp"
#include "entities/entity.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// The most elements a reader takes from one count in a record.
inline constexpr std::int64_t kMaxEntityListCount = 100000;

// A count as read from a record, made safe to loop over: 0 for zero or less, at most 100000.
std::size_t clamp_entity_count(std::int64_t count);

// How many of `count` items, each taking at least `min_bits` bits, can start before the end of
// `reader`'s data. The items past that lie wholly beyond the end and would read as zeros, so a
// reader keeps only these; when it cuts the list it calls `skip_to_end` after reading the kept
// items, so that everything after them still reads as zeros. This keeps a few bytes of record
// from growing into a list of 100000 zero elements.
std::size_t items_in_data(const BitReader& reader, std::size_t count, std::uint64_t min_bits);
void skip_to_end(BitReader& reader);

// A BL count (clamped as above) and that many 2RD points, of which only those that can start
// inside the data are made; a cut list leaves the reader at the end of its data.
std::vector<Vector2D> read_counted_raw_points(BitReader& reader);

// A handle read from a record as an optional one: present exactly when it is not 0.
inline std::optional<Handle> optional_handle(Handle handle) {
  if (handle == 0) return std::nullopt;
  return handle;
}

// One handle reference from the handle stream (from the main stream when the record has none),
// resolved against the record's own handle; 0 means none.
Handle read_handle_from_handle_stream(RecordStreams& streams);

// The handle-to-name maps of the drawing's table records, filled once before the entity records
// are decoded and then only read (from every decoding thread at once).
struct NameLookups {
  // Linetype names in reading order, without "ByBlock" and "ByLayer".
  std::vector<std::string> linetype_list;
  HandleMap<std::string> layer_names;
  HandleMap<std::string> block_names;
  HandleMap<std::string> text_style_names;
  HandleMap<std::string> linetype_names;
  HandleMap<std::string> dim_style_names;
  HandleMap<std::string> view_names;

  // The name of the block record, else "*U" and the handle in decimal.
  std::string block_name(Handle handle) const;
  // The name of the text style, else "Standard".
  std::string text_style_name(Handle handle) const;
  // The name of the dimension style, else "Standard".
  std::string dimension_style_name(Handle handle) const;
};

// The class record when it is the view-representation block-reference class (DXF name
// "ACDBVIEWREPBLOCKREFERENCE" in any letter case), whose INSERT records carry one more handle;
// null otherwise (also for null).
const ClassRecord* is_viewrep_block_reference(const ClassRecord* record);
// The same test on a class's DXF name alone.
bool names_viewrep_block_reference(std::string_view dxf_name);

// Appends the entity to a batch's entity list as a new shared value.
template <class T>
void push_shared_entity(std::vector<SharedEntity>& entities, T entity) {
  entities.push_back(make_shared_entity(std::move(entity)));
}

// The entity with the record's common data in place of its constructor's default.
template <class T>
T with_common(T entity, EntityCommon common) {
  entity.get_common_mut() = std::move(common);
  return entity;
}

}  // namespace quillmar
