/*
 * Checks ClassRecord::make's defaults and how ClassCollection numbers, looks up and drops classes,
 * including at the 16-bit limit. It also checks that append keeps duplicate names, and it checks
 * the standard class table against the numbers add_standard_classes gives its records.
 */
#include "classes/class_collection.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "classes/standard_classes.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// Class number 0 by default, so add gives the record a number of its own.
ClassRecord record(std::string dxf, std::int16_t number = 0, std::uint32_t instances = 0) {
  ClassRecord r = ClassRecord::make(std::move(dxf), "AcDbSomething");
  r.class_number = number;
  r.instance_count = instances;
  return r;
}

TEST(ClassRecord, MakeGivesObjectClassDefaults) {
  const ClassRecord r = ClassRecord::make("LAYOUT", "AcDbLayout");
  EXPECT_EQ(r.application_name, "ObjectDBX Classes");
  EXPECT_EQ(r.item_class_id, 0x1F3);
  EXPECT_EQ(r.class_number, 0);
  EXPECT_FALSE(r.is_entity);
  EXPECT_FALSE(r.was_zombie);
  EXPECT_EQ(r.proxy_flags, 0);
}

TEST(ClassCollection, AddNumbersFrom500AndUpdatesCountOfKnownName) {
  ClassCollection classes;
  EXPECT_TRUE(classes.add(record("LAYOUT")));
  EXPECT_EQ(classes.get("LAYOUT")->class_number, 500);
  // The lower-case name hits the same key: add returns false, the count becomes 3, and the stored
  // name keeps its first spelling.
  EXPECT_FALSE(classes.add(record("layout", 0, 3)));
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes.records()[0].instance_count, 3u);
  EXPECT_EQ(classes.records()[0].dxf_name, "LAYOUT");

  EXPECT_TRUE(classes.add(record("SCALE", 512)));  // its own number is kept
  // Two records are held, so GROUP gets 500 + 2 = 502, whatever number SCALE holds.
  EXPECT_TRUE(classes.add(record("GROUP")));       // 500 + records held
  EXPECT_EQ(classes.get("scale")->class_number, 512);
  EXPECT_EQ(classes.get("group")->class_number, 502);
  EXPECT_EQ(classes.get("acdbplaceholder"), nullptr);
}

TEST(ClassCollection, ClassNumbersNeverOverflowSixteenBits) {
  ClassCollection classes;
  // 32268 numbers fit from 500 to 32767.
  for (int i = 0; i < 32268; ++i) ASSERT_TRUE(classes.add(record(format("C{}", i))));
  // The last add holds 32267 records before it, so it gets 500 + 32267 = 32767, the largest int16.
  EXPECT_EQ(classes.records().back().class_number, 32767);
  // Now 500 + 32268 = 32768 does not fit, and every number from 500 to 32767 is held, so the
  // record is dropped.
  EXPECT_FALSE(classes.add(record("ONE_TOO_MANY")));  // no number left: dropped, not wrapped
  EXPECT_EQ(classes.get("ONE_TOO_MANY"), nullptr);

  // With explicit numbers filling the list, a later class takes the lowest free number.
  ClassCollection sparse;
  // Every record keeps 32767, so the list fills while only that one number is taken.
  for (int i = 0; i < 32268; ++i) ASSERT_TRUE(sparse.add(record(format("S{}", i), 32767)));
  // LATE meets 500 + 32268, which does not fit, and takes the lowest free number, 500; LATER then
  // finds 500 taken and gets 501.
  ASSERT_TRUE(sparse.add(record("LATE")));
  EXPECT_EQ(sparse.get("LATE")->class_number, 500);
  ASSERT_TRUE(sparse.add(record("LATER")));
  EXPECT_EQ(sparse.get("LATER")->class_number, 501);
}

TEST(ClassCollection, AppendKeepsBothAndMapsTheLater) {
  ClassCollection classes;
  classes.append(record("ACDBPLACEHOLDER", 500));
  classes.append(record("AcDbPlaceHolder", 501));
  ASSERT_EQ(classes.size(), 2u);
  // Both records stay in the list, and the name finds the later one, numbered 501.
  EXPECT_EQ(classes.get("acdbplaceholder")->class_number, 501);
}

TEST(StandardClasses, TableHas260RowsWithTheFlagsAndApplications) {
  const auto rows = standard_class_rows();
  ASSERT_EQ(rows.size(), 260u);
  std::size_t entities = 0;
  std::set<std::string> names;
  for (const auto& row : rows) {
    entities += row.is_entity;
    EXPECT_TRUE(names.insert(row.dxf_name).second) << row.dxf_name;
    EXPECT_NE(std::string(row.cpp_class_name), "") << row.dxf_name;
  }
  EXPECT_EQ(entities, 49u);
  EXPECT_STREQ(rows[0].dxf_name, "MESH");
  EXPECT_EQ(rows[0].proxy_flags, 4095);
  EXPECT_STREQ(rows[259].dxf_name, "MLINESTYLE");
}

TEST(StandardClasses, NumberedFrom500To759) {
  ClassCollection classes;
  add_standard_classes(classes);
  ASSERT_EQ(classes.size(), 260u);
  // Numbers follow the collection's order, 500 + position, from 500 to 759.
  for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes.records()[i].class_number, 500 + int(i));
  struct Case {
    const char* dxf;
    int number;
    const char* cpp;
    const char* app;
    int proxy;
    bool entity;
  };
  // MESH is the table's first row but gets 506, so the collection's order is not the table's row
  // order.
  const Case cases[] = {
      {"ACDBDICTIONARYWDFLT", 500, "AcDbDictionaryWithDefault", "ObjectDBX Classes", 0, false},
      {"SCALE", 505, "AcDbScale", "ObjectDBX Classes", 0, false},  // the table's row (1153) is skipped
      {"MESH", 506, "AcDbSubDMesh", nullptr, 4095, true},
      {"ACAD_TABLE", 507, "AcDbTable", "ObjectDBX Classes", 1025, true},
      {"IMAGE", 509, "AcDbRasterImage", "ISM", 127, true},
      {"PDFUNDERLAY", 513, "AcDbPdfReference", "ObjectDBX Classes", 1, true},
      {"MULTILEADER", 517, "AcDbMLeader", "ACDB_MLEADER_CLASS", 1025, true},
      {"CSACDOCUMENTOPTIONS", 637, "CDocDataContainer", "\"DERU003_CSAPP\"", 4095, false},
      {"Wall", 706, "PtDbWall", "NanoSPDS", 0, true},
      {"MLEADERSTYLE", 732, "AcDbMLeaderStyle", "ACDB_MLEADERSTYLE_CLASS", 4095, false},
      {"MLINESTYLE", 759, "AcDbMlineStyle", "ObjectDBX Classes", 0, false},
  };
  for (const auto& c : cases) {
    const ClassRecord* r = classes.get(c.dxf);
    ASSERT_NE(r, nullptr) << c.dxf;
    EXPECT_EQ(r->class_number, c.number) << c.dxf;
    EXPECT_EQ(r->cpp_class_name, c.cpp) << c.dxf;
    // A null application means the name is not checked for that case.
    if (c.app) {
      EXPECT_EQ(r->application_name, c.app) << c.dxf;
    }
    EXPECT_EQ(r->proxy_flags, c.proxy) << c.dxf;
    EXPECT_EQ(r->is_entity, c.entity) << c.dxf;
    // The expected item_class_id depends only on is_entity; objects expect the same value make
    // gives by default.
    EXPECT_EQ(r->item_class_id, c.entity ? 0x1F2 : 0x1F3) << c.dxf;
  }
  // The quoted application name is 15 characters: 13 between the quotes plus the two quote marks.
  EXPECT_EQ(std::string("\"DERU003_CSAPP\"").size(), 15u);
}

}  // namespace
}  // namespace quillmar
