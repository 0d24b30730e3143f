#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "document/table_key.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dictionary_readers.hpp"

namespace quillmar {

namespace {

constexpr std::size_t kViewRepHandleCount = 20;

template <class T>
T with_identity(T payload, const ObjectDispatchInput& in) {
  payload.handle = in.handle;
  payload.owner_handle = in.common.owner_handle;
  return payload;
}

void store(ObjectDispatchInput& in, Object object) { in.result.insert_object(in.handle, std::move(object)); }

void decode_dictionary(ObjectDispatchInput& in) {
  store(in, with_identity(read_dictionary(in.streams, in.context.stream_kind()), in));
}

void decode_placeholder(ObjectDispatchInput& in) { store(in, with_identity(AcDbPlaceHolder{}, in)); }

void decode_dictionary_with_default(ObjectDispatchInput& in) {
  store(in, with_identity(read_dictionary_with_default(in.streams), in));
}

void decode_dictionary_var(ObjectDispatchInput& in) {
  DictionaryVarRecord record = read_dictionary_var(in.streams);
  DictionaryVar var = DictionaryVar::make(std::move(record.value));
  var.schema_number = record.schema_number;
  store(in, with_identity(std::move(var), in));
}

// Reads the record as the named class object; false (streams untouched) when the reader does
// not take the name.
bool decode_class_object_named(ObjectDispatchInput& in, std::string_view dxf_name) {
  auto data = read_class_object(in.streams, dxf_name, in.context.stream_kind(), in.context.version());
  if (!data) return false;
  store(in, with_identity(ClassObject{std::move(*data)}, in));
  return true;
}

// An R13/R14 VBA project is not read; it is kept whole like any object without a reader.
void decode_vba_project(ObjectDispatchInput& in) {
  if (!decode_class_object_named(in, "VBA_PROJECT")) keep_unknown_object(in);
}

using ObjectBranch = void (*)(ObjectDispatchInput&);

// The coded objects that have a reader; every other code takes the class path or is kept as an
// unknown object.
ObjectBranch coded_branch(std::uint16_t type_code) {
  switch (type_code) {
    case 42: return decode_dictionary;
    case 80: return decode_placeholder;
    case 81: return decode_vba_project;
    case 120: return decode_dictionary_with_default;
    case 121: return decode_dictionary_var;
    default: return nullptr;
  }
}

// The fixed and builder-assigned object codes (42..142) that have a row of their own; the
// other codes of that range are class-based.
bool is_coded_object(std::uint16_t type_code) {
  if (type_code < 42 || type_code > 142) return false;
  if (type_code >= 43 && type_code <= 71) return false;
  if (type_code == 74 || type_code == 77 || type_code == 78) return false;
  if (type_code >= 83 && type_code <= 104) return false;
  if (type_code >= 107 && type_code <= 119) return false;
  return true;
}

void append_once(std::vector<Handle>& list, Handle handle) {
  if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

// Side results of class-based records that no reader takes, kept before the record is stored
// as an unknown object.
void note_unread_class(ObjectDispatchInput& in, const std::string& upper_name) {
  if (upper_name == "ACDBVIEWREPSECTIONDEFINITION") {
    if (in.common.owner_handle != 0) append_once(in.result.section_definition_owners, in.common.owner_handle);
  } else if (upper_name == "ACDBVIEWREP") {
    std::vector<Handle> handles;
    handles.reserve(kViewRepHandleCount);
    for (std::size_t i = 0; i < kViewRepHandleCount; ++i) handles.push_back(in.streams.read_handle_reference());
    while (!handles.empty() && handles.back() == 0) handles.pop_back();
    in.result.view_rep_handles.insert_or_assign(in.handle, std::move(handles));
  }
}

void decode_class_object(ObjectDispatchInput& in) {
  const std::string* dxf_name = find_dxf_name(in.context.classes, in.type_code);
  if (dxf_name != nullptr && decode_class_object_named(in, *dxf_name)) return;
  if (dxf_name != nullptr) note_unread_class(in, table_key(*dxf_name));
  keep_unknown_object(in);
}

}  // namespace

void dispatch_object(ObjectDispatchInput& in) {
  if (is_coded_object(in.type_code)) {
    if (const ObjectBranch branch = coded_branch(in.type_code)) {
      branch(in);
    } else {
      keep_unknown_object(in);
    }
    return;
  }
  if (in.type_code == 499) {
    keep_unknown_object(in);  // a proxy object is kept whole
    return;
  }
  decode_class_object(in);
}

void keep_unknown_object(ObjectDispatchInput& in) {
  UnknownObject object;
  object.class_name = class_dxf_name(in.context.classes, in.raw_type);
  object.handle = in.handle;
  object.owner_handle = in.common.owner_handle;
  const SharedBytes& bytes = in.streams.main.data();
  object.raw_data = copy_shared_bytes(bytes, bytes ? bytes->size() : 0);
  object.handle_stream_bits = in.streams.handle_stream_bits;
  object.version = in.result.version;
  store(in, std::move(object));
}

}  // namespace quillmar
