/*
 * Decodes a proxy object record and stores it under the record's handle. read_proxy_record parses
 * the record. When read_proxy_data finds a payload in the record's data, the result is a RawObject
 * built from that payload; otherwise it is a ProxyObject that keeps every field read.
 */
#include "io/dwg/dwg_document_builder/record_decoding/proxy_object_record.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/proxy_reader.hpp"

namespace quillmar {

void decode_proxy_object(ObjectDispatchInput& in) {
  ProxyRecord record =
      read_proxy_record(in.streams, in.context.stream_kind(), in.context.version(), in.streams.own_handle);
  // Only the payload's names, fields and blob go into the RawObject. The record's text, string
  // data, class id and format words are dropped on this path.
  if (auto payload = read_proxy_data(record.data)) {
    RawObject object;
    object.dxf_name = std::move(payload->first_name);
    object.class_name = std::move(payload->second_name);
    object.values = std::move(payload->fields);
    object.data = std::move(payload->blob);
    object.handles = std::move(record.references);
    object.handle = in.handle;
    object.owner_handle = in.common.owner_handle;
    object.reactors = in.common.reactors;
    object.xdictionary_handle = in.common.xdictionary;
    in.result.insert_object(in.handle, std::move(object));
    return;
  }
  ProxyObject object;
  object.xdictionary_handle = in.common.xdictionary;
  object.reactors = in.common.reactors;
  object.text = std::move(record.text);
  object.data = std::move(record.data);
  object.string_data = std::move(record.string_data);
  object.handles = std::move(record.references);
  object.class_id = record.class_id;
  object.format = record.word;
  object.major = record.high_word;
  object.minor = record.low_word;
  object.data_format_flag = record.flag;
  object.handle = in.handle;
  object.owner_handle = in.common.owner_handle;
  in.result.insert_object(in.handle, std::move(object));
}

}  // namespace quillmar
