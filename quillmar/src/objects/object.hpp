#pragma once
// A non-graphical object of a drawing: one of the object kinds, each carrying its own handle
// and owner handle.
//
// A new kind is one payload file plus one entry in `Object` below; code that works on every
// kind goes through `object_handle`, `object_owner_handle` and `object_type_name`.

#include <string_view>
#include <variant>

#include "document/handle.hpp"
#include "objects/class_object.hpp"
#include "objects/dictionary.hpp"
#include "objects/dictionary_var.hpp"
#include "objects/dictionary_with_default.hpp"
#include "objects/layout.hpp"
#include "objects/mleader_style.hpp"
#include "objects/mline_style.hpp"
#include "objects/placeholder.hpp"
#include "objects/plot_settings.hpp"
#include "objects/scale.hpp"
#include "objects/table_style.hpp"
#include "objects/unknown_object.hpp"

namespace quillmar {

using Object = std::variant<Dictionary, Layout, MLineStyle, PlotSettings, MLeaderStyle, TableStyle, Scale,
                            DictionaryVar, AcDbPlaceHolder, DictionaryWithDefault, UnknownObject,
                            ClassObject>;

// The DXF name of each kind ("DICTIONARY", "LAYOUT", ...); an unknown object gives its class
// name, a class object the name of its kind.
template <class T> inline constexpr std::string_view kObjectTypeName = {};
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

inline std::string_view object_type_name(const Object& object) {
  return std::visit(
      [](const auto& payload) -> std::string_view {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, UnknownObject>) {
          return payload.class_name;
        } else if constexpr (std::is_same_v<T, ClassObject>) {
          return class_object_type_name(payload.data);
        } else {
          return kObjectTypeName<T>;
        }
      },
      object);
}

inline Handle object_handle(const Object& object) {
  return std::visit([](const auto& payload) { return payload.handle; }, object);
}

inline Handle object_owner_handle(const Object& object) {
  return std::visit([](const auto& payload) { return payload.owner_handle; }, object);
}

}  // namespace quillmar
