/*
 * Routes one opened record to entity decoding, object decoding or nothing, by its type code.
 * classify_record picks the path, and decode_record switches on it. For entities and objects, a
 * local helper first reads the common data from the record streams. It then packs that data, the
 * context and the shared ChunkDecodeResult into a dispatch input, and the entity or object
 * dispatch writes the decoded record into that result.
 */
#include "io/dwg/dwg_document_builder/record_decoding/decode_record.hpp"

#include <utility>

#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/entity_common_data.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"

namespace quillmar {

RecordPath classify_record(std::uint16_t type_code, const EntityClassSet& entity_classes) {
  // The signed cast turns codes 0x8000 and up negative, so only 500..0x7FFF consult the class set.
  // For example, 0xFFE4 becomes -28 and falls through to the fixed list below, and 0x8000 becomes
  // -32768 and ends as an Object even when the class set is not empty.
  if (static_cast<std::int16_t>(type_code) > 499) {
    // A class number missing from entity_classes is decoded as an object, so 600 with an empty set
    // is an Object.
    return entity_classes.contains(type_code) ? RecordPath::Entity : RecordPath::Object;
  }
  // Gaps in these ranges, such as 42, 72, 73, 75, 76 and 497, match neither this test nor the
  // table-record range and so become objects.
  if ((type_code >= 1 && type_code <= 41) || (type_code >= 43 && type_code <= 47) || type_code == 74 ||
      type_code == 77 || type_code == 78 || type_code == 498 || type_code >= 0xFFE4) {
    return RecordPath::Entity;
  }
  if (type_code >= 48 && type_code <= 71) return RecordPath::TableRecord;
  return RecordPath::Object;
}

namespace {

void decode_entity(const DecodeContext& context, std::uint16_t raw_type, std::uint16_t type_code,
                   RecordStreams& streams, ChunkDecodeResult& result) {
  // Common data is read before dispatch, using the model and paper space block handles already
  // held in result. The reader returns both the common fields and the owner key handed on below.
  EntityCommonData data =
      read_entity_common_data(context.stream_kind(), streams, type_code, context.names,
                              SpaceBlocks{result.model_space_block, result.paper_space_block});
  // data.common is moved because data is not used after this point.
  EntityDispatchInput input{context, streams, std::move(data.common), data.owner_key, type_code, raw_type, result};
  dispatch_entity(input);
}

void decode_object(const DecodeContext& context, Handle handle, std::uint16_t raw_type, std::uint16_t type_code,
                   RecordStreams& streams, ChunkDecodeResult& result) {
  const ObjectCommonData common =
      read_object_common_data(context.stream_kind(), context.version(), streams, type_code);
  // The side maps are keyed by the handle the record states for itself; they are filled before
  // the object's own reader runs, so they survive a reader that stops abruptly.
  const Handle own = common.header.handle;
  // insert_or_assign lets a later record that states the same own handle overwrite earlier
  // entries. Empty EED, no xdictionary and no reactors leave no entry, so each map holds only
  // records that carry that data.
  if (!common.header.eed.empty()) result.object_extended_data.insert_or_assign(own, common.header.eed);
  if (common.xdictionary) result.object_xdictionaries.insert_or_assign(own, *common.xdictionary);
  if (!common.reactors.empty()) result.object_reactors.insert_or_assign(own, common.reactors);
  // The dispatch gets the catalogue handle, not `own`. The test shows the object stored under the
  // catalogue handle 0x50 while its side-map entries sit under the stated 0x55.
  ObjectDispatchInput input{context, streams, common, handle, type_code, raw_type, result};
  dispatch_object(input);
}

}  // namespace

void decode_record(const DecodeContext& context, Handle handle, std::uint16_t raw_type, std::uint16_t type_code,
                   RecordStreams streams, ChunkDecodeResult& result) {
  // The streams are owned here by value and lent by reference to whichever helper runs.
  switch (classify_record(type_code, context.entity_classes)) {
    case RecordPath::Entity: decode_entity(context, raw_type, type_code, streams, result); break;
    case RecordPath::Object: decode_object(context, handle, raw_type, type_code, streams, result); break;
    case RecordPath::TableRecord: break;  // read before the parallel decode
  }
}

}  // namespace quillmar
