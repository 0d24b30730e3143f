/*
 * Checks how a ClassCollection becomes the map from class numbers to record type codes, the set of
 * entity class numbers and the number-to-name maps, and how record_type_code resolves a number
 * through that map.
 */
#include "io/dwg/dwg_document_builder/class_type_map.hpp"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

// Builds one class record with the given DXF name, number and C++ name; item_class_id follows the
// entity flag.
ClassRecord make_class(std::string dxf, std::int16_t number, bool entity = false, std::string cpp = "AcDbThing") {
  ClassRecord r = ClassRecord::make(std::move(dxf), std::move(cpp));
  r.class_number = number;
  r.is_entity = entity;
  r.item_class_id = entity ? kEntityClassId : kObjectClassId;
  return r;
}

ClassCollection collection(std::initializer_list<ClassRecord> records) {
  ClassCollection c;
  for (const ClassRecord& r : records) c.append(r);
  return c;
}

TEST(ClassTypeMap, MapsKnownNamesOfRealClasses) {
  const ClassCollection classes = collection({
      make_class("hatch", 510),          // upper-cased first
      make_class("LAYOUT", 499),         // not a class number
      make_class("MULTILEADER", 600),
      make_class("XRECORD", 601),
      make_class("SCALE", 601),          // same number: the later one wins
      make_class("MY_OWN_THING", 602),   // unknown name
      make_class("POSITIONMARKER", 603),
      make_class("ACDB_BLOCKREPRESENTATION_DATA", 604),
  });
  const ClassTypeMap map = build_class_type_map(classes);
  // Only 510, 600, 601, 603 and 604 get entries: LAYOUT at 499 is skipped, and the unknown name at
  // 602 adds nothing, so 602 resolves to itself below.
  EXPECT_EQ(map, (ClassTypeMap{{510, 78}, {600, 0xFFFD}, {601, 126}, {603, 0xFFE8}, {604, 133}}));

  EXPECT_EQ(record_type_code(600, map), 0xFFFD);
  EXPECT_EQ(record_type_code(602, map), 602);   // a class the map does not know keeps its number
  EXPECT_EQ(record_type_code(51, map), 51);     // fixed types are their own code
  EXPECT_EQ(record_type_code(0x8258, map), 0x8258);  // never looked up
  EXPECT_EQ(record_type_code(600, ClassTypeMap{}), 600);
}

TEST(ClassTypeMap, EntityClassesAndNames) {
  const ClassCollection classes = collection({
      make_class("IMAGE", 500, true, "AcDbRasterImage"),
      make_class("DICTIONARYVAR", 501, false, "AcDbDictionaryVar"),
      make_class("WIPEOUT", 501, true, "AcDbWipeout"),
  });
  // 501 is in the set because one of its two records, WIPEOUT, is an entity, although
  // DICTIONARYVAR with the same number is not.
  EXPECT_EQ(build_entity_class_set(classes), (EntityClassSet{500, 501}));
  const ClassNameMaps names = build_class_name_maps(classes);
  // Of the two records numbered 501, the C++ name of the later one is kept.
  EXPECT_EQ(names.class_names.at(501), "AcDbWipeout");
  EXPECT_EQ(names.dxf_names.at(500), "IMAGE");
}

}  // namespace
}  // namespace quillmar
