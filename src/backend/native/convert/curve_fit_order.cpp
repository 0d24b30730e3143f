#include "curve_fit_order.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "util/format.hpp"

namespace tolvane {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The kink in [0, pi] between two arc directions; 0 means they join smoothly.
double fold(double d) {
  double r = std::fmod(d, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  const double other = kTwoPi - r;
  const double m = r < other ? r : other;
  return std::isnan(m) ? r : m;
}

double direction(const CurveFitVertex& from, const CurveFitVertex& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

// The tangent mismatch at Q between the arc P -> Q (bulge bp) and the arc Q -> R (bulge bq).
double mismatch(const CurveFitVertex& p, const CurveFitVertex& q, const CurveFitVertex& r, double bp, double bq) {
  const double arrive = direction(p, q) + 2.0 * std::atan(bp);
  const double leave = direction(q, r) - 2.0 * std::atan(bq);
  return fold(arrive - leave);
}

bool same_xy(const CurveFitVertex& a, const CurveFitVertex& b) { return a.x == b.x && a.y == b.y; }
bool zero_step(const CurveFitVertex& a, const CurveFitVertex& b) { return b.x - a.x == 0.0 && b.y - a.y == 0.0; }

// True when the stored order is already tangent-continuous at every tested joint.
bool stored_order_is_smooth(const std::vector<CurveFitVertex>& v, bool is_closed) {
  const std::size_t count = v.size();
  if (!is_closed && v.back().bulge != 0.0) return false;  // NaN also lands here
  const std::size_t joints = is_closed ? count : count - 1;
  for (std::size_t j = 1; j < joints; ++j) {
    const CurveFitVertex& p = v[j - 1];
    const CurveFitVertex& q = v[j];
    const CurveFitVertex& r = v[(j + 1) % count];
    if (zero_step(p, q) || zero_step(q, r)) return false;
    if (!(mismatch(p, q, r, p.bulge, q.bulge) <= 1e-6)) return false;
  }
  return true;
}

struct Placed {
  double t;
  std::size_t index;
};

}  // namespace

std::variant<std::vector<std::size_t>, std::string> order_curve_fit_vertices(
    const std::vector<CurveFitVertex>& vertices, bool is_closed) {
  std::vector<std::size_t> frame;
  std::vector<std::size_t> fitted;
  for (std::size_t i = 0; i < vertices.size(); ++i) (vertices[i].fitted ? fitted : frame).push_back(i);

  if (frame.size() < 2) {
    return quillmar::format("curve-fit polyline has {} frame vertices; at least two are needed", frame.size());
  }
  if (fitted.empty()) return frame;

  if (stored_order_is_smooth(vertices, is_closed)) {
    std::vector<std::size_t> order(vertices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
  }

  if (!is_closed && vertices[frame.back()].bulge != 0.0) {
    return std::string("curve-fit polyline is inconsistent: its last frame vertex still starts a segment");
  }
  const std::size_t segments = is_closed ? frame.size() : frame.size() - 1;
  // Reordering weighs every fitted vertex against every frame segment; a damaged file can ask
  // for billions of such pairs, so past a bound the polyline is skipped instead of stalling.
  if (fitted.size() > kMaxCurveFitPairs / segments) {
    return quillmar::format("curve-fit polyline: too many vertices to reorder ({} fitted, {} frame segments)",
                            fitted.size(), segments);
  }
  std::vector<std::vector<Placed>> placed(segments);

  // Each fitted vertex goes to the one frame segment whose arcs it continues clearly best.
  for (std::size_t g : fitted) {
    const CurveFitVertex& gv = vertices[g];
    constexpr double inf = std::numeric_limits<double>::infinity();
    double best = inf;
    double second = inf;
    std::size_t best_segment = 0;
    for (std::size_t s = 0; s < segments; ++s) {
      const CurveFitVertex& a = vertices[frame[s]];
      const CurveFitVertex& b = vertices[frame[(s + 1) % frame.size()]];
      const double value =
          (same_xy(gv, a) || same_xy(gv, b)) ? std::numbers::pi : mismatch(a, gv, b, a.bulge, gv.bulge);
      if (value < best) {
        second = best;
        best = value;
        best_segment = s;
      } else if (value < second) {
        second = value;
      }
    }
    if (!(best <= 1.0) || !(0.1 * second >= best)) {
      return std::string("curve-fit polyline: the fitted vertices do not map unambiguously onto the frame");
    }
    const CurveFitVertex& a = vertices[frame[best_segment]];
    const CurveFitVertex& b = vertices[frame[(best_segment + 1) % frame.size()]];
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double length_squared = ex * ex + ey * ey;
    const double t = ((gv.x - a.x) * ex + (gv.y - a.y) * ey) / length_squared;
    if (length_squared <= 0.0 || !(t > 0.0 && t < 1.0)) {
      return std::string("curve-fit polyline: a fitted vertex falls outside its frame segment");
    }
    placed[best_segment].push_back({t, g});
  }

  std::vector<std::size_t> order;
  order.reserve(vertices.size());
  for (std::size_t s = 0; s < segments; ++s) {
    // Fitted vertices come in index order, so a stable sort keeps equal t in index order.
    std::stable_sort(placed[s].begin(), placed[s].end(), [](const Placed& l, const Placed& r) { return l.t < r.t; });
    order.push_back(frame[s]);
    for (const Placed& p : placed[s]) order.push_back(p.index);
  }
  if (!is_closed) order.push_back(frame.back());
  return order;
}

}  // namespace tolvane
