#pragma once
// Where the real DWG drawings for tests live.
//
// Tests find them through TOLVANE_FIXTURES (default ../shared/fixtures from the repository
// root). When the folder is absent a test skips, except under CI=true, where it fails: CI must
// never pass by silently testing nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The fixtures folder, or none when it does not exist.
std::optional<std::filesystem::path> fixtures_root();

// True when CI=true is set in the environment.
bool running_in_ci();

// The whole content of a file (empty when it cannot be read).
std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

// Every *.dwg below fixtures/dwg/<subdir>, sorted by path.
std::vector<std::filesystem::path> dwg_fixtures(const std::string& subdir);

}  // namespace testing_support

// Puts the fixtures folder in `var`, or skips (fails under CI=true) when it is absent.
#define REQUIRE_FIXTURES(var)                                                        \
  auto var##_opt = ::testing_support::fixtures_root();                               \
  if (!var##_opt) {                                                                  \
    if (::testing_support::running_in_ci()) {                                        \
      FAIL() << "fixtures folder missing (set TOLVANE_FIXTURES); CI=true requires it"; \
    }                                                                                \
    GTEST_SKIP() << "fixtures folder missing (set TOLVANE_FIXTURES)";                \
  }                                                                                  \
  const std::filesystem::path var = *var##_opt
