#include "io/dwg/dwg_document_builder/lighting_units.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bit_writer.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::object_writer;
using testing_support::ObjectSection;

constexpr DwgVersion kVersion = DwgVersion::AC1018;

struct Drawing {
  ObjectSection section{kVersion};
  std::vector<RecordWorkItem> items;

  void add(Handle handle, std::uint16_t type, const testing_support::WrittenRecord& record) {
    items.push_back({handle, section.add(handle, record), type, type});
  }
  void dictionary(Handle handle, const std::string& name, Handle entry) {
    BitWriter w = object_writer(kVersion, handle);
    w.bl(1).bs(0).rc(0).text(name).handle(2, entry);
    add(handle, 42, w.finish_record(42));
  }
  void variable(Handle handle, const std::string& value) {
    BitWriter w = object_writer(kVersion, handle);
    w.rc(0).text(value);
    add(handle, 121, w.finish_record(121));
  }
  bool scan(LightingRecordScanner scan_record = scan_lighting_record) {
    return scan_lighting_units(section.reader(), items, scan_record);
  }
};

TEST(LightingUnitsTest, TheVariableNamedByTheDictionary) {
  struct Case {
    std::string name;
    std::string value;
    bool international;
  };
  const Case cases[] = {{"LIGHTINGUNITS", "2", true},   {"LightingUnits", " 2 ", true},
                        {"LIGHTINGUNITS", "\t2\n", true}, {"LIGHTINGUNITS", "02", false},
                        {"LIGHTINGUNITS", "2.0", false},  {"LIGHTINGUNITS", "1", false},
                        {"LIGHTINGUNIT", "2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " = '" + c.value + "'");
    Drawing d;
    d.dictionary(0x10, c.name, 0x20);
    d.variable(0x20, c.value);
    EXPECT_EQ(d.scan(), c.international);
  }
}

TEST(LightingUnitsTest, AVariableThatCannotBeOpenedCountsAsAbsent) {
  Drawing d;
  d.dictionary(0x10, "LIGHTINGUNITS", 0x20);
  d.items.push_back({0x20, 1 << 20, 121, 121});
  EXPECT_FALSE(d.scan());
  Drawing none;
  EXPECT_FALSE(none.scan());
}

// Reads records as the scan does, except that the records 0x10 and 0x20 are broken: reading the
// first throws, the second runs out of memory.
void damaged_scan(const ObjectSectionReader& reader, const RecordWorkItem& item, RecordStreams& streams,
                  LightingUnitsScan& scan) {
  if (item.handle == 0x10) throw std::out_of_range("index");
  if (item.handle == 0x20) throw std::bad_alloc();
  scan_lighting_record(reader, item, streams, scan);
}

TEST(LightingUnitsTest, ABrokenRecordIsPassedOver) {
  // The first lighting record of the drawing is broken; the scan goes on to the next ones.
  Drawing d;
  d.dictionary(0x10, "LIGHTINGUNITS", 0x21);
  d.variable(0x20, "1");
  d.dictionary(0x11, "LIGHTINGUNITS", 0x21);
  d.variable(0x21, "2");
  EXPECT_TRUE(d.scan(damaged_scan));
  // What a broken record would have said counts for nothing.
  Drawing only;
  only.dictionary(0x10, "LIGHTINGUNITS", 0x21);
  only.variable(0x21, "2");
  EXPECT_FALSE(only.scan(damaged_scan));
  EXPECT_TRUE(only.scan());
}

TEST(LightingUnitsTest, ADamagedFirstRecordLeavesTheRestReadable) {
  // The drawing's first lighting record has its body overwritten: its counts, names and handles
  // are garbage. The records after it still give the answer.
  Drawing d;
  BitWriter w = object_writer(kVersion, 0x10);
  w.bl(1).bs(0).rc(0).text("LIGHTINGUNITS").handle(2, 0x20);
  testing_support::WrittenRecord damaged = w.finish_record(42);
  std::fill(damaged.bytes.begin() + 2, damaged.bytes.end(), std::uint8_t{0xFF});
  d.add(0x10, 42, damaged);
  d.dictionary(0x11, "LIGHTINGUNITS", 0x21);
  d.variable(0x21, "2");
  EXPECT_TRUE(d.scan());
}

}  // namespace
}  // namespace quillmar
