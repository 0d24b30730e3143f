#include "io/dwg/dwg_document_builder/lighting_units.hpp"

#include <gtest/gtest.h>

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
  bool scan() { return scan_lighting_units(section.reader(), items); }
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

}  // namespace
}  // namespace quillmar
