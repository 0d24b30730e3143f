// One record of any version: opened from an objects section of its own, its record header and
// common object data read on copies of its streams, then decoded as the reader decodes it (table
// records by the table pass's readers, every other record by the per-record dispatcher). Like the
// reader, an exception from a record's readers costs that record only.

#include <string_view>
#include <utility>

#include "fuzz_targets.hpp"
#include "document/table_key.hpp"
#include "io/dwg/dwg_document_builder/class_type_map.hpp"
#include "io/dwg/dwg_document_builder/object_common_data.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/decode_record.hpp"
#include "io/dwg/dwg_document_builder/record_header.hpp"
#include "io/dwg/dwg_document_builder/table_records/parsed_table_record.hpp"

namespace tolvane::fuzz {

namespace {

using namespace quillmar;

constexpr Handle kRecordHandle = 0x40;

// The object classes read by their class name, from class number 502 on (lower and mixed case
// and the misspelt alias among them).
constexpr std::string_view kNamedObjectClasses[] = {
    "ACAD_EVALUATION_GRAPH", "BLOCKROTATIONPARAMETER", "BLOCKLOOKUPACTION", "BLOCKSTRETCHACTION",
    "BLOCKPOLARSTRETCHACTION", "BLOCKUSERPARAMETER", "BLOCKXYGRIP", "blockflipgrip", "BLOCKANGULARCONSTRAINTPARAMETER",
    "BLOCKLINEARCONSTRAINTPARAMETER", "BLOCKGRIPLOCATIONCOMPONENT", "ACDBBLOCKPARAMDEPENDENCYBODY",
    "BLOCKPOLARPARAMETER", "BLOCKXYPARAMETER", "BLOCKPOINTPARAMETER", "BLOCKSCALEACTION",
    "ACSH_HISTORY_CLASS", "ACSH_SWEEP_CLASS", "ACSH_LOFT_CLASS", "ACSH_REVOLVE_CLASS", "acsh_fillet_class",
    "ACSH_BREP_CLASS", "ACSH_BOX_CLASS", "ACSH_CHAMFER_CLASS", "ACSH_BOOLEAN_CLASS",
    "DIMASSOC", "ACDBPERSSUBENTMANAGER", "ACDBASSOCNETWORK", "ACDBASSOCACTION", "AcDbAssocVariable",
    "ACDBASSOCALIGNEDIMACTIONBODY", "ACDBASSOCMLEADERACTIONBODY", "ACDBASSOCRESTOREENTITYSTATEACTIONBODY",
    "ACDBASSOCDEPENDENCY", "ACDBASSOCVALUEDEPENDENCY", "ACDBASSOCGEOMDEPENDENCY", "ACDBASSOCOSNAPPOINTREFACTIONPARAM",
    "ACDBASSOCPERSSUBENTMANAGER", "ACDBASSOCVERTEXACTIONPARAM", "ACDBASSOC2DCONSTRAINTGROUP",
    "ACDBASSOCARRAYRECTANGULARPARAMETERS", "ACDBASSOCARRAYMODIFYACTIONBODY", "ACDBASSOCBLENDSURFACEACTIONBODY",
    "ACDBASSOCFILLETSURFACEACTIONBODY", "ACDBASSOCEDGEACTIONPARAM", "ACDBASSOCASMBODYACTIONPARAM",
    "ACDBASSOCVIEWREPHATCHMANAGER", "ACDBASSOCVIEWLABELACTIONPARAM", "ACDBASSOCDIMDEPENDENCYBODY",
    "SUN", "sunstudy", "LIGHTLIST", "RENDERSETTINGS", "RAPIDRTRENDERSETTINGS", "MENTALRAYRENDERSETTINGS",
    "RENDERENVIRONMENT", "RENDERGLOBAL", "RENDERENTRY", "SOLID_BACKGROUND", "GRADIENT_BACKGROUND",
    "GROUND_PLANE_BACKGROUND", "SKYLIGHT_BACKGROUND", "IMAGE_BACKGROUND", "IBL_BACKGROUND", "ACDBVIEWREP",
    "ACDBVIEWREPMODELSPACESOURCE", "ACDBVIEWREPSOURCEMGR", "ACDBVIEWREPSTANDARD", "ACDBVIEWREPORIENTATION",
    "ACDBVIEWREPSECTIONDEFINITION", "ACDBSYMODELSPACEVIEWSELSET", "POINTCLOUDDEF", "POINTCLOUDDEFEX",
    "POINTCLOUDDEF_REACTOR", "POINTCLOUDCOLORMAP", "ACDBSECTIONVIEWSTYLE", "ACDBDETAILVIEWSTYLE",
    "SECTION_MANAGER", "SECTION_SETTINGS", "MOTIONPATH", "CURVEPATH", "POINTPATH", "SPATIAL_INDEX",
    "PARTIAL_VIEWING_INDEX", "LAYERFILTER", "CONTEXTDATAMANAGER", "GEOMAPIMAGE", "TVDEVICEPROPERTIES",
    "NAVISWORKSMODELDEF", "CSACDOCUMENTOPTIONS", "INDEX", "IDBUFFER", "BREAKDATA", "CELLSTYLEMAP", "LAYER_INDEX",
    "TABLEGEOMETRY", "LSDEFINITION", "LSPOINTCOMPONENT", "LSSYMBOLCOMPONENT", "LSCOMPOUNDCOMPONENT",
    "LSSTROKEPATTERNCOMPONENT", "NPOCOLLECTION", "ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS",
    "ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", "ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS",
    "ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", "ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", "ACDB_MLEADEROBJECTCONTEXTDATA_CLASS",
    "ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", "ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
    "ACDB_FCFOBJECTCONTEXTDATA_CLASS", "ACDB_HATCHSCALECONTEXTDATA_CLASS", "ACDB_HATCHVIEWCONTEXTDATA_CLASS",
    "ACDB_OTHEROBJECTCONTEXTDATA_CLASS",
};

// The entity classes the dispatch knows by class name, from class number 600 on, with their DXF
// names where they have one.
constexpr std::pair<std::string_view, std::string_view> kNamedEntityClasses[] = {
    {"AcDbViewBorder", ""},      {"AcDbSectionSymbol", ""}, {"CAcLayoutPrintConfig", ""},
    {"mcsDbObjectFormat", ""},   {"PtDbWall", "PTDBWALL"},  {"AcDbBlockXYGripEntity", "XYGRIPENTITY"},
    {"AcDbBlockAngularConstraintParameterEntity", ""},
};

// A drawing's lookups in small: a layer, a linetype, a text style, the two space blocks, a view
// and the classes (an entity class, the object classes and the entity classes known by class
// name), so that the readers' lookups and every branch of the class-name path can hit.
struct DrawingTables {
  NameLookups names;
  EntityClassSet entity_classes{500};
  ClassNameMaps classes;

  DrawingTables() {
    names.layer_names.emplace(0x10, "Walls");
    names.linetype_names.emplace(0x14, "Dashed");
    names.linetype_list.push_back("Dashed");
    names.text_style_names.emplace(0x11, "Standard");
    names.block_names.emplace(0x1F, "*Model_Space");
    names.block_names.emplace(0x1E, "*Paper_Space");
    names.view_names.emplace(0x15, "Front");
    classes.class_names = {{500, "AcDbMyEntity"}, {501, "AcDbMyObject"}};
    classes.dxf_names = {{500, "MYENTITY"}, {501, "MYOBJECT"}};
    std::uint16_t number = 502;
    for (std::string_view name : kNamedObjectClasses) classes.dxf_names.emplace(number++, std::string(name));
    number = 600;
    for (const auto& [class_name, dxf_name] : kNamedEntityClasses) {
      entity_classes.insert(number);
      classes.class_names.emplace(number, std::string(class_name));
      if (!dxf_name.empty()) classes.dxf_names.emplace(number, std::string(dxf_name));
      ++number;
    }
  }
};

}  // namespace

std::optional<std::uint16_t> fuzz_record_class_number(std::string_view dxf_name) {
  const std::string name = table_key(dxf_name);
  std::uint16_t number = 502;
  for (std::string_view known : kNamedObjectClasses) {
    if (table_key(known) == name) return number;
    ++number;
  }
  return std::nullopt;
}

void fuzz_record(const std::uint8_t* data, std::size_t size) {
  static const DrawingTables tables;
  const auto input = RecordInput::parse(std::span(data, size));
  if (!input) return;
  auto reader = ObjectSectionReader::create(std::vector<std::uint8_t>(input->section.begin(), input->section.end()),
                                            input->version, ObjectMap{{kRecordHandle, 0}}, kDefaultTextEncoding);
  require(reader.has_value(), "no section reader for a known version");
  auto streams = reader->open_record(0);
  if (!streams) return;

  const StreamReaderKind kind = reader->stream_kind();
  const std::uint16_t type_code = input->type_code;
  {
    RecordStreams copy = *streams;
    (void)read_record_header(kind, copy, type_code);
  }
  {
    RecordStreams copy = *streams;
    (void)read_object_common_data(kind, input->version, copy, type_code);
  }

  try {
    if (is_table_type_code(type_code)) {
      (void)read_object_common_data(kind, input->version, *streams, type_code);
      (void)read_table_record(*streams, kind, input->version, type_code);
      return;
    }
    const DecodeContext context{*reader, tables.names, tables.entity_classes, tables.classes, 0x1F, 0x1E, false};
    // A LIGHT record holds its photometric block only in drawings of photometric lighting units:
    // it is decoded both ways.
    static const RecordTypeCode light_code = class_type_code("LIGHT").value();
    if (type_code == light_code) {
      DecodeContext photometric = context;
      photometric.lighting_units_international = true;
      ChunkDecodeResult result = ChunkDecodeResult::make(photometric, 1);
      decode_record(photometric, kRecordHandle, streams->object_type, type_code, RecordStreams(*streams), result);
    }
    ChunkDecodeResult result = ChunkDecodeResult::make(context, 1);
    decode_record(context, kRecordHandle, streams->object_type, type_code, std::move(*streams), result);
  } catch (...) {
    // What the reader reports as "record-decode-panicked" and skips.
  }
}

}  // namespace tolvane::fuzz
