// Every saved input under fuzz/regressions/<target>/ replayed through its target's entry point:
// inputs that once crashed, hung or tripped a sanitizer stay in the test suite of every build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "fuzz_targets.hpp"

namespace tolvane::fuzz {
namespace {

namespace fs = std::filesystem;

// TOLVANE_SOURCE_DIR is fixed at build time, so saved inputs are read from the source tree and not
// from the build folder.
const fs::path kRegressions = fs::path(TOLVANE_SOURCE_DIR) / "fuzz" / "regressions";

// target points at an element of kFuzzTargets, so it stays valid for as long as that table does.
struct SavedInput {
  const FuzzTarget* target;
  fs::path path;
};

// Each target contributes one entry per regular file in its own folder; a target without a folder
// contributes none, and subfolders are not entered because directory_iterator does not recurse.
std::vector<SavedInput> saved_inputs() {
  std::vector<SavedInput> inputs;
  for (const FuzzTarget& target : kFuzzTargets) {
    const fs::path folder = kRegressions / target.name;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back({&target, entry.path()});
    }
  }
  // Directory iteration order is unspecified, so sorting by path keeps the parameter order and the
  // test names the same from run to run.
  std::sort(inputs.begin(), inputs.end(), [](const SavedInput& a, const SavedInput& b) { return a.path < b.path; });
  return inputs;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegression : public testing::TestWithParam<SavedInput> {};
// When no target has a saved input, ValuesIn yields nothing, and this macro keeps gtest from
// reporting the uninstantiated suite as an error.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

TEST_P(FuzzRegression, RunsToTheEnd) {
  const std::vector<std::uint8_t> bytes = read_bytes(GetParam().path);
  // An empty saved file fails the test instead of passing without replaying anything.
  ASSERT_FALSE(bytes.empty()) << GetParam().path;
  // Nothing is asserted about the result: returning normally from the entry point is the pass
  // condition.
  GetParam().target->entry(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Saved, FuzzRegression, testing::ValuesIn(saved_inputs()),
                         [](const testing::TestParamInfo<SavedInput>& info) {
                           // Test names allow only letters, digits and underscores, so every other
                           // character becomes '_': target acis with file crash-1a.bin gives
                           // acis_crash_1a_bin.
                           std::string name = std::string(info.param.target->name) + "_" +
                                              info.param.path.filename().string();
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// Every folder under fuzz/regressions names a target, so no saved input is silently skipped.
TEST(FuzzRegressionFolders, NameTargets) {
  // A missing regressions folder fails here instead of leaving the suite with zero regression
  // tests.
  ASSERT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
  for (const auto& entry : fs::directory_iterator(kRegressions)) {
    const std::string name = entry.path().filename().string();
    // EXPECT rather than ASSERT, so every folder that names no target is reported in one run, not
    // only the first.
    EXPECT_TRUE(std::any_of(std::begin(kFuzzTargets), std::end(kFuzzTargets),
                            [&](const FuzzTarget& t) { return t.name == name; }))
        << name;
  }
}

// The input layouts the seed maker writes are the ones the targets read.
TEST(FuzzInputs, PrefixesRoundTrip) {
  const std::vector<std::uint8_t> body = {1, 2, 3};
  for (const auto version : {quillmar::DwgVersion::AC1012, quillmar::DwgVersion::AC1021, quillmar::DwgVersion::AC1032}) {
    const RecordInput record{version, 0xFFE4, body};
    const std::vector<std::uint8_t> record_bytes = record.encode();
    // Each of the three versions must come back unchanged from encode and parse, in both the
    // record layout and the section layout.
    const auto parsed = RecordInput::parse(record_bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->version, version);
    EXPECT_EQ(parsed->type_code, 0xFFE4);
    EXPECT_TRUE(std::ranges::equal(parsed->section, body));

    const SectionInput section{SectionInput::Reader::ObjectMap, version, 3, 30, body};
    const std::vector<std::uint8_t> section_bytes = section.encode();
    const auto read = SectionInput::parse(section_bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reader, SectionInput::Reader::ObjectMap);
    EXPECT_EQ(read->version, version);
    EXPECT_EQ(read->maintenance_version, 3);
    EXPECT_EQ(read->code_page, 30);
    EXPECT_TRUE(std::ranges::equal(read->section, body));
  }
  // Every reader value below kReaderCount must survive the round trip, so a reader kind added to
  // the enum is covered without changing this test.
  for (std::uint8_t r = 0; r < SectionInput::kReaderCount; ++r) {
    const auto reader = static_cast<SectionInput::Reader>(r);
    const auto read = SectionInput::parse(SectionInput{reader, quillmar::DwgVersion::AC1015, 0, 0, body}.encode());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reader, reader);
  }
  // Two bytes are too short for a record prefix and three bytes too short for a section prefix, so
  // parse must refuse both.
  EXPECT_FALSE(RecordInput::parse(std::span(body).first(2)));
  EXPECT_FALSE(SectionInput::parse(body));
}

// Inputs too short for anything run through every entry without failing.
TEST(FuzzEntries, TakeTinyInputs) {
  // The inputs are empty, one zero byte, four 0xFF bytes, and two bare version tags, one of them
  // followed by three zero bytes, so version-specific paths are reached with almost no body to
  // read.
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {}, {0}, {0xFF, 0xFF, 0xFF, 0xFF}, {'A', 'C', '1', '0', '1', '5'}, {'A', 'C', '1', '0', '3', '2', 0, 0, 0}};
  for (const FuzzTarget& target : kFuzzTargets) {
    for (const auto& input : inputs) target.entry(input.data(), input.size());
  }
}

// The drawings the seeds come from pass the checks the targets make (a failsafe read that
// succeeds, GeoJSON text that parses).
TEST(FuzzEntries, TakeTheFixtureDrawings) {
  REQUIRE_FIXTURES(root);
  for (const fs::path& path : testing_support::dwg_fixtures("versions")) {
    SCOPED_TRACE(path.string());
    const std::vector<std::uint8_t> bytes = testing_support::read_file(path);
    // Only the convert and container entries get these drawings, because those are the targets
    // whose seeds are whole files.
    fuzz_convert(bytes.data(), bytes.size());
    fuzz_container(bytes.data(), bytes.size());
  }
}

}  // namespace
}  // namespace tolvane::fuzz
