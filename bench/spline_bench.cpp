// Times the conversion of long splines: fit points from 10,000 to 1,000,000 (a zigzag and a
// sine), and splines of 100,000 control points of several degrees at the chord tolerance 0,
// which no span meets. Every case should take time in proportion to its size. A figure, not a
// test.
//
//   spline_bench

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <variant>

#include "entities/entity.hpp"
#include "entities/spline.hpp"
#include "entity_conversion.hpp"

namespace {

using quillmar::Spline;
using Curve = std::function<double(double)>;

Spline fit_points(std::size_t n, const Curve& y) {
  Spline s;
  s.degree = 3;
  for (std::size_t i = 0; i < n; ++i) s.fit_points.push_back({double(i), y(double(i)), 0});
  return s;
}

// Clamped uniform knots: n - degree spans.
Spline control_points(int degree, std::size_t n, const Curve& y) {
  Spline s;
  s.degree = degree;
  for (std::size_t i = 0; i < n; ++i) s.control_points.push_back({double(i), y(double(i)), 0});
  for (std::size_t i = 0; i < n + degree + 1; ++i) {
    s.knots.push_back(std::clamp(double(i) - degree, 0.0, double(n - degree)));
  }
  return s;
}

void run(const char* name, const Spline& spline, double tolerance) {
  tolvane::ConvertOptions options;
  options.curve_tolerance = tolerance;
  double best = 1e300;
  std::size_t points = 0;
  for (int r = 0; r < 3; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const tolvane::EntityConversion result = tolvane::convert_entity_by_type(spline, options, {});
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (const auto* c = std::get_if<tolvane::Converted>(&result)) {
      points = std::get<tolvane::LineStringGeometry>(c->geometry).positions.size();
    }
  }
  std::printf("%-40s %10.1f ms %10zu points\n", name, best, points);
}

}  // namespace

int main() {
  const Curve zigzag = [](double i) { return std::fmod(i, 2.0); };
  const Curve sine = [](double i) { return 10 * std::sin(0.37 * i); };
  char name[64];
  for (std::size_t n : {10'000u, 100'000u, 1'000'000u}) {
    std::snprintf(name, sizeof name, "%zu fit points, zigzag", n);
    run(name, fit_points(n, zigzag), 0.05);
    std::snprintf(name, sizeof name, "%zu fit points, sine", n);
    run(name, fit_points(n, sine), 0.05);
  }
  for (int degree : {3, 7, 10, 11, 64}) {
    std::snprintf(name, sizeof name, "100000 control points, degree %d", degree);
    run(name, control_points(degree, 100'000, sine), 0.0);
  }
}
