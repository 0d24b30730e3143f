// The reader's top level: strict and failsafe answers to files that cannot be opened, the
// progress values of a whole read, the PERF lines, and damaged copies of real drawings.

#include "io/dwg/dwg_reader/dwg_reader.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "built_drawing.hpp"
#include "fixtures.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a new reader for every call because `read` is called on an rvalue and uses the reader up.
// A test that compares a strict and a failsafe read therefore passes the same bytes twice.
DwgResult<DwgReadOutput> read(Bytes data, bool failsafe, ProgressCallback progress = nullptr) {
  DwgReader reader;
  reader.data = std::move(data);
  reader.failsafe = failsafe;
  reader.progress = std::move(progress);
  return std::move(reader).read();
}

// Fixture names are relative to the "dwg" folder under the fixture root, as in
// "versions/v_r14.dwg".
Bytes fixture(const std::filesystem::path& root, const char* name) {
  return testing_support::read_file(root / "dwg" / name);
}

// Three inputs that yield no file header: no bytes at all, the first four bytes of a version tag,
// and an unknown "AC9999" tag with filler. Each must fail a strict read. Each must give a failsafe
// read with exactly one FileHeader diagnostic, which quotes the strict error chain.
TEST(DwgReader, AFileThatCannotBeOpened) {
  const std::string tag = "AC9999 and more bytes to fill a header";
  for (const Bytes& data : {Bytes{}, Bytes{'A', 'C', '1', '0'}, Bytes(tag.begin(), tag.end())}) {
    auto strict = read(data, false);
    ASSERT_FALSE(strict.has_value());

    auto failsafe = read(data, true);
    ASSERT_TRUE(failsafe.has_value());
    const ReadSummary& s = failsafe->summary;
    // The empty input reports the same version name as the others, so the failsafe answer's
    // version does not come from the file's bytes.
    EXPECT_EQ(s.version_name, "AC1032");
    ASSERT_EQ(s.diagnostics.size(), 1u);
    EXPECT_EQ(s.diagnostics[0].code, "file-header-read-failed");
    EXPECT_EQ(s.diagnostics[0].stage, ReadStage::FileHeader);
    EXPECT_EQ(s.diagnostics[0].message,
              "Failsafe: file header read failed, returning partial document: " + strict.error().chain());
    EXPECT_FALSE(s.container_read);
    EXPECT_FALSE(s.objects_decoded);
    EXPECT_TRUE(s.failsafe);
    EXPECT_EQ(s.error_count, 1u);
    // The default drawing: layer "0", model and paper space.
    EXPECT_NE(failsafe->document.layers.get("0"), nullptr);
    EXPECT_NE(failsafe->document.block_records.get("*Model_Space"), nullptr);
    // The count must equal that of a summary built from a default Document, so the default tables
    // are all the failsafe document holds.
    EXPECT_EQ(s.table_entry_count, ReadSummary::make(Document(), 0, 0, 0, 0, false, true, false, {}).table_entry_count);
  }
}

// Each file in the "unsupported" folder must fail with the UnsupportedVersion kind, not with some
// other error. The folder must not be empty, or the loop would pass having checked nothing.
TEST(DwgReader, UnsupportedVersionsFailAStrictRead) {
  REQUIRE_FIXTURES(root);
  const auto files = testing_support::dwg_fixtures("unsupported");
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    auto out = read(testing_support::read_file(path), false);
    ASSERT_FALSE(out.has_value()) << path;
    EXPECT_EQ(out.error().kind(), DwgError::Kind::UnsupportedVersion) << path;
  }
}

TEST(DwgReader, ProgressOfAWholeRead) {
  REQUIRE_FIXTURES(root);
  std::vector<std::uint32_t> values;
  // Collects every value the callback receives during a strict read. The list is compared as a
  // whole, so an added, dropped or reordered stage changes it.
  auto out = read(fixture(root, "versions/sample_2018.dwg"), false,
                  make_progress_callback([&values](std::uint32_t v) { values.push_back(v); }));
  ASSERT_TRUE(out.has_value());
  // The drawing's records fit in one batch of the decoding: 110 + 760 x n / n.
  EXPECT_EQ(values, (std::vector<std::uint32_t>{0, 20, 30, 40, 50, 55, 75, 110, 870, 875, 925, 930, 970, 1000}));
  EXPECT_TRUE(out->summary.container_read);
  EXPECT_TRUE(out->summary.objects_decoded);
  EXPECT_EQ(out->summary.sections_extracted, 2u);
  EXPECT_GT(out->summary.object_map_entries, 0u);
  EXPECT_EQ(out->summary.version_name, "AC1032");
  EXPECT_EQ(out->document.header.dwgcodepage, "ANSI_1252");
}

TEST(DwgReader, PassThroughBytesAreKeptAsGiven) {
  REQUIRE_FIXTURES(root);
  DwgReader reader;
  reader.data = fixture(root, "versions/v_r14.dwg");
  // These bytes are not part of the drawing, and the document must hold them unchanged.
  reader.passthrough_bytes = Bytes{1, 2, 3};
  auto out = std::move(reader).read();
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->document.passthrough_bytes, (Bytes{1, 2, 3}));
}

// Keeps only the lines that start with `prefix`, with the prefix cut off. Any other output on
// stderr is dropped.
std::vector<std::string> perf_lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

// The line after the prefix, with every figure after a "=" replaced by "N".
std::string shape(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    // A run of digits and dots counts as a figure only right after '=', and the whole run becomes
    // one N. For example, "header=12.5ms sections=3" becomes "header=Nms sections=N", while digits
    // inside a name stay as they are.
    if (line[i] >= '0' && line[i] <= '9' && !out.empty() && out.back() == '=') {
      while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.')) ++i;
      out += 'N';
    } else {
      out += line[i++];
    }
  }
  return out;
}

TEST(DwgReader, PerfLinesOnlyWithPerfSet) {
  REQUIRE_FIXTURES(root);
  const Bytes data = fixture(root, "versions/sample_2000.dwg");
  // Unset first so that a PERF value from the environment cannot print lines during the first
  // read.
  unsetenv("PERF");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(read(data, false).has_value());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // An empty value still counts as set.
  setenv("PERF", "", 1);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(read(data, false).has_value());
  const std::string text = testing::internal::GetCapturedStderr();
  // Unset at once so that later tests read without timing output.
  unsetenv("PERF");
  std::vector<std::string> read_lines;
  for (const std::string& line : perf_lines(text, "[perf] dwg-read ")) read_lines.push_back(shape(line));
  EXPECT_EQ(read_lines, (std::vector<std::string>{"header=Nms sections=N pages=N",
                                                  "objects=Nms handles=N entities=N objects=N",
                                                  "total=Nms entities=N objects=N classes=N"}));
  std::vector<std::string> build_lines;
  for (const std::string& line : perf_lines(text, "[perf] dwg-build ")) build_lines.push_back(shape(line));
  EXPECT_EQ(build_lines, (std::vector<std::string>{
                             "catalog=Nms records=N", "pass1=Nms tables=N blocks=N owner-links=N",
                             "pass2=Nms decode=Nms commit=Nms records=N threads=N", "post=Nms",
                             "ownership=Nms entities=N blocks=N", "annotative=Nms", "eed=Nms", "acis-order=Nms",
                             "repair=Nms", "tail=Nms total=Nms"}));
  // One decimal on every time.
  EXPECT_NE(text.find("[perf] dwg-read header="), std::string::npos);
  // Every "ms" must have a '.' two characters before it. "12.5ms" passes, while "125ms" and
  // "12.50ms" both fail.
  for (const std::string& line : perf_lines(text, "[perf] dwg-")) {
    for (std::size_t at = line.find("ms"); at != std::string::npos; at = line.find("ms", at + 2)) {
      // Guards `at - 2` against wrapping below zero.
      ASSERT_GE(at, 2u);
      EXPECT_EQ(line[at - 2], '.') << line;
    }
  }
}

// ---- Damaged copies ----

// One drawing of each version, the smallest at hand.
constexpr const char* kDamageFiles[] = {
    "versions/example_r13.dwg", "versions/v_r14.dwg",     "versions/sample_2000.dwg", "entities/2004/Point.dwg",
    "entities/2007/Point.dwg",  "entities/2010/Point.dwg", "entities/2013/Point.dwg",  "versions/sample_2018.dwg",
};

// Returns whether the strict read succeeded with diagnostics.
bool expect_sound_outcome(const Bytes& data) {
  // A strict read may fail on damage, but only with an error chain that says something, and it
  // succeeds only with the container read.
  auto strict = read(data, false);
  if (strict) {
    EXPECT_TRUE(strict->summary.container_read);
  } else {
    EXPECT_FALSE(strict.error().chain().empty());
  }
  // The failsafe read must always return a document, whatever the bytes.
  auto failsafe = read(data, true);
  EXPECT_TRUE(failsafe.has_value());
  if (!failsafe) return false;
  EXPECT_TRUE(failsafe->summary.failsafe);
  // A failsafe read may open what a strict one cannot (R2007 pages cut short), never less.
  if (strict) {
    EXPECT_TRUE(failsafe->summary.container_read);
  }
  // When even the failsafe read cannot open the container, the file header is what failed, and it
  // must be the first thing reported.
  if (!failsafe->summary.container_read) {
    EXPECT_FALSE(failsafe->summary.diagnostics.empty());
    if (!failsafe->summary.diagnostics.empty()) {
      EXPECT_EQ(failsafe->summary.diagnostics[0].code, "file-header-read-failed");
    }
  }
  // Counts only strict reads that succeeded yet reported damage. A strict failure or a clean read
  // counts for nothing.
  return strict && !strict->summary.diagnostics.empty();
}

TEST(DwgReaderDamage, TruncatedCopies) {
  REQUIRE_FIXTURES(root);
  for (const char* file : kDamageFiles) {
    const Bytes full = fixture(root, file);
    ASSERT_FALSE(full.empty()) << file;
    // Cuts each file to k/12 of its length for k from 1 to 11. A 1,200-byte file, for example, is
    // tried at 100, 200, ..., 1,100 bytes. The result is ignored because a cut copy need not read
    // with diagnostics.
    for (std::size_t k = 1; k < 12; ++k) {
      const std::size_t length = full.size() * k / 12;
      SCOPED_TRACE(std::string(file) + " cut to " + std::to_string(length));
      (void)expect_sound_outcome(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
    }
  }
}

TEST(DwgReaderDamage, ByteFlippedCopies) {
  REQUIRE_FIXTURES(root);
  // A fixed seed makes every run flip the same bytes, so a failure can be reproduced.
  std::mt19937_64 random(20240611);
  std::size_t read_with_diagnostics = 0;
  for (const char* file : kDamageFiles) {
    const Bytes full = fixture(root, file);
    ASSERT_FALSE(full.empty()) << file;
    for (int round = 0; round < 10; ++round) {
      Bytes copy = full;
      // A few bytes anywhere, or a burst in the second half where the objects usually lie.
      const bool burst = round % 2 == 1;
      // A burst starts somewhere in the second half. For a 1,000-byte file the start lies between
      // 500 and 999.
      const std::size_t start = burst ? full.size() / 2 + random() % (full.size() / 2) : 0;
      for (int i = 0; i < 16; ++i) {
        // Clamped to the last byte, so a burst that starts near the end flips the last byte again
        // instead of writing past the copy.
        const std::size_t at = burst ? std::min(full.size() - 1, start + static_cast<std::size_t>(i)) : random() % full.size();
        // XOR with 1 to 255 always changes the byte. Scattered flips can still land on the same
        // byte twice, and two flips may cancel.
        copy[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
      }
      SCOPED_TRACE(std::string(file) + " round " + std::to_string(round));
      read_with_diagnostics += expect_sound_outcome(copy);
    }
  }
  // Damage inside the sections is reported and reading goes on.
  EXPECT_GT(read_with_diagnostics, 0u);
}

// ---- Preview ----

void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Little-endian: the low byte goes to `at`.
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What a read gives besides the preview.
std::string everything_but_the_preview(const DwgReadOutput& out) {
  // Puts the counts, diagnostics, notifications, summary info and document fingerprint into one
  // text. A read with a damaged preview can then be compared with the undamaged read in a single
  // check.
  std::ostringstream text;
  const ReadSummary& s = out.summary;
  text << s.version_name << ' ' << s.sections_extracted << ' ' << s.object_map_entries << ' ' << s.records_read << ' '
       << s.records_failed << ' ' << s.entity_count << ' ' << s.object_count << ' ' << s.table_entry_count << ' '
       << s.error_count << ' ' << s.objects_decoded << '\n';
  for (const Diagnostic& d : s.diagnostics) text << d.code << ": " << d.message << '\n';
  for (const Notification& n : out.document.notifications.notifications()) text << n.text << '\n';
  const SummaryInfo& info = out.document.summary_info;
  text << info.last_saved_by << ' ' << info.title << ' ' << info.custom_properties.size() << '\n';
  return text.str() + testing_support::fingerprint(out.document);
}

// Each patch damages only the preview's address word or size word. The strict read must still
// succeed, drop the preview, and give the same text as the whole file, with no diagnostic added.
TEST(DwgReader, AnUnusablePreviewIsLeftOutSilently) {
  REQUIRE_FIXTURES(root);
  for (const char* file : {"versions/sample_2000.dwg", "entities/2007/Point.dwg", "versions/sample_2018.dwg"}) {
    SCOPED_TRACE(file);
    const Bytes full = fixture(root, file);
    ASSERT_GE(full.size(), 0x11u);
    // The little-endian word at 0x0D is the address that the patches rewrite. The size word they
    // patch lies 16 bytes after it.
    const auto address = static_cast<std::size_t>(full[0x0D] | full[0x0E] << 8 | full[0x0F] << 16 | full[0x10] << 24);
    // Keeps the size word at address + 16, and the bytes after it, inside the file.
    ASSERT_LT(address + 20, full.size());
    auto whole = read(full, false);
    ASSERT_TRUE(whole.has_value());
    ASSERT_TRUE(whole->document.preview.has_value());
    const std::string expected = everything_but_the_preview(*whole);

    // In the last patch, the size is one more than the bytes from address + 36 to the end. A
    // 10,000-byte file with address 100 gets 9,865 against 9,864 bytes that remain.
    const std::pair<const char*, std::function<void(Bytes&)>> patches[] = {
        {"address 0", [](Bytes& b) { put_u32(b, 0x0D, 0); }},
        {"a negative address", [&](Bytes& b) { put_u32(b, 0x0D, static_cast<std::uint32_t>(-static_cast<std::int32_t>(address))); }},
        {"size 0", [&](Bytes& b) { put_u32(b, address + 16, 0); }},
        {"size 67,108,864", [&](Bytes& b) { put_u32(b, address + 16, 67108864); }},
        {"size past the end of the file",
         [&](Bytes& b) { put_u32(b, address + 16, static_cast<std::uint32_t>(b.size() - address - 36 + 1)); }},
    };
    for (const auto& [what, patch] : patches) {
      SCOPED_TRACE(what);
      Bytes copy = full;
      patch(copy);
      auto out = read(std::move(copy), false);
      ASSERT_TRUE(out.has_value());
      EXPECT_FALSE(out->document.preview.has_value());
      EXPECT_EQ(everything_but_the_preview(*out), expected);
    }
  }
}

}  // namespace
}  // namespace quillmar
