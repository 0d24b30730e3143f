/*
 * Reads object context data records. An exact match of the upper-cased class name selects one of
 * sixteen context classes. Each record starts with a BS class version and a default bit, then a
 * body in that class's layout. Bodies read the context handle at different points: after the body
 * for most, first for MLeader and AnnotScale, and inside the readers of dimensions and MTEXT
 * attributes. Helpers read embedded handles and BD lists with counts limited by the data that
 * remains.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/context_data_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/multileader_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// Cap for the item count of a hatch context and for each item's own value count.
constexpr std::size_t kHatchItemCap = 10000;
// The column count of an MTEXT context has no cap of its own; a damaged one must not allocate.
constexpr std::int64_t kMaxColumnCount = 100000;

// One value for each name in kContextNames; read_context_body switches on it to choose the layout.
enum class ContextClass : std::uint8_t {
  FeatureControlFrame, HatchView, Text, HatchScale, MText, AlignedDim, DiametricDim, RadialDim, BlockReference,
  Leader, AngularDim, OrdinateDim, MLeader, LargeRadialDim, AnnotScale, MTextAttribute
};

struct ContextName {
  std::string_view name;
  ContextClass kind;
};

// In the order of comparison within one length.
constexpr ContextName kContextNames[] = {
    {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", ContextClass::FeatureControlFrame},
    {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", ContextClass::HatchView},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", ContextClass::Text},
    {"ACDB_HATCHSCALECONTEXTDATA_CLASS", ContextClass::HatchScale},
    {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", ContextClass::MText},
    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", ContextClass::AlignedDim},
    {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", ContextClass::DiametricDim},
    {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", ContextClass::RadialDim},
    {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", ContextClass::BlockReference},
    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", ContextClass::Leader},
    {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", ContextClass::AngularDim},
    {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", ContextClass::OrdinateDim},
    {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", ContextClass::MLeader},
    {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", ContextClass::LargeRadialDim},
    {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", ContextClass::AnnotScale},
    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", ContextClass::MTextAttribute},
};

// Exact and case-sensitive, so the caller must pass the name already upper-cased. The size test
// lets entries of other lengths fail before their characters are compared.
std::optional<ContextClass> find_context_class(std::string_view upper_name) {
  for (const ContextName& entry : kContextNames) {
    if (entry.name.size() == upper_name.size() && entry.name == upper_name) return entry.kind;
  }
  return std::nullopt;
}

// One-call readers of the main stream; bs keeps the read value as a signed 16-bit number.
std::int32_t bl(RecordStreams& streams) { return streams.main.read_bit_long(); }
std::int16_t bs(RecordStreams& streams) { return static_cast<std::int16_t>(streams.main.read_bit_short()); }
double bd(RecordStreams& streams) { return streams.main.read_bit_double(); }
double rd(RecordStreams& streams) { return streams.main.read_raw_double(); }
bool b(RecordStreams& streams) { return streams.main.read_bit(); }
Handle h(RecordStreams& streams) { return streams.read_handle_reference(); }

// Fills every element of the array, so the array's size in the context type fixes how many BD are
// read.
template <std::size_t N>
void read_bds(RecordStreams& streams, std::array<double, N>& values) {
  for (double& value : values) value = bd(streams);
}

// From the column type on: the columns of an MTEXT context.
std::optional<MTextColumns> read_mtext_columns(RecordStreams& streams, std::int32_t column_type) {
  // Column type 0 means no columns and no further fields, leaving the stream at the next field.
  if (column_type == 0) return std::nullopt;
  MTextColumns columns;
  columns.count = bl(streams);
  columns.width = bd(streams);
  columns.gutter = bd(streams);
  columns.auto_height = b(streams);
  columns.flow_reversed = b(streams);
  // Only column type 2 without auto height stores per-column heights. The count is clamped to 0 to
  // 100000, so -3 gives no heights and 5 asks for five.
  if (column_type == 2 && !columns.auto_height) {
    const auto end = static_cast<std::int32_t>(std::clamp<std::int64_t>(columns.count, 0, kMaxColumnCount));
    columns.heights = collect_bd_values(streams.main, 0, end);
  }
  return columns;
}

// BL, ten BD, the column type and the columns.
MTextContext read_mtext_numbers(RecordStreams& streams) {
  MTextContext mtext;
  mtext.first_value = bl(streams);
  read_bds(streams, mtext.values);
  mtext.column_type = bl(streams);
  mtext.columns = read_mtext_columns(streams, mtext.column_type);
  return mtext;
}

// A BS, a BD and then raw doubles, as many as the raw_values array holds.
TextContext read_text_context(RecordStreams& streams) {
  TextContext text;
  text.short_value = bs(streams);
  text.value = bd(streams);
  for (double& value : text.raw_values) value = rd(streams);
  return text;
}

// Shared by all six dimension kinds. subkind only tags the result, and the second point exists
// only for the kinds called with two_points. The context handle is written through the reference
// argument between the points and the second handle, because it lies inside this layout.
DimensionContext read_dimension_context(RecordStreams& streams, std::uint8_t subkind, bool two_points,
                                        Handle& context_handle) {
  DimensionContext dimension;
  dimension.subkind = subkind;
  dimension.raw_value_1 = rd(streams);
  dimension.raw_value_2 = rd(streams);
  dimension.flags[0] = b(streams);
  dimension.value = bd(streams);
  // Ten flags in all: flag 0 before the BD value, flags 1 to 6 before the raw byte, and flags 7 to
  // 9 after it.
  for (std::size_t i = 1; i < 7; ++i) dimension.flags[i] = b(streams);
  dimension.byte_value = streams.main.read_raw_char();
  for (std::size_t i = 7; i < 10; ++i) dimension.flags[i] = b(streams);
  dimension.first_point = streams.main.read_3bd();
  if (two_points) dimension.second_point = streams.main.read_3bd();
  context_handle = h(streams);
  dimension.second_handle = h(streams);
  return dimension;
}

// When the embedded bit is set, the handle count comes first, clamped to kMaxEntityListCount,
// followed by the embedded flags and MTEXT numbers. The embedded handles come only after the
// context handle, so the count has to be kept across that read.
MTextAttributeContext read_mtext_attribute_context(RecordStreams& streams, DwgVersion version,
                                                   Handle& context_handle) {
  MTextAttributeContext attribute;
  attribute.short_value = bs(streams);
  attribute.value = bd(streams);
  for (double& value : attribute.raw_values) value = rd(streams);
  attribute.embedded_flag = b(streams);
  std::size_t handle_count = 0;
  if (attribute.embedded_flag) {
    EmbeddedMTextContext embedded;
    handle_count = clamp_count(bl(streams), kMaxEntityListCount);
    embedded.flag_1 = b(streams);
    // The second embedded flag exists only from AC1027 on.
    if (version >= DwgVersion::AC1027) embedded.flag_2 = b(streams);
    embedded.short_value = bs(streams);
    embedded.flag_3 = b(streams);
    embedded.mtext = read_mtext_numbers(streams);
    attribute.embedded = std::move(embedded);
  }
  context_handle = h(streams);
  if (attribute.embedded) {
    EmbeddedMTextContext& embedded = *attribute.embedded;
    const std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t>(embedded.flag_1),
                                            static_cast<std::uint8_t>(embedded.flag_2),
                                            static_cast<std::uint8_t>(embedded.flag_3)};
    // The three flags serve as the bytes of the handle block, so flag_1 being 0 is what adds the
    // extra handle.
    embedded.handles = read_context_data_handles(streams, handle_count, embedded.short_value, bytes);
  }
  return attribute;
}

LeaderContext read_leader_context(RecordStreams& streams) {
  BitReader& main = streams.main;
  LeaderContext leader;
  // The point count is a BL capped at kMaxEntityListCount, and the three points and the bit follow
  // the list.
  leader.points = read_items<Vector3D>(streams, bl(streams), kMaxEntityListCount, ItemStart::Main,
                                       [&] { return main.read_3bd(); });
  leader.point_1 = main.read_3bd();
  leader.flag = b(streams);
  leader.point_2 = main.read_3bd();
  leader.point_3 = main.read_3bd();
  return leader;
}

// Items, four BD, the BL list and a flag: the part both hatch contexts share.
HatchScaleContext read_hatch_scale(RecordStreams& streams) {
  HatchScaleContext hatch;
  hatch.items = read_items<HatchContextItem>(streams, bs(streams), kHatchItemCap, ItemStart::Main, [&] {
    HatchContextItem item;
    read_bds(streams, item.doubles);
    item.values = read_items<double>(streams, bs(streams), kHatchItemCap, ItemStart::Main, [&] { return bd(streams); });
    return item;
  });
  read_bds(streams, hatch.values);
  hatch.longs = read_items<std::int32_t>(streams, bl(streams), kMaxEntityListCount, ItemStart::Main,
                                         [&] { return bl(streams); });
  hatch.flag = b(streams);
  return hatch;
}

// Most kinds read the context handle after their body. AnnotScale has nothing but the handle,
// MLeader reads it before its body, and the dimension and MTEXT attribute readers set it
// themselves.
ContextData read_context_body(RecordStreams& streams, ContextClass kind, StreamReaderKind stream_kind,
                              DwgVersion version, Handle& context_handle) {
  switch (kind) {
    case ContextClass::AnnotScale: context_handle = h(streams); return AnnotScaleContext{};
    case ContextClass::BlockReference: {
      BlockReferenceContext block;
      read_bds(streams, block.values);
      context_handle = h(streams);
      return block;
    }
    case ContextClass::Text: {
      TextContext text = read_text_context(streams);
      context_handle = h(streams);
      return text;
    }
    case ContextClass::MText: {
      MTextContext mtext = read_mtext_numbers(streams);
      context_handle = h(streams);
      return mtext;
    }
    case ContextClass::AlignedDim: return read_dimension_context(streams, 0, false, context_handle);
    case ContextClass::AngularDim: return read_dimension_context(streams, 1, false, context_handle);
    case ContextClass::DiametricDim: return read_dimension_context(streams, 2, true, context_handle);
    case ContextClass::RadialDim: return read_dimension_context(streams, 3, false, context_handle);
    case ContextClass::LargeRadialDim: return read_dimension_context(streams, 4, true, context_handle);
    case ContextClass::OrdinateDim: return read_dimension_context(streams, 5, true, context_handle);
    case ContextClass::MLeader:
      context_handle = h(streams);
      return MLeaderObjectContext{read_mleader_context(streams, stream_kind, true)};
    case ContextClass::MTextAttribute: return read_mtext_attribute_context(streams, version, context_handle);
    case ContextClass::Leader: {
      LeaderContext leader = read_leader_context(streams);
      context_handle = h(streams);
      return leader;
    }
    case ContextClass::FeatureControlFrame: {
      FeatureControlFrameContext frame;
      read_bds(streams, frame.values);
      context_handle = h(streams);
      return frame;
    }
    case ContextClass::HatchScale: {
      HatchScaleContext hatch = read_hatch_scale(streams);
      context_handle = h(streams);
      return hatch;
    }
    // The hatch view body is the hatch scale part, then its own values and a bit, then the context
    // handle and a second handle.
    case ContextClass::HatchView:
    default: {
      HatchViewContext view;
      view.scale = read_hatch_scale(streams);
      read_bds(streams, view.view_values);
      view.view_flag = b(streams);
      context_handle = h(streams);
      view.second_handle = h(streams);
      return view;
    }
  }
}

}  // namespace

// Broader than find_context_class: any name containing OBJECTCONTEXTDATA passes here, even one not
// in kContextNames, for which read_context_data then returns no value.
bool is_object_context_data_class(std::string_view upper_name) {
  return upper_name.find("OBJECTCONTEXTDATA") != std::string_view::npos ||
         upper_name == "ACDB_HATCHVIEWCONTEXTDATA_CLASS" || upper_name == "ACDB_HATCHSCALECONTEXTDATA_CLASS";
}

std::optional<ContextDataRecord> read_context_data(RecordStreams& streams, std::string_view upper_name,
                                                   StreamReaderKind kind, DwgVersion version) {
  const std::optional<ContextClass> context_class = find_context_class(upper_name);
  // An unlisted name reads nothing, so the streams stay where they were.
  if (!context_class) return std::nullopt;
  ContextDataRecord record;
  record.class_version = bs(streams);
  record.is_default = b(streams);
  record.data = read_context_body(streams, *context_class, kind, version, record.context_handle);
  return record;
}

// Order: first handle, the counted handles, an extra handle only when bytes[0] is 0, and a last
// handle.
ContextDataHandles read_context_data_handles(RecordStreams& streams, std::size_t handle_count,
                                             std::int16_t short_value, std::array<std::uint8_t, 3> bytes) {
  ContextDataHandles result;
  result.short_value = short_value;
  result.bytes = bytes;
  result.first_handle = h(streams);
  result.handles = read_handles(streams, handle_count);
  if (bytes[0] == 0) {
    result.has_extra_handle = true;
    result.extra_handle = h(streams);
  }
  result.last_handle = h(streams);
  return result;
}

// Reads end - start BD values, and none when end is not above start. The count is first limited by
// what the remaining bits can hold at two bits per BD. When fewer than requested can be read, the
// reader is moved to its end, so later reads meet no data instead of misaligned bits.
std::vector<double> collect_bd_values(BitReader& reader, std::int32_t start, std::int32_t end) {
  if (end <= start) return {};
  const auto count = static_cast<std::size_t>(static_cast<std::int64_t>(end) - start);
  // A BD takes at least two bits.
  const std::size_t n = items_in_data(reader, count, 2);
  std::vector<double> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) values.push_back(reader.read_bit_double());
  if (n < count) skip_to_end(reader);
  return values;
}

}  // namespace quillmar
