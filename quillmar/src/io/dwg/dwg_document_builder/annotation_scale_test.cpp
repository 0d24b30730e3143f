/*
 * Builds bare Documents holding one dictionary, whose second entry points at a DICTIONARYVAR, plus
 * a list of SCALE objects. It runs the repair and checks the header's name and value. "1:1" and
 * 1.0 are the values a bare Document keeps when the repair changes nothing.
 */
#include "io/dwg/dwg_document_builder/annotation_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillmar {
namespace {

// Used as drawing units: it passes the non-zero check but yields a NaN quotient, so the value
// stays 1.0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ScaleRow {
  std::string name;
  double paper;
  double drawing;
};

// entry_name names the second dictionary entry and value is the variable's text. scales become
// SCALE objects. expected_name and expected_value are the header after the repair.
struct Case {
  std::string label;
  std::string entry_name;
  std::string value;
  std::vector<ScaleRow> scales;
  std::string expected_name;
  double expected_value;
};

Document drawing(const Case& c) {
  Document d{Document::Bare{}};
  Dictionary variables;
  variables.handle = 0x20;
  // The "OTHER" entry comes first, so the search has to pass over a non-matching name. Its handle
  // 0x31 holds no object.
  variables.entries = {{"OTHER", 0x31}, {c.entry_name, 0x30}};
  d.objects.insert_or_assign(0x20, Object(variables));
  DictionaryVar var = DictionaryVar::make(c.value);
  var.handle = 0x30;
  d.objects.insert_or_assign(0x30, Object(var));
  Handle h = 0x40;
  for (const ScaleRow& s : c.scales) {
    Scale scale = Scale::make(s.name, s.paper, s.drawing);
    scale.handle = h;
    d.objects.insert_or_assign(h++, Object(scale));
  }
  return d;
}

TEST(AnnotationScale, TheHeaderTakesTheVariableAndItsScale) {
  // Worked values: 1/50 gives 0.02, and 2/50 gives 0.04 despite the name differing in case. A
  // value of only ASCII and wide spaces keeps "1:1". In the last case, 1 divided by 1e-320
  // overflows to infinity, so the name is taken but the value stays 1.0.
  const std::vector<Case> cases = {
      {"one to fifty", "CANNOSCALE", "1:50", {{"1:1", 1, 1}, {"1:50", 1, 50}}, "1:50", 0.02},
      {"lower-case entry", "cannoscale", "1:50", {{"1:50", 1, 50}}, "1:50", 0.02},
      {"name compared without case", "CANNOSCALE", "1:50 xp", {{"1:50 XP", 2, 50}}, "1:50 xp", 0.04},
      {"spaces kept, no scale matches", "CANNOSCALE", " 1:50 ", {{"1:50", 1, 50}}, " 1:50 ", 1.0},
      {"only white space", "CANNOSCALE", " \t\xC2\xA0\xE3\x80\x80", {{"1:50", 1, 50}}, "1:1", 1.0},
      {"zero drawing units passed over", "CANNOSCALE", "1:2", {{"1:2", 1, 0}, {"1:2", 1, 2}}, "1:2", 0.5},
      {"no scale of the name", "CANNOSCALE", "1:3", {{"1:2", 1, 2}}, "1:3", 1.0},
      {"no CANNOSCALE entry", "CANNOSCALE2", "1:50", {{"1:50", 1, 50}}, "1:1", 1.0},
      // A NaN counts as non-zero drawing units; the quotient is not a value.
      {"NaN drawing units", "CANNOSCALE", "1:5", {{"1:5", 1, kNaN}, {"1:5", 1, 5}}, "1:5", 1.0},
      {"infinite quotient", "CANNOSCALE", "1:5", {{"1:5", 1, 1e-320}}, "1:5", 1.0},
  };
  // SCOPED_TRACE tags any failure with the case's label.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Document d = drawing(c);
    repair_annotation_scale(d);
    EXPECT_EQ(d.header.current_annotation_scale, c.expected_name);
    EXPECT_DOUBLE_EQ(d.header.current_annotation_scale_value, c.expected_value);
  }
}

// The first dictionary's entry leads to an XRecord, so the repair stops there. The valid variable
// behind the second dictionary never reaches the header. This expects the dictionary at 0x20 to be
// met before the one at 0x22.
TEST(AnnotationScale, TheFirstEntryDecidesEvenWhenItNamesNoVariable) {
  Document d{Document::Bare{}};
  Dictionary first;
  first.handle = 0x20;
  first.entries = {{"CANNOSCALE", 0x21}};
  d.objects.insert_or_assign(0x20, Object(first));
  d.objects.insert_or_assign(0x21, Object(XRecord{}));
  Dictionary second;
  second.handle = 0x22;
  second.entries = {{"CANNOSCALE", 0x23}};
  d.objects.insert_or_assign(0x22, Object(second));
  d.objects.insert_or_assign(0x23, Object(DictionaryVar::make("1:50")));
  repair_annotation_scale(d);
  EXPECT_EQ(d.header.current_annotation_scale, "1:1");
}

}  // namespace
}  // namespace quillmar
