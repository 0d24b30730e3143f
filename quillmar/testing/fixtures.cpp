/*
 * Finds the folder of fixture drawings and lists the DWG files under it. An environment variable
 * overrides a default path beside the source tree. A root counts only when it holds a dwg
 * subfolder.
 */
#include "fixtures.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

std::optional<std::filesystem::path> fixtures_root() {
  std::filesystem::path root;
  // An empty TOLVANE_FIXTURES falls back to the default, as an unset one does.
  if (const char* env = std::getenv("TOLVANE_FIXTURES"); env != nullptr && *env != '\0') {
    root = env;
  } else {
    root = std::filesystem::path(TOLVANE_SOURCE_DIR) / ".." / "shared" / "fixtures";
  }
  std::error_code ec;
  // The error code keeps a missing or unreadable path from throwing, and it then reads as absent.
  if (!std::filesystem::is_directory(root / "dwg", ec)) return std::nullopt;
  return std::filesystem::weakly_canonical(root, ec);
}

bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> dwg_fixtures(const std::string& subdir) {
  std::vector<std::filesystem::path> out;
  auto root = fixtures_root();
  if (!root) return out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(*root / "dwg" / subdir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // An error ends the walk early but keeps the files found so far.
    if (ec) break;
    if (it->is_regular_file() && it->path().extension() == ".dwg") out.push_back(it->path());
  }
  // Sorting gives tests a stable order, whatever order the directory yields.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testing_support
