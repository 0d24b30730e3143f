// Reads one drawing, then converts its model space again and again, and prints the time of the
// read and of the conversion (walk, text and read-back) with one thread and with all, so the
// converter can be profiled apart from the reader and the Python layer. A figure, not a test.
//
//   convert_stages drawing.dwg [runs]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "drawing_source.hpp"
#include "parallel/worker_pool.hpp"
#include "pipeline.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: convert_stages drawing.dwg [runs]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };

  auto start = Clock::now();
  auto read = tolvane::read_document(bytes, false);
  if (!read) {
    std::fprintf(stderr, "read failed: %s\n", read.error().chain().c_str());
    return 1;
  }
  std::printf("read %.3f s\n", seconds(start));
  for (const std::size_t threads : {std::size_t{1}, std::size_t{0}}) {
    quillmar::parallel::set_thread_count_override(threads);
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < runs; ++i) {
      start = Clock::now();
      auto result = tolvane::convert_document(read->document, bytes, {}, {});
      best = std::min(best, seconds(start));
      size = result->geojson.size();
    }
    std::printf("convert with %zu thread(s): %.3f s, %.1f MB of GeoJSON\n", quillmar::parallel::thread_count(), best,
                size / 1e6);
  }
  return 0;
}
