// Damaged copies of real drawings: truncated at many lengths and with bytes flipped. Opening
// and extracting every section must end without a crash or hang (the sanitizer build checks
// the memory side); a strict read never returns section bytes that differ from the intact
// file's when the file was only cut short, and a failsafe read of a cut R2007 file still
// returns its sections, saying what it filled in.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "fixtures.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/section_data.hpp"

namespace quillmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ReadOutcome {
  std::optional<DwgError> open_error;
  std::map<std::string, DwgResult<Bytes>> sections;
  bool has_error_note = false;
};

ReadOutcome read_all(Bytes data, bool failsafe) {
  DwgReader r;
  r.data = std::move(data);
  r.failsafe = failsafe;
  ReadOutcome out;
  auto header = open_container(r);
  if (!header) {
    out.open_error = header.error();
    return out;
  }
  std::vector<std::string> names;
  for (const auto& [name, location] : header->ac15_locators) names.push_back(name);
  for (const auto& s : header->sections) names.push_back(s.name);
  for (const auto& name : names) out.sections.emplace(name, read_section_data(r, name, *header));
  const auto& notes = r.notifications.notifications();
  out.has_error_note = std::any_of(notes.begin(), notes.end(),
                                   [](const Notification& n) { return n.level == NotificationLevel::Error; });
  return out;
}

// One drawing of each version, the smallest at hand.
constexpr const char* kFiles[] = {
    "versions/example_r13.dwg",  "versions/v_r14.dwg",         "versions/sample_2000.dwg",
    "entities/2004/Line.dwg",    "entities/2007/Line.dwg",     "entities/2010/Line.dwg",
    "entities/2013/Line.dwg",    "versions/sample_2018.dwg",
};

std::vector<std::size_t> cut_lengths(std::size_t size) {
  // Inside the tag and the fixed headers, then spread over the file, then near its end.
  std::vector<std::size_t> lengths = {0, 3, 6, 0x0C, 0x19, 0x2A, 0x7F, 0x80, 0xEB, 0xEC, 0x100, 0x47F, 0x480, 0x700};
  for (std::size_t k = 1; k < 24; ++k) lengths.push_back(size * k / 24);
  for (std::size_t back : {1u, 7u, 64u, 255u, 256u, 1000u}) lengths.push_back(size - back);
  std::erase_if(lengths, [&](std::size_t n) { return n >= size; });
  return lengths;
}

TEST(ContainerDamage, TruncatedCopies) {
  REQUIRE_FIXTURES(root);
  for (const char* file : kFiles) {
    const Bytes full = testing_support::read_file(root / "dwg" / file);
    ASSERT_FALSE(full.empty()) << file;
    const ReadOutcome intact = read_all(full, false);
    ASSERT_FALSE(intact.open_error.has_value()) << file;
    const bool r2007 = full[4] == '2' && full[5] == '1';
    for (std::size_t length : cut_lengths(full.size())) {
      SCOPED_TRACE(std::string(file) + " cut to " + std::to_string(length));
      const Bytes cut(full.begin(), full.begin() + length);
      const ReadOutcome strict = read_all(cut, false);
      for (const auto& [name, data] : strict.sections) {
        // Cut short, a strict read either fails or gives the intact bytes: never other bytes.
        if (data.has_value()) {
          EXPECT_EQ(*data, intact.sections.at(name).value()) << name;
        }
      }
      const ReadOutcome failsafe = read_all(cut, true);
      if (r2007 && !failsafe.open_error) {
        bool differs = false;
        for (const auto& [name, data] : failsafe.sections) {
          ASSERT_TRUE(data.has_value()) << name << ": " << data.error().chain();
          auto it = intact.sections.find(name);
          differs = differs || it == intact.sections.end() || *data != it->second.value();
        }
        if (differs) {
          EXPECT_TRUE(failsafe.has_error_note);
        }
      }
    }
  }
}

TEST(ContainerDamage, FlippedBytes) {
  REQUIRE_FIXTURES(root);
  for (const char* file : kFiles) {
    const Bytes full = testing_support::read_file(root / "dwg" / file);
    ASSERT_FALSE(full.empty()) << file;
    std::mt19937 rng(static_cast<std::uint32_t>(full.size()));
    for (int round = 0; round < 150; ++round) {
      Bytes damaged = full;
      // A third of the flips hit the fixed headers at the start, a third the end of the file
      // (where the paged layouts keep their maps), a third anywhere; one to three bytes each.
      const std::size_t head = std::min<std::size_t>(full.size(), 0x500);
      const std::size_t tail = std::min<std::size_t>(full.size(), 0x2000);
      std::size_t at = 0;
      for (int n = 0; n <= round % 3; ++n) {
        switch (round % 3) {
          case 0: at = rng() % head; break;
          case 1: at = full.size() - 1 - rng() % tail; break;
          default: at = rng() % full.size(); break;
        }
        damaged[at] ^= static_cast<std::uint8_t>(1 + rng() % 255);
      }
      SCOPED_TRACE(std::string(file) + " flipped at " + std::to_string(at));
      for (bool failsafe : {false, true}) {
        const ReadOutcome outcome = read_all(damaged, failsafe);
        if (outcome.open_error) {
          EXPECT_FALSE(outcome.open_error->message().empty());
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
