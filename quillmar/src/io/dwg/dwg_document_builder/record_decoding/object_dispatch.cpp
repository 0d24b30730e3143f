/*
 * Decodes one object record from the objects section into a typed payload and stores it in the
 * result under the record's handle. dispatch_object sends type codes in the coded range 42..142
 * through a switch to a dedicated reader, and 499 to the proxy decoder. Any other code looks up
 * its DXF name in the class table and is offered in turn to the assoc, simple, dynamic-block,
 * solid-history, line-style, raw, class-object and context-data readers. Before storing, each
 * payload gets the record's handle and owner, and some also get its reactors and extension
 * dictionary. Several decoders also fill side maps in the result, and records no path takes are
 * kept whole as unknown objects.
 */
#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "document/table_key.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/proxy_object_record.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/table_content_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/class_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/context_data_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/db_color_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dictionary_readers.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/evaluation_graph_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/field_list_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/field_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/geo_data_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/group_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/image_def_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/layout_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/line_style_component_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/material_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/mleader_style_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/mline_style_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/plot_settings_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/raster_variables_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/scale_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/simple_object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/solid_history_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/sort_ents_table_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/table_style_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/visual_style_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/xrecord_reader.hpp"

namespace quillmar {

namespace {

// The number of handle references read from a view representation before trailing zeros are
// trimmed.
constexpr std::size_t kViewRepHandleCount = 20;

// Works for any payload type that has handle and owner_handle members, and returns the stamped
// payload by value.
template <class T>
T with_identity(T payload, const ObjectDispatchInput& in) {
  payload.handle = in.handle;
  payload.owner_handle = in.common.owner_handle;
  return payload;
}

// Every decoder ends here, keyed by the record's handle.
void store(ObjectDispatchInput& in, Object object) { in.result.insert_object(in.handle, std::move(object)); }

// A copy of the record's whole body, as the objects section stores it.
std::vector<std::uint8_t> copy_record_bytes(const RecordStreams& streams) {
  // A null buffer gives size 0 and therefore an empty copy. The whole buffer is copied whatever
  // the current read position.
  const SharedBytes& bytes = streams.main.data();
  return copy_shared_bytes(bytes, bytes ? bytes->size() : 0);
}

// The payloads that keep the record's reactors and extension dictionary themselves.
template <class T>
T with_links(T payload, const ObjectDispatchInput& in) {
  payload.reactors = in.common.reactors;
  // The requires-expression picks the member name at compile time. Payloads name their extension
  // dictionary either xdictionary_handle or xdictionary, and a type with neither does not compile.
  if constexpr (requires { payload.xdictionary_handle; }) {
    payload.xdictionary_handle = in.common.xdictionary;
  } else {
    payload.xdictionary = in.common.xdictionary;
  }
  // The identity is applied last, so with_links also sets the handle and owner.
  return with_identity(std::move(payload), in);
}

void decode_dictionary(ObjectDispatchInput& in) {
  store(in, with_identity(read_dictionary(in.streams, in.context.stream_kind()), in));
}

void decode_placeholder(ObjectDispatchInput& in) { store(in, with_identity(AcDbPlaceHolder{}, in)); }

void decode_dictionary_with_default(ObjectDispatchInput& in) {
  store(in, with_identity(read_dictionary_with_default(in.streams), in));
}

void decode_dictionary_var(ObjectDispatchInput& in) {
  DictionaryVarRecord record = read_dictionary_var(in.streams);
  // The variable is built from its value first, and the schema number is copied onto it
  // afterwards.
  DictionaryVar var = DictionaryVar::make(std::move(record.value));
  var.schema_number = record.schema_number;
  store(in, with_identity(std::move(var), in));
}

void decode_group(ObjectDispatchInput& in) { store(in, with_identity(read_group(in.streams), in)); }

void decode_mline_style(ObjectDispatchInput& in) {
  const DwgVersion version = in.context.version();
  MLineStyleRecord record = read_mline_style(in.streams, version);
  // The raw element records are converted against the drawing's name tables before the style is
  // stored. The elements the style reader put there are replaced.
  record.style.elements = convert_mline_style_elements(record.elements, version, in.context.names);
  store(in, with_identity(std::move(record.style), in));
}

// Cloning flags above 5 are not defined; they read as 0.
constexpr std::uint16_t kMaxCloningFlag = 5;

void decode_xrecord(ObjectDispatchInput& in) {
  XRecord record = read_xrecord(in.streams);
  // For example, a flag of 7 is stored as 0, while flags 0..5 pass through.
  if (record.cloning_flag > kMaxCloningFlag) record.cloning_flag = 0;
  // Besides the parsed data, the record keeps its whole body, its handle-stream bit count and the
  // result's version.
  record.record_bytes = copy_record_bytes(in.streams);
  record.handle_stream_bits = in.streams.handle_stream_bits;
  record.version = in.result.version;
  store(in, with_links(std::move(record), in));
}

void decode_layout(ObjectDispatchInput& in) {
  Layout layout = layout_from_record(read_layout(in.streams, in.context.stream_kind()), in.context.names.view_names);
  // with_links sets only the layout's own reactors, so the embedded plot settings get them here.
  layout.plot_settings.reactors = in.common.reactors;
  store(in, with_links(std::move(layout), in));
}

void decode_plot_settings(ObjectDispatchInput& in) {
  const PlotSettingsRecord record = read_plot_settings(in.streams, in.context.stream_kind());
  store(in, with_links(plot_settings_from_record(record, in.context.names.view_names), in));
}

void decode_mleader_style(ObjectDispatchInput& in) {
  store(in, with_identity(read_mleader_style(in.streams, in.context.stream_kind(), in.context.version()), in));
}

void decode_image_def(ObjectDispatchInput& in) { store(in, with_identity(read_image_def(in.streams), in)); }

void decode_image_def_reactor(ObjectDispatchInput& in) {
  // Read only to advance the stream; the stored object carries no data.
  in.streams.main.read_bit_long();  // the class version
  store(in, with_identity(ImageDefReactor{}, in));
}

void decode_scale(ObjectDispatchInput& in) { store(in, with_identity(read_scale(in.streams), in)); }

void decode_sort_ents_table(ObjectDispatchInput& in) {
  store(in, with_identity(read_sort_ents_table(in.streams), in));
}

void decode_raster_variables(ObjectDispatchInput& in) {
  store(in, with_identity(read_raster_variables(in.streams), in));
}

void decode_db_color(ObjectDispatchInput& in) { store(in, with_identity(read_db_color(in.streams), in)); }

void decode_wipeout_variables(ObjectDispatchInput& in) {
  WipeoutVariables variables;
  // The bit short is narrowed to 16 signed bits.
  variables.display_frame = static_cast<std::int16_t>(in.streams.main.read_bit_short());
  store(in, with_identity(variables, in));
}

void decode_underlay_definition(ObjectDispatchInput& in) {
  UnderlayDefinition definition;
  definition.file_path = in.streams.read_text();
  definition.name = in.streams.read_text();
  // Codes 135, 136 and 137 become kinds 0, 1 and 2. This depends on the order of UnderlayKind's
  // enumerators.
  definition.kind = static_cast<UnderlayKind>(in.type_code - 135);
  store(in, with_identity(std::move(definition), in));
}

void decode_table_content(ObjectDispatchInput& in) {
  TableContentObject object;
  object.content = read_table_content(in.streams, in.context.stream_kind());
  store(in, with_links(std::move(object), in));
}

void decode_table_style(ObjectDispatchInput& in) {
  store(in, with_identity(read_table_style(in.streams, in.context.stream_kind()), in));
}

// A payload that holds `data`, its other fields left to be filled.
template <class T, class Data>
T holding(Data data) {
  // T is default-constructed, so every field besides data keeps its default.
  T payload;
  payload.data = std::move(data);
  return payload;
}

template <class Kind>
void decode_simple_kind(ObjectDispatchInput& in) {
  // The record's body is not read; the payload holds only a default Kind.
  store(in, with_links(holding<SimpleObject>(SimpleObjectData{Kind{}}), in));
}

void decode_geo_data(ObjectDispatchInput& in) { store(in, with_links(read_geo_data(in.streams), in)); }

void decode_spatial_filter(ObjectDispatchInput& in) { store(in, with_identity(read_spatial_filter(in.streams), in)); }

void decode_block_visibility_parameter(ObjectDispatchInput& in) {
  // Copied into the visibility side map before it is moved into the object store.
  BlockVisibilityParameter parameter = with_identity(read_block_visibility_parameter(in.streams), in);
  in.result.visibility_parameters.insert_or_assign(in.handle, parameter);
  store(in, std::move(parameter));
}

void decode_field(ObjectDispatchInput& in) {
  Field field = with_identity(read_field(in.streams, in.context.stream_kind()), in);
  // The summary is taken before field is moved away. A repeated handle overwrites the earlier
  // entry.
  in.result.field_summaries.insert_or_assign(
      in.handle, FieldSummary{field.evaluator_id, field.field_code, field.objects, in.handle, field.owner_handle});
  store(in, std::move(field));
}

void decode_field_list(ObjectDispatchInput& in) { store(in, with_identity(read_field_list(in.streams), in)); }

void decode_visual_style(ObjectDispatchInput& in) {
  store(in, with_links(read_visual_style(in.streams, in.context.stream_kind(), in.context.version()), in));
}

void decode_material(ObjectDispatchInput& in) {
  store(in, with_links(read_material(in.streams, in.context.stream_kind()), in));
}

// Reads the record as the named class object; false (streams untouched) when the reader does
// not take the name. Of the section view styles a chunk keeps the first one's summary.
bool decode_class_object_named(ObjectDispatchInput& in, std::string_view dxf_name) {
  auto data = read_class_object(in.streams, dxf_name, in.context.stream_kind(), in.context.version());
  if (!data) return false;
  // The summary is set only while section_view_style is still empty, so later section view styles
  // in the same chunk are stored but not summarized.
  if (const auto* style = std::get_if<SectionViewStyle>(&*data); style && !in.result.section_view_style) {
    in.result.section_view_style = summarize_section_view_style(*style);
  }
  store(in, with_links(holding<ClassObject>(std::move(*data)), in));
  return true;
}

// A dynamic-block or solid-history object with its class's names.
void store_eval_graph_node(ObjectDispatchInput& in, EvalGraphNodeData data, std::string dxf_name,
                           std::string class_name) {
  EvalGraphNode node;
  node.data = std::move(data);
  node.dxf_name = std::move(dxf_name);
  node.class_name = std::move(class_name);
  store(in, with_links(std::move(node), in));
}

void decode_block_representation(ObjectDispatchInput& in) {
  const BlockRepresentationData data = read_block_representation_data(in.streams);
  // Maps this record's handle to its block handle, next to storing the node itself.
  in.result.block_representations.insert_or_assign(in.handle, data.block_handle);
  store_eval_graph_node(in, data, "ACDB_BLOCKREPRESENTATION_DATA", "AcDbBlockRepresentationData");
}

// An R13/R14 VBA project is not read; it is kept whole like any object without a reader.
void decode_vba_project(ObjectDispatchInput& in) {
  // A false return leaves the streams untouched, so the fallback copies the same full record.
  if (!decode_class_object_named(in, "VBA_PROJECT")) keep_unknown_object(in);
}

using ObjectBranch = void (*)(ObjectDispatchInput&);

// The coded objects that have a reader; every other code takes the class path or is kept as an
// unknown object.
ObjectBranch coded_branch(std::uint16_t type_code) {
  // Keep this switch in step with is_coded_object. Every code that is_coded_object accepts has a
  // case here today, and an accepted code without a case would be kept as unknown.
  switch (type_code) {
    case 42: return decode_dictionary;
    case 72: return decode_group;
    case 73: return decode_mline_style;
    case 75: return decode_simple_kind<Type75>;
    case 76: return decode_simple_kind<LongTransaction>;
    case 79: return decode_xrecord;
    case 80: return decode_placeholder;
    case 81: return decode_vba_project;
    case 82: return decode_layout;
    case 105: return decode_table_content;
    case 106: return decode_table_style;
    case 120: return decode_dictionary_with_default;
    case 121: return decode_dictionary_var;
    case 122: return decode_plot_settings;
    case 123: return decode_mleader_style;
    case 124: return decode_image_def;
    case 125: return decode_image_def_reactor;
    case 126: return decode_scale;
    case 127: return decode_sort_ents_table;
    case 128: return decode_raster_variables;
    case 129: return decode_db_color;
    case 130: return decode_wipeout_variables;
    case 131: return decode_geo_data;
    case 132: return decode_block_visibility_parameter;
    case 133: return decode_block_representation;
    case 134: return decode_spatial_filter;
    case 135:
    case 136:
    case 137: return decode_underlay_definition;
    case 138: return decode_field;
    case 139: return decode_field_list;
    case 140: return decode_visual_style;
    case 141: return decode_material;
    case 142: return decode_simple_kind<ObjectPointer>;
    default: return nullptr;
  }
}

// The fixed and builder-assigned object codes (42..142) that have a row of their own; the
// other codes of that range are class-based.
bool is_coded_object(std::uint16_t type_code) {
  // For example, 74 and 100 take the class path, while 105 and 130 are coded.
  if (type_code < 42 || type_code > 142) return false;
  if (type_code >= 43 && type_code <= 71) return false;
  if (type_code == 74 || type_code == 77 || type_code == 78) return false;
  if (type_code >= 83 && type_code <= 104) return false;
  if (type_code >= 107 && type_code <= 119) return false;
  return true;
}

void append_once(std::vector<Handle>& list, Handle handle) {
  // A linear scan; it keeps insertion order and skips repeats.
  if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

// Side results of view-representation records, kept beside the objects: the owners of section
// definitions, and the first 20 handles of a view representation (read on a copy of the streams,
// which its reader then reads again).
void note_view_rep_links(ObjectDispatchInput& in, const std::string& upper_name) {
  if (upper_name == "ACDBVIEWREPSECTIONDEFINITION") {
    // An owner of 0 is not recorded.
    if (in.common.owner_handle != 0) append_once(in.result.section_definition_owners, in.common.owner_handle);
  } else if (upper_name == "ACDBVIEWREP") {
    // Reading a copy leaves the real streams at the record start, so the class-object reader later
    // reads the same handles again.
    RecordStreams copy = in.streams;
    std::vector<Handle> handles;
    handles.reserve(kViewRepHandleCount);
    for (std::size_t i = 0; i < kViewRepHandleCount; ++i) handles.push_back(copy.read_handle_reference());
    while (!handles.empty() && handles.back() == 0) handles.pop_back();
    in.result.view_rep_handles.insert_or_assign(in.handle, std::move(handles));
  }
}

bool decode_simple_object(ObjectDispatchInput& in, std::string_view upper_name) {
  // An empty result means the reader does not take this name, and the class path moves on.
  auto data = read_simple_object(in.streams, upper_name);
  if (!data) return false;
  store(in, with_links(holding<SimpleObject>(std::move(*data)), in));
  return true;
}

// Compared exactly against the table_key form of the class name.
constexpr std::string_view kLineStyleNames[] = {"LSDEFINITION",        "LSPOINTCOMPONENT",
                                                "LSSYMBOLCOMPONENT",   "LSCOMPOUNDCOMPONENT",
                                                "LSINTERNALCOMPONENT", "LSSTROKEPATTERNCOMPONENT"};
constexpr std::string_view kRawObjectNames[] = {"NPOCOLLECTION",       "MCDBCONTAINER2",
                                                "XREFPANELOBJECT",     "EXACXREFPANELOBJECT",
                                                "ACAD_PROXY_OBJECT_WRAPPER", "AEC_REFEDIT_STATUS_TRACKER"};

template <std::size_t N>
bool is_one_of(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// A component type the reader does not know drops the record: no object, no side entry.
void decode_line_style_component(ObjectDispatchInput& in, const std::string& upper_name) {
  auto data = read_line_style_component(in.streams, upper_name);
  // Nothing is stored and no side map entry is written.
  if (!data) return;
  if (const auto* definition = std::get_if<LineStyleDefinition>(&*data)) {
    // Definitions go to one side map by name and component; every other component goes to the
    // composition map.
    in.result.line_style_definitions.insert_or_assign(
        in.handle, LineStyleName{definition->name, in.handle, definition->component});
  } else {
    const auto& component = std::get<LineStyleComponentRecord>(*data);
    in.result.line_style_component_refs.insert_or_assign(
        in.handle, LineStyleComposition{component.name, collect_reference_handles(component.kind), in.handle,
                                        component.common_value, static_cast<std::uint8_t>(component.kind.index())});
  }
  LineStyleComponent component = holding<LineStyleComponent>(std::move(*data));
  component.dxf_name = upper_name;
  store(in, with_links(std::move(component), in));
}

std::string class_name_of(const ObjectDispatchInput& in) {
  const std::string* name = find_class_name(in.context.classes, in.type_code);
  return name != nullptr ? *name : std::string{};
}

// The record's remaining data bits, as stored.
void keep_raw_object(ObjectDispatchInput& in, const std::string& upper_name) {
  RawObject object;
  object.dxf_name = upper_name;
  object.class_name = class_name_of(in);
  object.data = capture_remaining_bits(in.streams, in.streams.own_handle).bits;
  store(in, with_links(std::move(object), in));
}

// A context class without a reader keeps its first handle as its context.
void decode_context_data(ObjectDispatchInput& in, const std::string& upper_name) {
  auto record = read_context_data(in.streams, upper_name, in.context.stream_kind(), in.context.version());
  // Without a reader, the first handle reference is taken as the context. A handle of 0 is never
  // recorded.
  const Handle context = record ? record->context_handle : in.streams.read_handle_reference();
  // Written before the reader check, so the context handle is kept even when the record itself is
  // kept as unknown.
  if (context != 0) in.result.context_handles.insert_or_assign(in.handle, context);
  if (!record) {
    keep_unknown_object(in);
    return;
  }
  ObjectContextData object;
  object.data = std::move(record->data);
  object.context_handle = record->context_handle;
  object.class_version = record->class_version;
  object.is_default = record->is_default;
  store(in, with_links(std::move(object), in));
}

// The class path: each step either takes the record or passes it on; what none takes is kept
// as an unknown object.
void decode_class_object(ObjectDispatchInput& in) {
  const std::string* dxf_name = find_dxf_name(in.context.classes, in.type_code);
  // A code that is not in the class table cannot be named, so it goes straight to the unknown
  // store.
  if (dxf_name == nullptr) return keep_unknown_object(in);
  // Every later name comparison and stored dxf_name uses this table_key form.
  std::string name = table_key(*dxf_name);
  if (auto data = read_assoc_object(in.streams, name, in.context.stream_kind(), in.context.version())) {
    const std::string* class_name = find_class_name(in.context.classes, in.type_code);
    AssocObject object;
    object.data = std::move(*data);
    object.dxf_name = name;
    // The class name is empty when assoc_acdb_class_name finds none.
    object.class_name = assoc_acdb_class_name(class_name, name).value_or("");
    object.version = in.result.version;
    return store(in, with_links(std::move(object), in));
  }
  if (decode_simple_object(in, name)) return;
  // The order of readers matters: the first that takes a name wins. A name known to two readers
  // always goes to the earlier one.
  auto node = read_dynamic_block_object(in.streams, name);
  if (!node) node = read_solid_history_object(in.streams, name, in.context.stream_kind(), in.context.version());
  if (node) return store_eval_graph_node(in, std::move(*node), std::move(name), class_name_of(in));
  if (is_one_of(name, kLineStyleNames)) return decode_line_style_component(in, name);
  if (is_one_of(name, kRawObjectNames)) return keep_raw_object(in, name);
  // Runs for every name that reaches this point, even if the record is later kept as unknown.
  note_view_rep_links(in, name);
  if (decode_class_object_named(in, name)) return;
  if (is_object_context_data_class(name)) return decode_context_data(in, name);
  keep_unknown_object(in);
}

}  // namespace

void dispatch_object(ObjectDispatchInput& in) {
  // The coded range is checked first, so codes 42..142 never consult the class table or the proxy
  // path.
  if (is_coded_object(in.type_code)) {
    if (const ObjectBranch branch = coded_branch(in.type_code)) {
      branch(in);
    } else {
      keep_unknown_object(in);
    }
    return;
  }
  // Code 499 is the proxy object.
  if (in.type_code == 499) {
    decode_proxy_object(in);
    return;
  }
  decode_class_object(in);
}

void keep_unknown_object(ObjectDispatchInput& in) {
  UnknownObject object;
  // The class name is looked up by raw_type, not by the type_code the dispatch used.
  object.class_name = class_dxf_name(in.context.classes, in.raw_type);
  object.handle = in.handle;
  object.owner_handle = in.common.owner_handle;
  // A fallback after a partial read still keeps the full body, because copy_record_bytes ignores
  // the read position.
  object.raw_data = copy_record_bytes(in.streams);
  object.handle_stream_bits = in.streams.handle_stream_bits;
  object.version = in.result.version;
  store(in, std::move(object));
}

}  // namespace quillmar
