#include "io/dwg/dwg_document_builder/record_decoding/entity_dispatch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entities/acad_table.hpp"
#include "entities/arc.hpp"
#include "entities/attributes.hpp"
#include "entities/block_insert.hpp"
#include "entities/circle.hpp"
#include "entities/ellipse.hpp"
#include "entities/line.hpp"
#include "entities/lw_polyline.hpp"
#include "entities/mtext.hpp"
#include "entities/point.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "entities/ray_xline.hpp"
#include "entities/text.hpp"
#include "entity_record.hpp"
#include "table_record_writers.hpp"
#include "text_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::EntityCommonValues;
using testing_support::kAllDwgVersions;

constexpr Handle kOwner = 0x33;
constexpr Handle kRecordHandle = 0x40;

bool before_r2000(const BitWriter& w) { return w.version() <= DwgVersion::AC1014; }
bool from_r2004(const BitWriter& w) { return w.version() >= DwgVersion::AC1018; }
bool from_r2010(const BitWriter& w) { return w.version() >= DwgVersion::AC1024; }

// One record of `type_code` with the common data `common` and the type's values from `write`,
// decoded alone. Text style 0x12 is "Romans" and block record 0x2A "Door".
ChunkDecodeResult decode_one(DwgVersion v, std::uint16_t type_code, const std::function<void(BitWriter&)>& write,
                             EntityCommonValues common = {}, std::uint16_t raw_type = 0,
                             const std::function<void(DecodeSetup&)>& prepare = {}) {
  common.owner = kOwner;
  BitWriter w(v);
  write_entity_common(w, common);
  write(w);
  DecodeSetup setup(v);
  setup.names.text_style_names.emplace(0x12, "Romans");
  setup.names.block_names.emplace(0x2A, "Door");
  if (prepare) prepare(setup);
  const std::uint16_t stored = raw_type != 0 ? raw_type : type_code;
  setup.add(common.handle, stored, w.finish_record(stored), type_code);
  ChunkDecodeResult result = setup.decode();
  EXPECT_TRUE(result.diagnostics.empty());
  return result;
}

template <class T>
const T& only_entity(const ChunkDecodeResult&& result) = delete;  // the entity lives in the result

template <class T>
const T& only_entity(const ChunkDecodeResult& result) {
  EXPECT_EQ(result.entities.size(), 1u);
  if (result.entities.size() != 1) throw std::runtime_error("no single entity");
  const T& entity = result.entities[0]->as<T>();
  EXPECT_EQ(entity.get_common().handle, kRecordHandle);
  EXPECT_EQ(entity.get_common().layer, "Walls");
  EXPECT_EQ(entity.get_common().owner_handle, kOwner);
  EXPECT_EQ(entity.get_common().from_file, 1);
  return entity;
}

void write_insert_part(BitWriter& w, bool has_attributes) {
  w.bd3({1, 2, 3});
  if (before_r2000(w)) {
    w.bd3({2, 0, -1e-15});
  } else {
    w.bb(0).rd(2).dd(0, 2).dd(-1e-15, 2);
  }
  w.bd(0.5).bd3({0, 0, 1}).b(has_attributes).handle(5, 0x2A);
}

// A table of one row and one column whose cell shows "ab", in the version's layout.
void write_small_table(BitWriter& w) {
  write_insert_part(w, false);
  TableDataValue text;
  text.raw_data_type = 4;
  text.text_value = "ab";
  if (from_r2010(w)) {
    w.rc(0).handle(5, 0).bl(0);
    if (w.version() == DwgVersion::AC1024) {
      w.b(false);
    } else {
      w.bl(0);
    }
    TableContent content;
    content.columns.resize(1);
    content.columns[0].width = 4.0;
    TableRow& row = content.rows.emplace_back();
    row.height = 2.0;
    CellContent& value = row.cells.emplace_back().contents.emplace_back();
    value.kind = CellContentKind::Value;
    value.value = text;
    content.table_style_handle = 0x29B;
    testing_support::write_table_content(w, content);
    w.bs(38).bd3({1, 0, 0}).bl(0).bl(0);
    return;
  }
  w.bs(0).bd3({1, 0, 0}).bl(1).bl(1).bd(4.0).bd(2.0).handle(5, 0x29B);
  w.bs(1).rc(0).b(false).b(false).bl(1).bl(1).bd(0).handle(5, 0);
  if (w.version() < DwgVersion::AC1021) w.text("ab");
  w.b(false);
  if (w.version() == DwgVersion::AC1021) {
    w.bl(0);
    testing_support::write_data_value(w, text);
  }
  w.b(false).b(false).b(false).b(false);
}

struct Case {
  std::string name;
  std::uint16_t type_code;
  std::function<void(BitWriter&)> write;
  std::function<void(const ChunkDecodeResult&, DwgVersion)> check;
};

std::vector<Case> curve_and_text_cases() {
  return {
      {"ACAD_TABLE", 0xFFF0, write_small_table,
       [](const ChunkDecodeResult& r, DwgVersion v) {
         const AcadTable& t = only_entity<AcadTable>(r);
         EXPECT_EQ(t.insertion_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(t.block_record_handle, Handle{0x2A});
         EXPECT_EQ(t.content.table_style_handle, Handle{0x29B});
         EXPECT_EQ(t.content_flags, v >= DwgVersion::AC1024 ? 38 : 0);
         ASSERT_EQ(t.content.columns.size(), 1u);
         EXPECT_EQ(t.content.columns[0].width, 4.0);
         ASSERT_EQ(t.content.rows.size(), 1u);
         EXPECT_EQ(t.content.rows[0].height, 2.0);
         ASSERT_EQ(t.content.rows[0].cells.size(), 1u);
         const std::vector<CellContent>& contents = t.content.rows[0].cells[0].contents;
         ASSERT_EQ(contents.size(), 1u);
         EXPECT_EQ(contents[0].value.text_value, "ab");
       }},
      {"POINT", 27, [](BitWriter& w) { w.bd3({1, 2, 3}).bt(0.5).be({0, 0, 1}).bd(0.25); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Point& p = only_entity<Point>(r);
         EXPECT_EQ(p.location, (Vector3D{1, 2, 3}));
         EXPECT_EQ(p.thickness, 0.5);
         EXPECT_EQ(p.x_axis_angle, 0.25);
       }},
      {"LINE", 19,
       [](BitWriter& w) {
         if (before_r2000(w)) {
           w.bd3({1, 2, 3}).bd3({4, 5, 6});
         } else {
           w.b(false).rd(1).dd(4, 1).rd(2).dd(5, 2).rd(3).dd(6, 3);
         }
         w.bt(0).be({0, 0, 1});
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Line& l = only_entity<Line>(r);
         EXPECT_EQ(l.start_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(l.end_point, (Vector3D{4, 5, 6}));
       }},
      {"CIRCLE", 18, [](BitWriter& w) { w.bd3({1, 2, 3}).bd(4.5).bt(0).be({0, 0, 1}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Circle& c = only_entity<Circle>(r);
         EXPECT_EQ(c.center, (Vector3D{1, 2, 3}));
         EXPECT_EQ(c.radius, 4.5);
       }},
      {"ARC", 17, [](BitWriter& w) { w.bd3({1, 2, 3}).bd(4.5).bt(0).be({0, 0, 1}).bd(0.5).bd(2.5); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Arc& a = only_entity<Arc>(r);
         EXPECT_EQ(a.radius, 4.5);
         EXPECT_EQ(a.start_angle, 0.5);
         EXPECT_EQ(a.end_angle, 2.5);
       }},
      {"ELLIPSE", 35, [](BitWriter& w) { w.bd3({1, 2, 0}).bd3({3, 0, 0}).bd3({0, 0, 1}).bd(0.5).bd(0.1).bd(6); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Ellipse& e = only_entity<Ellipse>(r);
         EXPECT_EQ(e.major_axis, (Vector3D{3, 0, 0}));
         EXPECT_EQ(e.axis_ratio, 0.5);
         EXPECT_EQ(e.end_parameter, 6.0);
       }},
      {"RAY", 40, [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({0, 2, 0}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Ray& ray = only_entity<Ray>(r);
         EXPECT_EQ(ray.base_point, (Vector3D{1, 2, 3}));
         EXPECT_EQ(ray.direction, (Vector3D{0, 1, 0}));
       }},
      {"XLINE", 41, [](BitWriter& w) { w.bd3({1, 2, 3}).bd3({3, 0, 0}); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         EXPECT_EQ(only_entity<XLine>(r).direction, (Vector3D{1, 0, 0}));
       }},
      {"TEXT", 1, [](BitWriter& w) { testing_support::write_text_data(w, testing_support::sample_text_data()); w.handle(5, 0x12); },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const Text& t = only_entity<Text>(r);
         EXPECT_EQ(t.value, "Sample 42");
         EXPECT_EQ(t.style_name, "Romans");
         EXPECT_EQ(t.height, 2.5);
         EXPECT_EQ(t.insertion_point, (Vector3D{1.5, 2.5, 5}));
         EXPECT_EQ(t.alignment_point, (Vector3D{3.5, 2.5, 5}));
         EXPECT_EQ(t.vertical_alignment, 3);
       }},
      {"MTEXT", 44,
       [](BitWriter& w) {
         MTextData d;
         d.insertion_point = {7, 8, 0};
         d.normal = {0, 0, 1};
         d.x_axis_direction = {1, 0, 0};
         d.rect_width = 20;
         d.text_height = 1.25;
         d.attachment = 5;
         d.drawing_direction = 1;
         d.contents = "Hello\\Pworld";
         d.style_handle = 0x12;
         d.line_spacing_factor = 1.0;
         testing_support::write_mtext(w, d);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const MText& m = only_entity<MText>(r);
         EXPECT_EQ(m.contents, "Hello\\Pworld");
         EXPECT_EQ(m.style_name, "Romans");
         EXPECT_EQ(m.text_height, 1.25);
         EXPECT_EQ(m.attachment, 5);
         EXPECT_EQ(m.insertion_point, (Vector3D{7, 8, 0}));
       }},
      {"LWPOLYLINE", 77,
       [](BitWriter& w) {
         w.bs(0x0310).bl(2).bl(2).rd(1).rd(2);
         if (before_r2000(w)) {
           w.rd(3).rd(4);
         } else {
           w.dd(3, 1).dd(4, 2);
         }
         w.bd(0.5).bd(-1);
       },
       [](const ChunkDecodeResult& r, DwgVersion) {
         const LwPolyline& p = only_entity<LwPolyline>(r);
         ASSERT_EQ(p.vertices.size(), 2u);
         EXPECT_EQ(p.vertices[1].location, (Vector2D{3, 4}));
         EXPECT_EQ(p.vertices[0].bulge, 0.5);
         EXPECT_TRUE(p.closed);
         EXPECT_TRUE(p.plinegen);
       }},
  };
}

TEST(EntityDispatchTest, CurvesTextsAndLightweightPolylines) {
  for (const Case& c : curve_and_text_cases()) {
    for (const DwgVersion v : kAllDwgVersions) {
      SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v));
      c.check(decode_one(v, c.type_code, c.write), v);
    }
  }
}

// The attribute values after the text body, in the version's form.
void write_attribute_tail(BitWriter& w, bool definition) {
  if (from_r2010(w)) w.rc(0);  // version
  if (w.version() == DwgVersion::AC1032) w.rc(1);  // attribute type: single line
  w.text("TAG").bs(12).rc(0x03);
  if (w.version() >= DwgVersion::AC1021) w.b(true);
  if (definition) {
    if (from_r2010(w)) w.rc(0);
    w.text("Prompt?");
  }
  w.handle(5, 0x12);
}

TEST(EntityDispatchTest, BlocksInsertsAndAttributes) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    {
      const ChunkDecodeResult block = decode_one(v, 4, [](BitWriter& w) { w.text("Door"); });
      const Block& b = only_entity<Block>(block);
      EXPECT_EQ(b.name, "Door");
      const ChunkDecodeResult end = decode_one(v, 5, [](BitWriter&) {});
      only_entity<EndBlk>(end);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 7, [](BitWriter& w) { write_insert_part(w, false); });
      const Insert& insert = only_entity<Insert>(r);
      EXPECT_EQ(insert.block_name, "Door");
      EXPECT_EQ(insert.insertion_point, (Vector3D{1, 2, 3}));
      EXPECT_EQ(insert.scale, (Vector3D{2, 1e-12, 1e-12}));
      EXPECT_EQ(insert.rotation, 0.5);
      EXPECT_FALSE(insert.view_rep_handle.has_value());
      EXPECT_FALSE(insert.array_flag);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 8, [](BitWriter& w) {
        write_insert_part(w, true);
        if (from_r2004(w)) w.bl(2);  // owned attributes
        w.bs(3).bs(2).bd(10).bd(5);
      });
      const Insert& minsert = only_entity<Insert>(r);
      EXPECT_EQ(minsert.column_count, 3);
      EXPECT_EQ(minsert.row_count, 2);
      EXPECT_EQ(minsert.column_spacing, 10.0);
      EXPECT_TRUE(minsert.array_flag);
      EXPECT_EQ(minsert.get_type_name(), "MINSERT");
    }
    {
      const ChunkDecodeResult r = decode_one(v, 3, [](BitWriter& w) {
        testing_support::write_text_data(w, testing_support::sample_text_data());
        write_attribute_tail(w, true);
      });
      const AttDef& def = only_entity<AttDef>(r);
      EXPECT_EQ(def.tag, "TAG");
      EXPECT_EQ(def.prompt, "Prompt?");
      EXPECT_EQ(def.value, "Sample 42");
      EXPECT_EQ(def.style_name, "Romans");
      EXPECT_TRUE(def.invisible);
      EXPECT_TRUE(def.constant);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 2, [](BitWriter& w) {
        testing_support::write_text_data(w, testing_support::sample_text_data());
        write_attribute_tail(w, false);
      });
      EXPECT_TRUE(r.entities.empty());
      ASSERT_EQ(r.pending.pending_attributes.size(), 1u);
      const std::vector<Attrib>& parked = r.pending.pending_attributes.at(kOwner);
      ASSERT_EQ(parked.size(), 1u);
      EXPECT_EQ(parked[0].tag, "TAG");
      EXPECT_EQ(parked[0].value, "Sample 42");
      EXPECT_EQ(parked[0].get_common().handle, kRecordHandle);
      EXPECT_EQ(parked[0].get_common().layer, "Walls");
    }
  }
}

TEST(EntityDispatchTest, ViewRepresentationInsertReadsOneMoreHandle) {
  for (const DwgVersion v : {DwgVersion::AC1018, DwgVersion::AC1032}) {
    SCOPED_TRACE(version_name(v));
    const ChunkDecodeResult r = decode_one(
        v, 7,
        [](BitWriter& w) {
          write_insert_part(w, false);
          w.handle(5, 0x77);
        },
        {}, 520, [](DecodeSetup& setup) { setup.classes.dxf_names.emplace(520, "AcDbViewRepBlockReference"); });
    EXPECT_EQ(only_entity<Insert>(r).view_rep_handle, std::optional<Handle>(0x77));
  }
}

TEST(EntityDispatchTest, PolylinesAndVerticesWaitForTheirOwner) {
  for (const DwgVersion v : kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    auto owned_count = [](BitWriter& w) {
      if (from_r2004(w)) w.bl(3);
    };
    {
      const ChunkDecodeResult r = decode_one(v, 15, [&](BitWriter& w) {
        w.bs(1).bs(7).bd(0.5).bd(0.25).bt(0).bd(4).be({0, 0, 1});
        owned_count(w);
      });
      EXPECT_TRUE(r.entities.empty());
      ASSERT_EQ(r.pending.pending_polylines.size(), 1u);
      EXPECT_EQ(r.pending.pending_polylines[0].handle, kRecordHandle);
      const auto& p = r.pending.pending_polylines[0].entity->as<Polyline2D>();
      EXPECT_EQ(p.flags, 1);
      EXPECT_EQ(p.elevation, 4.0);
      EXPECT_EQ(p.start_width, 0.5);
      EXPECT_EQ(p.get_common().layer, "Walls");
    }
    {
      const ChunkDecodeResult r = decode_one(v, 16, [&](BitWriter& w) {
        w.rc(7).rc(1);
        owned_count(w);
      });
      const auto& p = r.pending.pending_polylines.at(0).entity->as<Polyline3D>();
      EXPECT_TRUE(p.closed);
      EXPECT_TRUE(p.spline_fit);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 29, [&](BitWriter& w) {
        w.bs(4).bs(2);
        owned_count(w);
      });
      EXPECT_EQ(r.pending.pending_polylines.at(0).entity->kind(), EntityKind::PolyfaceMesh);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 30, [&](BitWriter& w) {
        w.bs(0x00FF).bs(6).bs(3).bs(4).bs(5).bs(6);
        owned_count(w);
      });
      const auto& mesh = r.pending.pending_polylines.at(0).entity->as<PolygonMesh>();
      EXPECT_EQ(mesh.flags, 0x00B7);
      EXPECT_EQ(mesh.m_vertex_count, 3);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 10, [](BitWriter& w) {
        w.rc(1).bd3({1, 2, 3}).bd(0.5).bd(0.75).bd(0.25);
        if (from_r2010(w)) w.bl(9);
        w.bd(0);
      });
      EXPECT_TRUE(r.entities.empty());
      const std::vector<PendingVertex>& filed = r.pending.pending_vertices.at(kOwner);
      ASSERT_EQ(filed.size(), 1u);
      const auto& vertex = std::get<PendingVertex::Vertex2D>(filed[0].value).record;
      EXPECT_EQ(vertex.handle, kRecordHandle);
      EXPECT_EQ(vertex.position, (Vector3D{1, 2, 3}));
      EXPECT_EQ(vertex.bulge, 0.25);
    }
    for (const std::uint16_t code : {11, 12, 13}) {
      const ChunkDecodeResult r = decode_one(v, code, [](BitWriter& w) { w.rc(0x20).bd3({4, 5, 6}); });
      const auto& vertex = std::get<PendingVertex::Vertex>(r.pending.pending_vertices.at(kOwner).at(0).value);
      EXPECT_EQ(vertex.record.handle, kRecordHandle);
      EXPECT_EQ(vertex.record.position, (Vector3D{4, 5, 6}));
      EXPECT_EQ(vertex.record.flags, 0x20);
      EXPECT_EQ(vertex.common.layer, "Walls");
    }
    {
      const ChunkDecodeResult r = decode_one(v, 14, [](BitWriter& w) { w.bs(1).bs(2).bs(0xFFFD).bs(0); });
      const auto& face = std::get<PendingVertex::Face>(r.pending.pending_vertices.at(kOwner).at(0).value);
      EXPECT_EQ(face.record.vertex_indices, (std::array<std::int16_t, 4>{1, 2, -3, 0}));
      EXPECT_EQ(face.common.handle, kRecordHandle);
    }
    {
      const ChunkDecodeResult r = decode_one(v, 6, [](BitWriter&) {});
      EXPECT_TRUE(r.entities.empty());
      EXPECT_EQ(r.pending.seqend_handles.at(kOwner), kRecordHandle);
    }
  }
}

// A VERTEX given its owner by entity mode is filed under 0.
TEST(EntityDispatchTest, OwnerKeyIsZeroUnlessTheModeIsZero) {
  EntityCommonValues common;
  common.entity_mode = 2;
  const ChunkDecodeResult r =
      decode_one(DwgVersion::AC1015, 11, [](BitWriter& w) { w.rc(0).bd3({1, 1, 1}); }, common);
  EXPECT_TRUE(r.pending.pending_vertices.contains(0));
}

TEST(EntityDispatchTest, TypesWithoutABranchAreKeptWhole) {
  struct Case {
    std::uint16_t type_code;
    std::uint16_t raw_type;
    const char* dxf_name;  // of the type code's class, or null
    std::string expected_name;
  };
  const Case cases[] = {
      {9, 9, nullptr, "DWG_TYPE_9"},
      {20, 20, nullptr, "DWG_TYPE_20"},
      {0xFFFD, 600, nullptr, "DWG_TYPE_-3"},
      {512, 512, "ACME_WIDGET", "ACME_WIDGET"},
      {513, 513, "", "DWG_TYPE_513"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_name);
    const ChunkDecodeResult r = decode_one(
        DwgVersion::AC1024, c.type_code, [](BitWriter& w) { w.bd(1.5).handle(5, 0x60); }, {}, c.raw_type,
        [&](DecodeSetup& setup) {
          if (c.dxf_name) setup.classes.dxf_names.emplace(c.type_code, c.dxf_name);
          setup.entity_classes.insert(c.type_code);
        });
    const UnknownEntity& unknown = only_entity<UnknownEntity>(r);
    EXPECT_EQ(unknown.class_name, c.expected_name);
    EXPECT_EQ(unknown.type_code, c.type_code);
    EXPECT_EQ(unknown.version, static_cast<std::uint8_t>(DwgVersion::AC1024));
    ASSERT_TRUE(unknown.raw_data.has_value());
    EXPECT_FALSE(unknown.raw_data->empty());
    EXPECT_GT(unknown.handle_stream_bits, 0u);
  }
}

// A record cut anywhere still decodes (to zeros and defaults), and never throws.
TEST(EntityDispatchTest, TruncatedRecordsDecodeToDefaults) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : curve_and_text_cases()) {
      BitWriter w(v);
      EntityCommonValues common;
      write_entity_common(w, common);
      c.write(w);
      const testing_support::WrittenRecord record = w.finish_record(c.type_code);
      for (std::size_t cut = 0; cut < record.body.size(); cut += 3) {
        SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v) << " cut " << cut);
        DecodeSetup setup(v);
        setup.add_bytes(common.handle, c.type_code, testing_support::cut_record_section(record, v, cut));
        const ChunkDecodeResult r = setup.decode();
        EXPECT_TRUE(r.diagnostics.empty());
        EXPECT_EQ(r.entities.size(), 1u);
      }
    }
  }
}

// Damaged bytes anywhere in a record decode to something, never to a failure or a fault.
TEST(EntityDispatchTest, DamagedRecordsDecodeWithoutFailing) {
  for (const DwgVersion v : {DwgVersion::AC1014, DwgVersion::AC1018, DwgVersion::AC1032}) {
    for (const Case& c : curve_and_text_cases()) {
      BitWriter w(v);
      EntityCommonValues common;
      common.reactors = {0x61};
      common.graphics = std::vector<std::uint8_t>{1, 2};
      write_entity_common(w, common);
      c.write(w);
      const testing_support::WrittenRecord record = w.finish_record(c.type_code);
      for (std::size_t at = 0; at < record.body.size(); ++at) {
        for (const std::uint8_t value : {0x00, 0xFF, 0x5A}) {
          SCOPED_TRACE(testing::Message() << c.name << " " << version_name(v) << " byte " << at << " = " << int{value});
          testing_support::WrittenRecord damaged = record;
          damaged.body[at] = value;
          DecodeSetup setup(v);
          setup.add_bytes(common.handle, c.type_code, testing_support::cut_record_section(damaged, v, damaged.body.size()));
          const ChunkDecodeResult r = setup.decode();
          EXPECT_TRUE(r.diagnostics.empty());
          EXPECT_EQ(r.entities.size(), 1u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
