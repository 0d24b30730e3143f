/*
 * Object is one variant over every non-graphical kind, and the helpers below reach into whichever
 * alternative it holds through std::visit. Handles come straight from each payload's handle and
 * owner_handle members, so every alternative must have both. The type name comes from the
 * kObjectTypeName table for kinds with a fixed name; kinds whose name depends on their data are
 * routed by an if constexpr chain to their own name field or naming function. Only the branch for
 * the held kind is compiled, so a member like class_name need exist only on that kind.
 */
#pragma once
// A non-graphical object of a drawing: one of the object kinds, each carrying its own handle
// and owner handle.
//
// A new kind is one payload file plus one entry in `Object` below; code that works on every
// kind goes through `object_handle`, `object_owner_handle` and `object_type_name`.

#include <string_view>
#include <variant>

#include "document/handle.hpp"
#include "objects/assoc_object.hpp"
#include "objects/block_visibility_parameter.hpp"
#include "objects/db_color.hpp"
#include "objects/class_object.hpp"
#include "objects/dictionary.hpp"
#include "objects/dictionary_var.hpp"
#include "objects/dictionary_with_default.hpp"
#include "objects/eval_graph_node.hpp"
#include "objects/field.hpp"
#include "objects/field_list.hpp"
#include "objects/geo_data.hpp"
#include "objects/group.hpp"
#include "objects/image_def.hpp"
#include "objects/layout.hpp"
#include "objects/line_style_component.hpp"
#include "objects/material.hpp"
#include "objects/mleader_style.hpp"
#include "objects/mline_style.hpp"
#include "objects/object_context_data.hpp"
#include "objects/placeholder.hpp"
#include "objects/plot_settings.hpp"
#include "objects/proxy_object.hpp"
#include "objects/raster_variables.hpp"
#include "objects/raw_object.hpp"
#include "objects/scale.hpp"
#include "objects/simple_object.hpp"
#include "objects/sort_ents_table.hpp"
#include "objects/table_content_object.hpp"
#include "objects/table_style.hpp"
#include "objects/underlay_definition.hpp"
#include "objects/unknown_object.hpp"
#include "objects/visual_style.hpp"
#include "objects/xrecord.hpp"

namespace quillmar {

using Object = std::variant<Dictionary, Layout, MLineStyle, PlotSettings, MLeaderStyle, TableStyle, Scale,
                            DictionaryVar, AcDbPlaceHolder, DictionaryWithDefault, UnknownObject,
                            XRecord, Group, FieldList, SortEntsTable, ImageDef, ImageDefReactor, RasterVariables,
                            DbColor, WipeoutVariables, UnderlayDefinition, VisualStyle, Material, ClassObject,
                            TableContentObject, EvalGraphNode, AssocObject, RawObject, ProxyObject, GeoData,
                            SpatialFilter, BlockVisibilityParameter, SimpleObject, Field, LineStyleComponent,
                            ObjectContextData>;

// The DXF name of each kind ("DICTIONARY", "LAYOUT", ...); an unknown object gives its class
// name, a raw, dynamic-block, associative or line-style object its DXF name, an underlay
// definition, a class or simple object the name of its kind, context data "OBJECTCONTEXTDATA".
template <class T> inline constexpr std::string_view kObjectTypeName = {};
// Specializations exist only for kinds with one fixed name; any kind left on the primary template
// yields an empty view unless object_type_name routes it to another branch first.
template <> inline constexpr std::string_view kObjectTypeName<Dictionary> = "DICTIONARY";
template <> inline constexpr std::string_view kObjectTypeName<Layout> = "LAYOUT";
template <> inline constexpr std::string_view kObjectTypeName<MLineStyle> = "MLINESTYLE";
template <> inline constexpr std::string_view kObjectTypeName<PlotSettings> = "PLOTSETTINGS";
template <> inline constexpr std::string_view kObjectTypeName<MLeaderStyle> = "MLEADERSTYLE";
template <> inline constexpr std::string_view kObjectTypeName<TableStyle> = "TABLESTYLE";
template <> inline constexpr std::string_view kObjectTypeName<Scale> = "SCALE";
template <> inline constexpr std::string_view kObjectTypeName<DictionaryVar> = "DICTIONARYVAR";
template <> inline constexpr std::string_view kObjectTypeName<AcDbPlaceHolder> = "ACDBPLACEHOLDER";
template <> inline constexpr std::string_view kObjectTypeName<DictionaryWithDefault> = "ACDBDICTIONARYWDFLT";
template <> inline constexpr std::string_view kObjectTypeName<XRecord> = "XRECORD";
template <> inline constexpr std::string_view kObjectTypeName<Group> = "GROUP";
template <> inline constexpr std::string_view kObjectTypeName<FieldList> = "FIELDLIST";
template <> inline constexpr std::string_view kObjectTypeName<SortEntsTable> = "SORTENTSTABLE";
template <> inline constexpr std::string_view kObjectTypeName<ImageDef> = "IMAGEDEF";
template <> inline constexpr std::string_view kObjectTypeName<ImageDefReactor> = "IMAGEDEF_REACTOR";
template <> inline constexpr std::string_view kObjectTypeName<RasterVariables> = "RASTERVARIABLES";
template <> inline constexpr std::string_view kObjectTypeName<DbColor> = "DBCOLOR";
template <> inline constexpr std::string_view kObjectTypeName<WipeoutVariables> = "WIPEOUTVARIABLES";
template <> inline constexpr std::string_view kObjectTypeName<VisualStyle> = "VISUALSTYLE";
template <> inline constexpr std::string_view kObjectTypeName<Material> = "MATERIAL";
template <> inline constexpr std::string_view kObjectTypeName<TableContentObject> = "TABLECONTENT";
template <> inline constexpr std::string_view kObjectTypeName<ProxyObject> = "ACAD_PROXY_OBJECT";
template <> inline constexpr std::string_view kObjectTypeName<GeoData> = "GEODATA";
template <> inline constexpr std::string_view kObjectTypeName<SpatialFilter> = "SPATIAL_FILTER";
template <> inline constexpr std::string_view kObjectTypeName<Field> = "FIELD";
template <> inline constexpr std::string_view kObjectTypeName<BlockVisibilityParameter> = "BLOCKVISIBILITYPARAMETER";

// The DXF name of an underlay definition follows its kind.
inline std::string_view underlay_definition_type_name(UnderlayKind kind) {
  // Every kind other than Dwf and Dgn, including any added later, reports PDFDEFINITION through
  // the default branch.
  switch (kind) {
    case UnderlayKind::Dwf: return "DWFDEFINITION";
    case UnderlayKind::Dgn: return "DGNDEFINITION";
    default: return "PDFDEFINITION";
  }
}

// Picks, per held kind and at compile time, where the name comes from; for example, an
// UnknownObject with class_name "ACDBSOMETHING" reports that text, and a Layout reports "LAYOUT".
inline std::string_view object_type_name(const Object& object) {
  return std::visit(
      [](const auto& payload) -> std::string_view {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, UnknownObject>) {
          // The returned view reads the payload's own name field, so use it only while that object
          // lives; the same holds for the dxf_name branch.
          return payload.class_name;
        } else if constexpr (std::is_same_v<T, UnderlayDefinition>) {
          return underlay_definition_type_name(payload.kind);
        } else if constexpr (std::is_same_v<T, ClassObject>) {
          // Class and simple objects are named from their inner data, not from the wrapper kind.
          return class_object_type_name(payload.data);
        } else if constexpr (std::is_same_v<T, SimpleObject>) {
          return simple_object_type_name(payload.data);
        } else if constexpr (std::is_same_v<T, RawObject> || std::is_same_v<T, EvalGraphNode> ||
                             std::is_same_v<T, AssocObject> || std::is_same_v<T, LineStyleComponent>) {
          return payload.dxf_name;
        } else if constexpr (std::is_same_v<T, ObjectContextData>) {
          // Every context-data alternative shares this one name; the inner kind is not reflected
          // in it.
          return "OBJECTCONTEXTDATA";
        } else {
          // Reached by each kind not matched above, so a new kind that needs a data-dependent name
          // needs its own branch ahead of this one.
          return kObjectTypeName<T>;
        }
      },
      object);
}

// Compiles only while every Object alternative has a handle member; a Dictionary built with handle
// 0x20 returns 0x20.
inline Handle object_handle(const Object& object) {
  return std::visit([](const auto& payload) { return payload.handle; }, object);
}

// Same requirement as object_handle, applied to owner_handle; no lookup is done, so an owner
// missing from the document is returned as is.
inline Handle object_owner_handle(const Object& object) {
  return std::visit([](const auto& payload) { return payload.owner_handle; }, object);
}

}  // namespace quillmar
