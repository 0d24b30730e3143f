// Extracts every section of every DWG fixture, again and again for a fixed time, and prints
// the throughput per version: section bytes produced per second and file bytes consumed per
// second, then the peak memory of the process. A figure, not a test.
//
//   container_bench [fixtures-root] [seconds-per-version]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/section_data.hpp"
#include "parallel/worker_pool.hpp"

namespace fs = std::filesystem;
using namespace quillmar;

namespace {

// One fixture file held in memory; every file is read once before timing, so the timed rounds
// measure extraction and not disk reads.
struct Drawing {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Opens the container and extracts every section; returns the section bytes produced.
std::uint64_t extract_all(const std::vector<std::uint8_t>& file) {
  DwgReader reader;
  reader.data = file;
  auto header = open_container(reader);
  // A file whose container does not open adds zero section bytes, while the caller still counts
  // its file bytes, so it lowers only the sections figure.
  if (!header) return 0;
  std::vector<std::string> names;
  // Names come from both the locator map and the section list; a name found in both is extracted
  // and counted once per listing.
  for (const auto& [name, location] : header->ac15_locators) names.push_back(name);
  for (const auto& s : header->sections) names.push_back(s.name);
  std::uint64_t produced = 0;
  for (const auto& name : names) {
    if (auto data = read_section_data(reader, name, *header)) produced += data->size();
  }
  return produced;
}

}  // namespace

int main(int argc, char** argv) {
  // The fixture root is the first argument, else the TOLVANE_FIXTURES environment variable, else a
  // path relative to the working directory.
  fs::path root = argc > 1 ? fs::path(argv[1])
                  : std::getenv("TOLVANE_FIXTURES") ? fs::path(std::getenv("TOLVANE_FIXTURES"))
                                                    : fs::path("../shared/fixtures");
  // Non-numeric text gives 0 here, which still runs exactly one round, because the timing loop
  // below is a do-while.
  const double seconds = argc > 2 ? std::atof(argv[2]) : 0.5;

  // Files are keyed by their first six bytes, the version tag, and std::map prints the versions in
  // tag order.
  std::map<std::string, std::vector<Drawing>> by_version;
  for (const char* dir : {"versions", "entities"}) {
    std::error_code ec;
    // The error_code form makes a missing versions or entities folder end that walk quietly
    // instead of throwing.
    for (auto it = fs::recursive_directory_iterator(root / "dwg" / dir, ec); !ec && it != fs::end(it); it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".dwg") continue;
      std::ifstream in(it->path(), std::ios::binary);
      Drawing d{it->path().string(), std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
      // A file under six bytes has no tag to group by and is skipped.
      if (d.bytes.size() < 6) continue;
      by_version[std::string(d.bytes.begin(), d.bytes.begin() + 6)].push_back(std::move(d));
    }
  }
  if (by_version.empty()) {
    std::fprintf(stderr, "no DWG fixtures under %s\n", root.c_str());
    return 1;
  }

  std::printf("container extraction, %zu worker threads, %.1f s per version\n", parallel::thread_count(), seconds);
  std::printf("%-8s %6s %10s %12s %12s\n", "version", "files", "rounds", "sections MB/s", "file MB/s");
  for (const auto& [version, drawings] : by_version) {
    std::uint64_t file_bytes = 0, section_bytes = 0, rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    // Whole passes over the version's files repeat until the target time is reached, so a
    // measurement always ends on a complete round and can overrun by up to one round.
    do {
      for (const auto& d : drawings) {
        section_bytes += extract_all(d.bytes);
        file_bytes += d.bytes.size();
      }
      ++rounds;
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < seconds);
    // Rates are total bytes over elapsed seconds, in millions: 3 rounds of two 1 MB files in 0.6 s
    // give 6e6 / 0.6 / 1e6 = 10 file MB/s.
    std::printf("%-8s %6zu %10llu %12.1f %12.1f\n", version.c_str(), drawings.size(),
                static_cast<unsigned long long>(rounds), section_bytes / elapsed / 1e6, file_bytes / elapsed / 1e6);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the peak resident size of the process; the division by 1024 gives MB where it is
  // reported in kilobytes, as on Linux.
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
