// The class-coded entities that become extended entities, the proxy entity and proxy object, and
// the class-name path of the entity dispatch.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entities/block_insert.hpp"
#include "entities/extended_entity.hpp"
#include "entities/section_line.hpp"
#include "entity_record.hpp"
#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"
#include "registered_payload.hpp"
#include "text_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;
using Bytes = std::vector<std::uint8_t>;

// The class number under which class-coded entities are stored when their dispatch code is not
// itself a class number.
constexpr std::uint16_t kClassNumber = 600;

// A null name leaves that class map without an entry for the stored number.
struct ClassNames {
  const char* class_name = nullptr;
  const char* dxf_name = nullptr;
};

// One entity record dispatched as `type_code` (stored as class number 600 unless the code is
// below 500), with text style 0x12 "Romans".
ChunkDecodeResult decode_entity(DwgVersion v, std::uint16_t type_code, const std::function<void(BitWriter&)>& write,
                                ClassNames names = {}, EntityCommonValues common = {}) {
  // The record is the entity common data followed by the case's own fields.
  BitWriter w(v);
  write_entity_common(w, common);
  write(w);
  DecodeSetup setup(v);
  setup.names.text_style_names.emplace(0x12, "Romans");
  // Codes from 500 up to, but not including, 0xFFE4 are stored as themselves and 9 stays 9. Any
  // other code becomes 600, so 0xFFEC and 498 are stored as 600 while still dispatched under their
  // own code.
  const std::uint16_t stored = type_code >= 500 && type_code < 0xFFE4 ? type_code : (type_code == 9 ? 9 : kClassNumber);
  if (names.class_name) setup.classes.class_names.emplace(stored, names.class_name);
  if (names.dxf_name) setup.classes.dxf_names.emplace(stored, names.dxf_name);
  // The stored number is registered as an entity class, and setup.add then gets both the stored
  // number and the dispatch code.
  setup.entity_classes.insert(stored);
  setup.add(common.handle, stored, w.finish_record(stored), type_code);
  ChunkDecodeResult r = setup.decode();
  // Every case, including those that end as unknown entities, must decode without a diagnostic.
  EXPECT_TRUE(r.diagnostics.empty());
  return r;
}

// Throwing rather than failing an expectation stops the caller before it reads an absent entity;
// the layer check confirms the common data was decoded in each case.
const Entity& single(const ChunkDecodeResult& r) {
  if (r.entities.size() != 1) throw std::runtime_error("no single entity");
  EXPECT_EQ(r.entities[0]->get_common().layer, "Walls");
  return *r.entities[0];
}

// std::get throws if the extended entity holds another kind, which fails the case.
template <class Kind>
const Kind& extended(const ChunkDecodeResult& r) {
  return std::get<Kind>(single(r).as<ExtendedEntity>().data);
}

// One dispatch case: its payload writer, and a check run on the decoded result once per version.
struct Case {
  std::string name;
  std::uint16_t type_code;
  ClassNames names;
  std::function<void(BitWriter&)> write;
  std::function<void(const ChunkDecodeResult&, DwgVersion)> check;
};

std::vector<Case> class_cases() {
  return {
      {"CAMERA", 0xFFEC, {}, [](BitWriter& w) { w.handle(5, 0x91); },
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(extended<Camera>(r).view_handle, 0x91u); }},
      {"SECTIONOBJECT", 0xFFEB, {},
       [](BitWriter& w) {
         // The check expects the name S, the one vertex {1, 2, 3} and handle 0x92 as the geometry
         // settings handle.
         w.bl(1).bl(2).text("S").bd3({0, 0, 1}).bd(1).bd(0).bs(0).cmc_value(Color::index(1)).bl(1).bd3({1, 2, 3}).bl(0);
         w.handle(5, 0x92);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const SectionObject& s = extended<SectionObject>(r);
         EXPECT_EQ(s.name, "S");
         EXPECT_EQ(s.vertices, (std::vector<Vector3D>{{1, 2, 3}}));
         EXPECT_EQ(s.geometry_settings_handle, 0x92u);
       }},
      {"ARCALIGNEDTEXT", 0xFFEA, {},
       [](BitWriter& w) {
         // Of this payload the check reads only the text Arc and the arc handle 0x93.
         w.bd(1).bd(1).bd(0).text("S").text("F").text("").text("Arc").bd(0).bd(0).bd(0).bd3({5, 5, 0});
         w.bd(2).bd(0).bd(1).bd3({0, 0, 1}).bl(7);
         for (int i = 0; i < 11; ++i) w.bs(1);
         w.handle(5, 0x93);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         EXPECT_EQ(extended<ArcAlignedText>(r).text, "Arc");
         EXPECT_EQ(extended<ArcAlignedText>(r).arc_handle, 0x93u);
       }},
      {"RTEXT", 0xFFE9, {}, [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({0, 0, 1}).bd(0).bd(2).bs(0).text("r").handle(5, 0x12); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // Handle 0x12 resolves through the style names set up in decode_entity; the next case's
         // 0x13 has no entry and falls back to Standard.
         EXPECT_EQ(extended<RText>(r).style_name, "Romans");
         EXPECT_EQ(extended<RText>(r).contents, "r");
       }},
      {"RTEXT with an unknown style", 0xFFE9, {},
       [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({0, 0, 1}).bd(0).bd(2).bs(0).text("r").handle(5, 0x13); },
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(extended<RText>(r).style_name, "Standard"); }},
      {"GEOPOSITIONMARKER", 0xFFE8, {},
       [](BitWriter& w) { w.bl(0).bd3({4, 5, 6}).bd(1).text("n").bd(0).b(false).rc(1).b(false); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         EXPECT_EQ(extended<GeoPositionMarker>(r).position, (Vector3D{4, 5, 6}));
         EXPECT_FALSE(extended<GeoPositionMarker>(r).mtext.has_value());
       }},
      {"GEOPOSITIONMARKER with text", 0xFFE8, {},
       [](BitWriter& w) {
         // The final flag is true, so an embedded MText follows the marker's fields.
         w.bl(0).bd3({4, 5, 6}).bd(1).text("n").bd(0).b(false).rc(1).b(true);
         MTextData text;
         text.contents = "Marker";
         text.style_handle = 0x12;
         testing_support::write_embedded_mtext(w, text);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const GeoPositionMarker& marker = extended<GeoPositionMarker>(r);
         ASSERT_TRUE(marker.mtext.has_value());
         EXPECT_EQ(marker.mtext->contents, "Marker");
         EXPECT_EQ(marker.mtext->style_name, "Romans");
         // The embedded MText carries its own common data, layer 0 and handle 0, not those of the
         // host entity.
         EXPECT_EQ(marker.mtext->get_common().layer, "0");
         EXPECT_EQ(marker.mtext->get_common().handle, 0u);
       }},
      {"NAVISWORKSMODEL", 0xFFE7, {},
       [](BitWriter& w) {
         w.bs(1).handle(5, 0x94);
         // Seventeen doubles, 0 to 16, are written; the check expects the last one, 16, as
         // extra_value.
         for (int i = 0; i < 17; ++i) w.bd(i);
       },
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(extended<CoordinationModel>(r).extra_value, 16.0); }},
      {"POINTCLOUD", 0xFFE6, {}, [](BitWriter& w) { w.bs(1).bd3({1, 1, 1}).text("p").bl(1).text("a.rcs"); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         EXPECT_EQ(extended<PointCloud>(r).source_files, (std::vector<std::string>{"a.rcs"}));
       }},
      {"POINTCLOUDEX", 0xFFE5, {},
       [](BitWriter& w) {
         w.bs(1);
         for (int i = 0; i < 6; ++i) w.bd3({1, 1, 1});
         w.b(true).handle(5, 0x95).handle(5, 0x96).text("ex").b(false).b(false).bl(0);
       },
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(extended<PointCloudEx>(r).name, "ex"); }},
      {"view border", kClassNumber, {"AcDbViewBorder", "ACDBVIEWBORDER"},
       [](BitWriter& w) { w.handle(5, 0x97).handle(5, 0x98).bs(3).rd2({0, 0}).rd2({10, 5}).rd(2).rd(0.5).rd2({7, 8}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // Each written value lands in its own field: rd2 {10, 5} in border_max, rd 2 in scale, rd
         // 0.5 in real_value, plus the second handle 0x98 and the short 3.
         const DrawingView& view = single(r).as<DrawingView>();
         EXPECT_EQ(view.border_max, (Vector2D{10, 5}));
         EXPECT_EQ(view.reference_point, (Vector2D{7, 8}));
         EXPECT_EQ(view.scale, 2.0);
         EXPECT_EQ(view.real_value, 0.5);
         EXPECT_EQ(view.second_handle, 0x98u);
         EXPECT_EQ(view.short_value, 3);
       }},
      {"view border in lower case", kClassNumber, {"acdbviewborder", nullptr}, [](BitWriter& w) { w.bs(1); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // The lower-case class name does not match, so the record becomes an unknown entity named
         // after the stored class number 600.
         EXPECT_EQ(single(r).as<UnknownEntity>().class_name, "DWG_TYPE_600");
       }},
      {"section symbol of 1,000,001 vertices", kClassNumber, {"AcDbSectionSymbol", nullptr},
       [](BitWriter& w) { w.bs(4).handle(5, 1).bd(3).handle(5, 2).bs(0).bs(0).bl(0).bl(0).bl(1000001); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // With a vertex count of 1,000,001 the entity comes back with defaults: scale 1.0 rather
         // than the written 3, short_value_1 0, and a vertex count of 0.
         const SectionLine& line = single(r).as<SectionLine>();
         EXPECT_EQ(line.short_value_1, 0);
         EXPECT_EQ(line.scale, 1.0);
         EXPECT_EQ(line.vertex_count, 0u);
       }},
      {"section symbol", kClassNumber, {"AcDbSectionSymbol", nullptr},
       [](BitWriter& w) {
         w.bs(4).handle(5, 1).bd(3).handle(5, 2).bs(0).bs(0).bl(0).bl(0).bl(1);
         w.bd(1).bd(2).bd(0).bd(0).text("A").bd(0).bd(0).bd(0).rc(0);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const SectionLine& line = single(r).as<SectionLine>();
         // With a count of 1 the vertex fields and the label are read, and scale keeps the written
         // 3.
         EXPECT_EQ(line.label, "A");
         EXPECT_EQ(line.scale, 3.0);
       }},
      {"layout print configuration", kClassNumber, {"CAcLayoutPrintConfig", "CACLAYOUTPRINTCONFIG"},
       [](BitWriter& w) { w.bs(2).bs(0xFFFF); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // The short 0xFFFF comes back as 0xFFFF, not as a negative value.
         EXPECT_EQ(extended<LayoutPrintConfig>(r).value_1, 2);
         EXPECT_EQ(extended<LayoutPrintConfig>(r).value_2, 0xFFFF);
       }},
      {"object format", kClassNumber, {"mcsDbObjectFormat", nullptr}, [](BitWriter& w) { w.bl(5); },
       [](const ChunkDecodeResult& r, DwgVersion v) {
         // The raw bytes are kept and version equals the DWG version's enum value; handle-stream
         // bits are present only from AC1024 on.
         const ObjectFormat& f = extended<ObjectFormat>(r);
         ASSERT_TRUE(f.raw_data.has_value());
         EXPECT_FALSE(f.raw_data->empty());
         EXPECT_EQ(f.version, static_cast<std::uint8_t>(v));
         EXPECT_EQ(f.handle_stream_bits > 0, v >= DwgVersion::AC1024);
       }},
      {"wall of another application", kClassNumber, {"PtDbWall", "PTDBWALL"},
       [](BitWriter& w) { w.rc(0xA5).handle(4, 0x99).handle(5, 0x9A); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // This class has no reader of its own and becomes a generic class entity. Its data bits
         // begin with the written 0xA5 byte, and its handles keep their kinds, code 4 giving
         // SoftPointer.
         const ClassEntity& c = extended<ClassEntity>(r);
         EXPECT_EQ(c.dxf_name, "PTDBWALL");
         EXPECT_EQ(c.class_name, "PtDbWall");
         EXPECT_GE(c.data.total_bits, 8u);
         EXPECT_EQ(c.data.chunks.at(0).data.at(0), 0xA5);
         ASSERT_GE(c.handles.size(), 2u);
         EXPECT_EQ(c.handles[0], (std::pair<Handle, ReferenceKind>{0x99, ReferenceKind::SoftPointer}));
       }},
      {"wrapper without a DXF name", kClassNumber, {"AcDbProxyEntityWrapper", nullptr}, [](BitWriter&) {},
       [](const ChunkDecodeResult& r, DwgVersion) {
         // Without a DXF name, the class name is used as dxf_name.
         EXPECT_EQ(extended<ClassEntity>(r).dxf_name, "AcDbProxyEntityWrapper");
       }},
      {"grip entity", kClassNumber, {"AcDbBlockXYGripEntity", "xyGripEntity"}, [](BitWriter& w) { w.bl(1); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // The grip class with DXF name xyGripEntity becomes an XyGripEntity node.
         EXPECT_TRUE(std::holds_alternative<XyGripEntity>(extended<EvalGraphNodeData>(r)));
       }},
      {"parameter entity", kClassNumber, {"AcDbBlockBasepointParameterEntity", "BASEPOINTPARAMETERENTITY"},
       [](BitWriter&) {},
       [](const ChunkDecodeResult& r, DwgVersion) {
         EXPECT_EQ(eval_graph_node_kind(extended<EvalGraphNodeData>(r)), 58);
       }},
      {"angular constraint parameter entity", kClassNumber, {"AcDbBlockAngularConstraintParameterEntity", nullptr},
       [](BitWriter& w) { w.bl(1).bl(2); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // The angular constraint parameter is recognised from its class name alone, with no DXF
         // name.
         EXPECT_EQ(eval_graph_node_kind(extended<EvalGraphNodeData>(r)), 65);
       }},
      {"grip entity without a known DXF name", kClassNumber, {"AcDbBlockXYGripEntity", nullptr}, [](BitWriter&) {},
       [](const ChunkDecodeResult& r, DwgVersion) {
         // The same grip class without its DXF name is not recognised and becomes an unknown
         // entity.
         EXPECT_EQ(single(r).as<UnknownEntity>().class_name, "DWG_TYPE_600");
       }},
      {"seven-byte class name", kClassNumber, {"PtDbXYZ", "PTDBXYZ"}, [](BitWriter&) {},
       [](const ChunkDecodeResult& r, DwgVersion) { EXPECT_EQ(single(r).as<UnknownEntity>().class_name, "PTDBXYZ"); }},
      {"type 9", 9, {}, [](BitWriter& w) { w.bd(1); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         // Type 9 has no class entry and becomes an unknown entity that keeps code 9 and is named
         // after it.
         const UnknownEntity& u = single(r).as<UnknownEntity>();
         EXPECT_EQ(u.class_name, "DWG_TYPE_9");
         EXPECT_EQ(u.type_code, 9);
       }},
  };
}

TEST(ClassEntityDispatch, ClassCodesAndClassNames) {
  // Every case runs under every DWG version, each with a fresh setup from decode_entity.
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    for (const Case& c : class_cases()) {
      SCOPED_TRACE(c.name + " " + std::string(version_name(v)));
      c.check(decode_entity(v, c.type_code, c.write, c.names), v);
    }
  }
}

// Cuts each record body at every byte length from 0 to its full size; every cut must still give
// exactly one entity and no diagnostic.
TEST(ClassEntityDispatch, EveryCutGivesOneEntity) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : class_cases()) {
      EntityCommonValues common;
      BitWriter w(v);
      write_entity_common(w, common);
      c.write(w);
      // Unlike decode_entity, only type 9 keeps its own number here; every other code, including
      // 0xFFEC and 600, is stored as 600.
      const std::uint16_t stored = c.type_code == 9 ? 9 : kClassNumber;
      const testing_support::WrittenRecord record = w.finish_record(stored);
      for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v) << " cut " << cut);
        DecodeSetup setup(v);
        if (c.names.class_name) setup.classes.class_names.emplace(stored, c.names.class_name);
        if (c.names.dxf_name) setup.classes.dxf_names.emplace(stored, c.names.dxf_name);
        setup.entity_classes.insert(stored);
        // The dispatch code stays the case's own type code while the record bytes are the cut
        // section.
        setup.add_bytes(common.handle, c.type_code, testing_support::cut_record_section(record, v, cut));
        const ChunkDecodeResult r = setup.decode();
        EXPECT_TRUE(r.diagnostics.empty());
        EXPECT_EQ(r.entities.size(), 1u);
      }
    }
  }
}

// A proxy entity keeps its graphics bytes; one carrying the registered-class payload becomes a
// class entity with fields of all nine types.
TEST(ClassEntityDispatch, ProxyEntities) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    // Builds the proxy entity's payload writer: class id 501, then version-dependent fields, the
    // data bytes, and one handle with code 3.
    const auto write = [v](const Bytes& data) {
      return [v, data](BitWriter& w) {
        w.bl(501);
        if (v >= DwgVersion::AC1018) w.text("Acme");
        w.bl(3);
        if (v >= DwgVersion::AC1032) w.bl(4);
        if (v >= DwgVersion::AC1015) w.b(false);
        w.raw_bytes(data).handle(3, 0x9B);
      };
    };
    EntityCommonValues common;
    // Three graphics bytes, expected back as 24 bits.
    common.graphics = Bytes{1, 2, 3};
    // Type 498 with plain data gives a ProxyEntity whose code-3 handle reads as HardOwner.
    const ChunkDecodeResult raw = decode_entity(v, 498, write({0x10, 0x20}), {}, common);
    const ProxyEntity& proxy = extended<ProxyEntity>(raw);
    EXPECT_EQ(proxy.graphics.total_bits, 24u);
    EXPECT_EQ(proxy.class_id, 501u);
    EXPECT_EQ(proxy.handles.at(0), (std::pair<Handle, ReferenceKind>{0x9B, ReferenceKind::HardOwner}));

    testing_support::RegisteredPayload payload;
    Bytes text = {1, 0, 0, 0, 'x'};
    payload.fields = {{"t", 1, 0, text},          {"b", 2, 1, {1}}, {"c", 3, 2, {9}},
                      {"s", 4, 3, {1, 0}},         {"l", 5, 4, {1, 0, 0, 0}}, {"r", 6, 5, Bytes(8, 0)},
                      {"h", 7, 6, Bytes(8, 1)},    {"q", 8, 7, Bytes(8, 2)},  {"y", 9, 8, {0, 0, 0, 0}}};
    // With the registered-class payload as its data, the same proxy becomes a ClassEntity named
    // from the payload, with one value per field.
    const ChunkDecodeResult registered = decode_entity(v, 498, write(payload.bytes()), {}, common);
    const ClassEntity& entity = extended<ClassEntity>(registered);
    EXPECT_EQ(entity.dxf_name, "ACME_THING");
    EXPECT_EQ(entity.class_name, "AcmeThing");
    ASSERT_EQ(entity.values.size(), 9u);
    // Types 5 to 7 share the 64-bit slot.
    constexpr std::array<std::size_t, 9> kSlots = {0, 1, 2, 3, 4, 5, 5, 5, 6};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(entity.values[i].value.index(), kSlots[i]);
    EXPECT_EQ(entity.handles.at(0).first, 0x9Bu);
  }
}

// ACAD_PROXY_OBJECT records.
ChunkDecodeResult decode_proxy_object(DwgVersion v, const std::function<void(BitWriter&)>& write,
                                      testing_support::RecordOverrides overrides = {}) {
  // Owner, reactor and extension dictionary values that both proxy object kinds must report back.
  testing_support::ObjectCommon common;
  common.owner = 0x0C;
  common.reactors = {0x61};
  common.xdictionary = 0x70;
  BitWriter w = testing_support::object_writer(v, 0x50, common);
  write(w);
  DecodeSetup setup(v);
  // 499 serves as the stored type, the record's type and the dispatch code.
  setup.add(0x50, 499, w.finish_record(499, overrides), 499);
  ChunkDecodeResult r = setup.decode();
  EXPECT_TRUE(r.diagnostics.empty());
  return r;
}

void write_proxy_object(BitWriter& w, const Bytes& data) {
  const DwgVersion v = w.version();
  w.bl(502);
  if (v >= DwgVersion::AC1018) w.text("AcmeObject");
  // From AC1032 on, two longs are written and the check expects format (7 << 16) | 0x2345, major 7
  // and minor 0x12345. Earlier versions write one long, -65536 + 3, expected as that value cast to
  // 32 bits, with major 0xFFFFFFFF and minor 3.
  if (v >= DwgVersion::AC1032) {
    w.bl(0x12345).bl(7);
  } else {
    w.bl(-65536 + 3);
  }
  if (v >= DwgVersion::AC1015) w.b(true);
  // Handle codes 2, 5 and 6 are expected back as SoftOwner, HardPointer and Other.
  w.raw_bytes(data).handle(2, 0x81).handle(5, 0x82).handle(6, 0x83);
}

TEST(ProxyObjectDispatch, ValuesOfEveryVersion) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    const ChunkDecodeResult r = decode_proxy_object(v, [](BitWriter& w) { write_proxy_object(w, {0xC0, 0xDE}); });
    // The object is stored under the record's handle 0x50 with the generic proxy type name.
    const ProxyObject& p = std::get<ProxyObject>(r.objects.at(0x50));
    EXPECT_EQ(object_type_name(r.objects.at(0x50)), "ACAD_PROXY_OBJECT");
    EXPECT_EQ(p.handle, 0x50u);
    EXPECT_EQ(p.owner_handle, 0x0Cu);
    EXPECT_EQ(p.reactors, (std::vector<Handle>{0x61}));
    EXPECT_EQ(p.xdictionary_handle, std::optional<Handle>(0x70));
    EXPECT_EQ(p.object_type, 499u);
    EXPECT_EQ(p.class_id, 502u);
    EXPECT_EQ(p.text, v >= DwgVersion::AC1018 ? "AcmeObject" : "");
    if (v >= DwgVersion::AC1032) {
      EXPECT_EQ(p.format, (7u << 16) | 0x2345u);
      EXPECT_EQ(p.major, 7u);
      EXPECT_EQ(p.minor, 0x12345u);
    } else {
      EXPECT_EQ(p.format, static_cast<std::uint32_t>(-65536 + 3));
      EXPECT_EQ(p.major, 0xFFFFFFFFu);
      EXPECT_EQ(p.minor, 3u);
    }
    EXPECT_EQ(p.data_format_flag, v >= DwgVersion::AC1015);
    EXPECT_EQ(p.data.chunks.at(0).data.at(0), 0xC0);
    // Before AC1021 no string data is kept.
    if (v < DwgVersion::AC1021) {
      EXPECT_EQ(p.string_data.total_bits, 0u);
    }
    ASSERT_GE(p.handles.size(), 3u);
    EXPECT_EQ(p.handles[0], (std::pair<Handle, ReferenceKind>{0x81, ReferenceKind::SoftOwner}));
    EXPECT_EQ(p.handles[1], (std::pair<Handle, ReferenceKind>{0x82, ReferenceKind::HardPointer}));
    EXPECT_EQ(p.handles[2].second, ReferenceKind::Other);
  }
}

// A single-field registered payload at four versions, then every truncation of a proxy object,
// then a handle stream too short for a reference.
TEST(ProxyObjectDispatch, RegisteredPayloadAndShortHandleStreams) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1024, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    testing_support::RegisteredPayload payload;
    payload.fields = {{"n", 1, 4, {5, 0, 0, 0}}};
    const ChunkDecodeResult r = decode_proxy_object(v, [&](BitWriter& w) { write_proxy_object(w, payload.bytes()); });
    // The registered payload turns the proxy object into a RawObject that still carries the owner
    // data from the common part.
    const RawObject& raw = std::get<RawObject>(r.objects.at(0x50));
    EXPECT_EQ(raw.dxf_name, "ACME_THING");
    EXPECT_EQ(raw.class_name, "AcmeThing");
    EXPECT_EQ(raw.values.size(), 1u);
    EXPECT_EQ(raw.data.total_bits, 16u);
    EXPECT_EQ(raw.reactors, (std::vector<Handle>{0x61}));
    EXPECT_EQ(raw.xdictionary_handle, std::optional<Handle>(0x70));
    EXPECT_EQ(raw.handles.at(0).first, 0x81u);
  }
  // Cut anywhere, a proxy object is still one object.
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1021, DwgVersion::AC1032}) {
    testing_support::RegisteredPayload payload;
    BitWriter w = testing_support::object_writer(v, 0x50);
    write_proxy_object(w, payload.bytes());
    const testing_support::WrittenRecord record = w.finish_record(499);
    // Every cut length from 0 to the full body must still give exactly one object and no
    // diagnostic.
    for (std::size_t cut = 0; cut <= record.body.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << version_name(v) << " cut " << cut);
      DecodeSetup setup(v);
      setup.add_bytes(0x50, 499, testing_support::cut_record_section(record, v, cut));
      const ChunkDecodeResult r = setup.decode();
      EXPECT_TRUE(r.diagnostics.empty());
      EXPECT_EQ(r.objects.size(), 1u);
    }
  }
  // A handle stream of 7 bits holds no reference.
  testing_support::RecordOverrides seven_bits;
  seven_bits.handle_stream_bits = 7;
  const ChunkDecodeResult seven = decode_proxy_object(
      DwgVersion::AC1024, [](BitWriter& w) { w.bl(1).text("").bl(0).b(false); }, seven_bits);
  EXPECT_TRUE(std::get<ProxyObject>(seven.objects.at(0x50)).handles.empty());
}

}  // namespace
}  // namespace quillmar
