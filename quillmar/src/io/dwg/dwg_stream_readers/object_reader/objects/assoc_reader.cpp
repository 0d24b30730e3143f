/*
 * Recognises the associative-framework classes by DXF name and decodes each one from a record's
 * streams. A constexpr table ties each canonical name to its AcDb class name, to a Reading that
 * picks the decoder and, for surface and annotation bodies, to a sub-kind number.
 * read_assoc_object looks the name up, and read_by dispatches on the Reading to the body,
 * parameter, constraint-group and dimassoc readers. The shared heads (action, dependency, counted
 * body part, typed values, value params) are defined here and reused by those readers. All of them
 * consume the main bit stream in a fixed order, after the caller has read the common object data.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_reader.hpp"

#include <array>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_body_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_param_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/constraint_group_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/counted_list.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dimassoc_reader.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

namespace {

// How a name is read.
enum class Reading : std::uint8_t {
  // Several names share one Reading, such as the four array parameter names and the four view
  // parameter names; read_by treats them alike.
  Dependency, ValueDependency, GeomDependency, SurfaceBody, Action, Network, AnnotationBody,
  PersSubentManager, EdgeParam, ConstraintGroup, Variable, ActionParam, CompoundParam, OsnapPointRefParam,
  PointRefParam, ObjectParam, PathParam, DimDependencyBody, FaceParam, VertexParam, AsmBodyParam,
  ArrayParameters, ArrayBody, ArrayModifyBody, DimAssoc, PersSubentMgr, ViewRepBody, ViewParam,
  ViewRepHatchManager, ViewRepHatchParam, ViewLabelParam,
};

// sub_kind stays 0 unless an entry gives one. read_by casts it to the body kind enums only for
// SurfaceBody and AnnotationBody, so those table numbers must agree with the enum values.
struct AssocName {
  std::string_view canonical;   // the canonical DXF name
  std::string_view class_name;  // the class the name stands for
  Reading reading;
  std::uint8_t sub_kind = 0;    // the surface or annotation body kind
};

// The family's 55 names.
constexpr std::array<AssocName, 55> kAssocNames{{
    {"DIMASSOC", "AcDbDimAssoc", Reading::DimAssoc},
    {"ASSOCACTION", "AcDbAssocAction", Reading::Action},
    {"ASSOCNETWORK", "AcDbAssocNetwork", Reading::Network},
    {"ASSOCVARIABLE", "AcDbAssocVariable", Reading::Variable},
    {"ASSOCDEPENDENCY", "AcDbAssocDependency", Reading::Dependency},
    {"ASSOCACTIONPARAM", "AcDbAssocActionParam", Reading::ActionParam},
    {"PERSUBENTMGR", "AcDbPersSubentManager", Reading::PersSubentMgr},
    {"ASSOCGEOMDEPENDENCY", "AcDbAssocGeomDependency", Reading::GeomDependency},
    {"ASSOCARRAYACTIONBODY", "AcDbAssocArrayActionBody", Reading::ArrayBody},
    {"ASSOCEDGEACTIONPARAM", "AcDbAssocEdgeActionParam", Reading::EdgeParam},
    {"ASSOCFACEACTIONPARAM", "AcDbAssocFaceActionParam", Reading::FaceParam},
    {"ASSOCPATHACTIONPARAM", "AcDbAssocPathActionParam", Reading::PathParam},
    {"ASSOCVALUEDEPENDENCY", "AcDbAssocValueDependency", Reading::ValueDependency},
    {"ASSOC2DCONSTRAINTGROUP", "AcDbAssoc2dConstraintGroup", Reading::ConstraintGroup},
    {"ASSOCDIMDEPENDENCYBODY", "AcDbAssocDimDependencyBody", Reading::DimDependencyBody},
    {"ASSOCMLEADERACTIONBODY", "AcDbAssocMLeaderActionBody", Reading::AnnotationBody, 1},
    {"ASSOCOBJECTACTIONPARAM", "AcDbAssocObjectActionParam", Reading::ObjectParam},
    {"ASSOCPERSSUBENTMANAGER", "AcDbAssocPersSubentManager", Reading::PersSubentManager},
    {"ASSOCVERTEXACTIONPARAM", "AcDbAssocVertexActionParam", Reading::VertexParam},
    {"ASSOCVIEWREPACTIONBODY", "AcDbAssocViewRepActionBody", Reading::ViewRepBody},
    {"ASSOCASMBODYACTIONPARAM", "AcDbAssocAsmbodyActionParam", Reading::AsmBodyParam},
    {"ASSOCVIEWREPACTIONPARAM", "AcDbAssocViewRepActionParam", Reading::ViewParam},
    {"ASSOCARRAYPATHPARAMETERS", "AcDbAssocArrayPathParameters", Reading::ArrayParameters},
    {"ASSOCCOMPOUNDACTIONPARAM", "AcDbAssocCompoundActionParam", Reading::CompoundParam},
    {"ASSOCPOINTREFACTIONPARAM", "AcDbAssocPointRefActionParam", Reading::PointRefParam},
    {"ASSOCVIEWREPHATCHMANAGER", "AcDbAssocViewRepHatchManager", Reading::ViewRepHatchManager},
    {"ASSOCALIGNEDDIMACTIONBODY", "AcDbAssocAlignedDimActionBody", Reading::AnnotationBody, 2},
    {"ASSOCARRAYPOLARPARAMETERS", "AcDbAssocArrayPolarParameters", Reading::ArrayParameters},
    {"ASSOCEDGEFILLETACTIONBODY", "AcDbAssocEdgeFilletActionBody", Reading::SurfaceBody, 13},
    {"ASSOCROTATEDDIMACTIONBODY", "AcDbAssocRotatedDimActionBody", Reading::AnnotationBody, 5},
    {"ASSOCVIEWLABELACTIONPARAM", "AcDbAssocViewLabelActionParam", Reading::ViewLabelParam},
    {"ASSOCVIEWSTYLEACTIONPARAM", "AcDbAssocViewStyleActionParam", Reading::ViewParam},
    {"ASSOCARRAYMODIFYACTIONBODY", "AcDbAssocArrayModifyActionBody", Reading::ArrayModifyBody},
    {"ASSOCARRAYMODIFYPARAMETERS", "AcDbAssocArrayModifyParameters", Reading::ArrayParameters},
    {"ASSOCEDGECHAMFERACTIONBODY", "AcDbAssocEdgeChamferActionBody", Reading::SurfaceBody, 12},
    {"ASSOCORDINATEDIMACTIONBODY", "AcDbAssocOrdinateDimActionBody", Reading::AnnotationBody, 4},
    {"ASSOCTRIMSURFACEACTIONBODY", "AcDbAssocTrimSurfaceActionBody", Reading::SurfaceBody, 7},
    {"ASSOCVIEWBORDERACTIONPARAM", "AcDbAssocViewBorderActionParam", Reading::ViewParam},
    {"ASSOCVIEWSYMBOLACTIONPARAM", "AcDbAssocViewSymbolActionParam", Reading::ViewParam},
    {"ASSOCBLENDSURFACEACTIONBODY", "AcDbAssocBlendSurfaceActionBody", Reading::SurfaceBody, 8},
    {"ASSOCPATCHSURFACEACTIONBODY", "AcDbAssocPatchSurfaceActionBody", Reading::SurfaceBody, 9},
    {"ASSOCPLANESURFACEACTIONBODY", "AcDbAssocPlaneSurfaceActionBody", Reading::SurfaceBody, 0},
    {"ASSOCSWEPTSURFACEACTIONBODY", "AcDbAssocSweptSurfaceActionBody", Reading::SurfaceBody, 11},
    {"ASSOCEXTENDSURFACEACTIONBODY", "AcDbAssocExtendSurfaceActionBody", Reading::SurfaceBody, 1},
    {"ASSOCFILLETSURFACEACTIONBODY", "AcDbAssocFilletSurfaceActionBody", Reading::SurfaceBody, 10},
    {"ASSOCLOFTEDSURFACEACTIONBODY", "AcDbAssocLoftedSurfaceActionBody", Reading::SurfaceBody, 3},
    {"ASSOCOFFSETSURFACEACTIONBODY", "AcDbAssocOffsetSurfaceActionBody", Reading::SurfaceBody, 5},
    {"ASSOCVIEWREPHATCHACTIONPARAM", "AcDbAssocViewRepHatchActionParam", Reading::ViewRepHatchParam},
    {"ASSOCNETWORKSURFACEACTIONBODY", "AcDbAssocNetworkSurfaceActionBody", Reading::SurfaceBody, 4},
    {"ASSOCOSNAPPOINTREFACTIONPARAM", "AcDbAssocOsnapPointRefActionParam", Reading::OsnapPointRefParam},
    {"ASSOCEXTRUDEDSURFACEACTIONBODY", "AcDbAssocExtrudedSurfaceActionBody", Reading::SurfaceBody, 2},
    {"ASSOCREVOLVEDSURFACEACTIONBODY", "AcDbAssocRevolvedSurfaceActionBody", Reading::SurfaceBody, 6},
    {"ASSOC3POINTANGULARDIMACTIONBODY", "AcDbAssoc3PointAngularDimActionBody", Reading::AnnotationBody, 3},
    {"ASSOCARRAYRECTANGULARPARAMETERS", "AcDbAssocArrayRectangularParameters", Reading::ArrayParameters},
    {"ASSOCRESTOREENTITYSTATEACTIONBODY", "AcDbAssocRestoreEntityStateActionBody", Reading::AnnotationBody, 0},
}};

// An empty name returns null before canonicalising. Otherwise the canonical form is compared with
// each entry's canonical column in a linear scan of the 55 entries, and the first equal entry is
// returned.
const AssocName* find_assoc_name(std::string_view dxf_name) {
  if (dxf_name.empty()) return nullptr;
  const std::string canonical = canonical_class_dxf_name(dxf_name);
  for (const AssocName& entry : kAssocNames) {
    if (entry.canonical.size() == canonical.size() && entry.canonical == canonical) return &entry;
  }
  return nullptr;
}

// A BL count, then per entry a flag bit held in a local so that it is read before its handle
// reference.
std::vector<std::pair<Handle, bool>> read_flagged_handles(RecordStreams& streams) {
  BitReader& in = streams.main;
  return read_main_list(streams, in.read_bit_long(), [&] {
    const bool flag = in.read_bit();
    return std::pair<Handle, bool>{streams.read_handle_reference(), flag};
  });
}

// The action head, a BS, a BL, the flagged action handles, then a counted list of owned action
// handles.
AssocNetwork read_network(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocNetwork n;
  n.action = read_assoc_action_common(streams);
  n.value_1 = static_cast<std::int16_t>(in.read_bit_short());
  n.value_2 = in.read_bit_long();
  n.actions = read_flagged_handles(streams);
  n.owned_actions = read_assoc_handle_list(streams, in.read_bit_long());
  return n;
}

// The action head, a BL version, four texts in order, then a typed value.
AssocVariable read_variable(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocVariable v;
  v.action = read_assoc_action_common(streams);
  v.class_version = in.read_bit_long();
  v.text_1 = streams.read_text();
  v.text_2 = streams.read_text();
  v.text_3 = streams.read_text();
  v.text_4 = streams.read_text();
  v.value = read_assoc_value(streams);
  // A set bit announces text_5; a clear bit leaves it empty and moves on to flag.
  if (in.read_bit()) v.text_5 = streams.read_text();
  v.flag = in.read_bit();
  // tail_value is read only when at least two bits of main data remain, two bits being the
  // shortest a BL can take. A record that ends earlier keeps the default.
  if (main_data_bits_left(streams) >= 2) v.tail_value = in.read_bit_long();
  return v;
}

// The dependency head comes first, then a BS version, a flag bit and the name.
AssocGeomDependency read_geom_dependency(RecordStreams& streams, DwgVersion version) {
  BitReader& in = streams.main;
  AssocGeomDependency d;
  d.dependency = read_assoc_dependency_common(streams);
  d.class_version = static_cast<std::int16_t>(in.read_bit_short());
  d.flag_1 = in.read_bit();
  d.name = streams.read_text();
  // Up to R2010 the sub-entity id (three BL) comes before the last flag.
  if (version <= DwgVersion::AC1024) {
    for (std::int32_t& v : d.sub_entity) v = in.read_bit_long();
  }
  d.flag_2 = in.read_bit();
  return d;
}

// Each case reads only the fields of its class and returns the matching AssocData alternative.
// Wrapping cases read the shared part before their own fields.
AssocData read_by(RecordStreams& streams, const AssocName& name, StreamReaderKind kind, DwgVersion version) {
  BitReader& in = streams.main;
  switch (name.reading) {
    case Reading::Dependency: return AssocDependency{read_assoc_dependency_common(streams)};
    case Reading::ValueDependency: {
      AssocValueDependency d;
      d.dependency = read_assoc_dependency_common(streams);
      d.value_1 = in.read_bit_long();
      d.name = streams.read_text();
      d.value = read_assoc_value(streams);
      return d;
    }
    case Reading::GeomDependency: return read_geom_dependency(streams, version);
    case Reading::SurfaceBody:
      // The table's sub_kind is cast directly, so for example the trim entry's 7 must be the value
      // of the trim kind in SurfaceBodyKind.
      return read_assoc_surface_action_body(streams, version, static_cast<SurfaceBodyKind>(name.sub_kind));
    case Reading::Action: return AssocAction{read_assoc_action_common(streams)};
    case Reading::Network: return read_network(streams);
    case Reading::AnnotationBody:
      return read_assoc_annotation_action_body(streams, kind, version, static_cast<AnnotationBodyKind>(name.sub_kind));
    case Reading::PersSubentManager: return read_assoc_pers_subent_manager(streams);
    case Reading::EdgeParam: return read_assoc_edge_action_param(streams, version);
    case Reading::ConstraintGroup: return read_assoc_constraint_group(streams, version);
    case Reading::Variable: return read_variable(streams);
    case Reading::ActionParam: return AssocActionParam{read_assoc_action_param_common(streams, version)};
    case Reading::CompoundParam: return AssocCompoundActionParam{read_assoc_compound_param(streams, version, false)};
    case Reading::OsnapPointRefParam: {
      AssocOsnapPointRefActionParam p;
      p.param = read_assoc_compound_param(streams, version, true);
      p.value_1 = static_cast<std::int16_t>(in.read_bit_short());
      // The raw osnap byte and the BD parameter follow the compound part's point-ref tail and the
      // BS.
      p.osnap_mode = in.read_raw_char();
      p.parameter = in.read_bit_double();
      return p;
    }
    // The same compound read as the osnap case, point-ref tail included, with no fields after it.
    case Reading::PointRefParam: return AssocPointRefActionParam{read_assoc_compound_param(streams, version, true)};
    case Reading::ObjectParam: return AssocObjectActionParam{read_assoc_single_dependency_param(streams, version)};
    case Reading::PathParam: {
      AssocPathActionParam p;
      p.param = read_assoc_compound_param(streams, version, false);
      p.value = in.read_bit_long();
      return p;
    }
    case Reading::DimDependencyBody: return read_assoc_dim_dependency_body(streams);
    case Reading::FaceParam: {
      AssocFaceActionParam p;
      p.param = read_assoc_single_dependency_param(streams, version);
      p.value = in.read_bit_long();
      return p;
    }
    case Reading::VertexParam: {
      AssocVertexActionParam p;
      p.param = read_assoc_single_dependency_param(streams, version);
      // The vertex point is three BD after the single-dependency part.
      p.point = in.read_3bd();
      return p;
    }
    case Reading::AsmBodyParam: return read_assoc_asm_body_action_param(streams, kind, version);
    case Reading::ArrayParameters: return read_assoc_array_parameters(streams);
    case Reading::ArrayBody: return read_assoc_array_action_body(streams, version);
    case Reading::ArrayModifyBody: return read_assoc_array_modify_action_body(streams, version);
    case Reading::DimAssoc: return read_dimassoc(streams);
    case Reading::PersSubentMgr: return read_pers_subent_manager(streams);
    case Reading::ViewRepBody: return read_assoc_view_rep_action_body(streams);
    case Reading::ViewParam: {
      AssocViewActionParam p;
      p.param = read_assoc_single_dependency_param(streams, version);
      p.value = static_cast<std::int16_t>(in.read_bit_short());
      return p;
    }
    case Reading::ViewRepHatchManager: return read_assoc_view_rep_hatch_manager(streams, version);
    case Reading::ViewRepHatchParam: {
      AssocViewRepHatchActionParam p;
      p.param = read_assoc_single_dependency_param(streams, version);
      p.value = static_cast<std::int16_t>(in.read_bit_short());
      p.point = in.read_3bd();
      p.value_2 = in.read_bit_long();
      p.value_3 = in.read_bit_long();
      return p;
    }
    case Reading::ViewLabelParam: {
      AssocViewLabelActionParam p;
      p.param = read_assoc_single_dependency_param(streams, version);
      p.value_1 = static_cast<std::int16_t>(in.read_bit_short());
      p.value_2 = static_cast<std::int16_t>(in.read_bit_short());
      p.point = in.read_2rd();
      p.value_3 = in.read_raw_char();
      return p;
    }
  }
  return AssocAction{};
}

enum class ValueRead : std::uint8_t { Nothing, Handle, Text, Double, Short, Long, Byte };

// Maps a DXF group code to the type its value is stored as: 40 gives Double, 70 Short, 1071 Long,
// 330 Handle and 280 Byte. Code 0, and any code in no range such as 290, gives Nothing, so no
// value bits are read. Every code from 32768 up is a handle.
ValueRead value_read_for(std::uint16_t code) {
  const auto in = [code](unsigned low, unsigned high) { return code >= low && code <= high; };
  if (code == 0) return ValueRead::Nothing;
  if (code >= 32768 || code == 5 || code == 105 || in(320, 329) || in(390, 399)) return ValueRead::Handle;
  if (in(1, 4) || in(6, 9) || in(100, 102) || in(300, 309) || in(410, 419) || in(430, 439) || in(470, 479) ||
      in(999, 1009)) {
    return ValueRead::Text;
  }
  if (in(38, 59) || in(140, 149) || in(460, 469) || in(1040, 1042)) return ValueRead::Double;
  if (in(60, 79) || in(170, 179) || in(270, 279) || in(370, 389) || in(400, 409) || code == 1070) return ValueRead::Short;
  if (in(80, 99) || in(420, 429) || in(440, 459) || code == 1071) return ValueRead::Long;
  if (in(280, 289)) return ValueRead::Byte;
  return ValueRead::Nothing;
}

}  // namespace

bool is_assoc_class_name(std::string_view dxf_name) { return find_assoc_name(dxf_name) != nullptr; }

// A class name the caller already has takes precedence; the table is the fallback, and a name
// missing from it gives nullopt.
std::optional<std::string> assoc_acdb_class_name(const std::string* class_name, std::string_view dxf_name) {
  if (class_name != nullptr) return *class_name;
  if (const AssocName* entry = find_assoc_name(dxf_name)) return std::string(entry->class_name);
  return std::nullopt;
}

// Unknown names give nullopt before anything is read, so the streams stay where they were.
std::optional<AssocData> read_assoc_object(RecordStreams& streams, std::string_view dxf_name, StreamReaderKind kind,
                                           DwgVersion version) {
  const AssocName* entry = find_assoc_name(dxf_name);
  if (entry == nullptr) return std::nullopt;
  return read_by(streams, *entry, kind, version);
}

AssocDependencyData read_assoc_dependency_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocDependencyData d;
  d.class_version = in.read_bit_short();
  d.status = in.read_bit_long();
  // One bit per flag; the array's size sets how many bits are read.
  for (bool& flag : d.flags) flag = in.read_bit();
  d.order = in.read_bit_long();
  d.object = streams.read_handle_reference();
  // The name is present only when this bit is set.
  if (in.read_bit()) d.name = streams.read_text();
  for (Handle& link : d.links) link = streams.read_handle_reference();
  // The tail BL follows the link handles.
  d.tail_value = in.read_bit_long();
  return d;
}

AssocActionData read_assoc_action_common(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocActionData a;
  a.class_version = static_cast<std::int16_t>(in.read_bit_short());
  a.status = in.read_bit_long();
  a.network = streams.read_handle_reference();
  a.body = streams.read_handle_reference();
  a.index = in.read_bit_long();
  a.max_dependency_index = in.read_bit_long();
  a.dependencies = read_flagged_handles(streams);
  // Class version 2 and up adds two counted handle and value-param parts. Each part is preceded by
  // a BS that is read and dropped, and reading it keeps the stream aligned for the count that
  // follows.
  if (a.class_version >= 2) {
    in.read_bit_short();
    a.param_handles = read_assoc_handle_list(streams, in.read_bit_long());
    in.read_bit_short();
    a.value_params = read_assoc_value_params(streams, in.read_bit_long());
  }
  return a;
}

AssocActionBodyPart read_assoc_counted_part(RecordStreams& streams, DwgVersion version) {
  AssocActionBodyPart p;
  // From AC1027 the part is absent: nothing is read and every field keeps its default.
  if (version >= DwgVersion::AC1027) return p;
  BitReader& in = streams.main;
  p.class_version = in.read_bit_long();
  p.value_1 = in.read_bit_long();
  p.handles = read_assoc_handle_list(streams, in.read_bit_long());
  p.value_2 = in.read_bit_long();
  p.param_count = in.read_bit_long();
  // A count of 0 or less brings an extra BL and handle before the value params, while a positive
  // count skips them. The same count then drives the value-param list.
  if (p.param_count <= 0) {
    p.extra_value = in.read_bit_long();
    p.extra_handle = streams.read_handle_reference();
  }
  p.value_params = read_assoc_value_params(streams, p.param_count);
  return p;
}

// The BS group code decides what follows: code 40 is followed by a BD, code 0 by nothing.
AssocValue read_assoc_value(RecordStreams& streams) {
  BitReader& in = streams.main;
  AssocValue v;
  v.code = in.read_bit_short();
  switch (value_read_for(v.code)) {
    case ValueRead::Nothing: break;
    case ValueRead::Handle: v.value = AssocValue::HandleValue{streams.read_handle_reference()}; break;
    case ValueRead::Text: v.value = streams.read_text(); break;
    case ValueRead::Double: v.value = in.read_bit_double(); break;
    case ValueRead::Short: v.value = static_cast<std::int16_t>(in.read_bit_short()); break;
    case ValueRead::Long: v.value = in.read_bit_long(); break;
    case ValueRead::Byte: v.value = in.read_raw_char(); break;
  }
  return v;
}

// Each param reads a BL version, a name, a BL kind, a counted list of value and handle pairs, then
// one handle. Inside a pair the value is read into a local so it comes before the handle
// reference.
std::vector<AssocValueParam> read_assoc_value_params(RecordStreams& streams, std::int64_t count) {
  BitReader& in = streams.main;
  return read_main_list(streams, count, [&] {
    AssocValueParam p;
    p.class_version = in.read_bit_long();
    p.name = streams.read_text();
    p.value_kind = in.read_bit_long();
    p.values = read_main_list(streams, in.read_bit_long(), [&] {
      AssocValue value = read_assoc_value(streams);
      return std::pair<AssocValue, Handle>{std::move(value), streams.read_handle_reference()};
    });
    p.handle = streams.read_handle_reference();
    return p;
  });
}

// Forwards to read_handle_list with the same count.
std::vector<Handle> read_assoc_handle_list(RecordStreams& streams, std::int64_t count) {
  return read_handle_list(streams, count);
}

}  // namespace quillmar
