#include "objects/class_object.hpp"

namespace quillmar {

namespace {

template <class T> constexpr std::string_view kKindName = {};
template <> constexpr std::string_view kKindName<VbaProject> = "VBA_PROJECT";
template <> constexpr std::string_view kKindName<DataLink> = "DATALINK";
template <> constexpr std::string_view kKindName<DataTable> = "DATATABLE";

}  // namespace

std::string_view class_object_type_name(const ClassObjectData& data) {
  return std::visit([](const auto& kind) { return kKindName<std::decay_t<decltype(kind)>>; }, data);
}

}  // namespace quillmar
