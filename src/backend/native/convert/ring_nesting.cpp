#include "ring_nesting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

namespace tolvane {
namespace {

struct Box {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  // A NaN never wins a comparison, so it never enters the box.
  void take(double x, double y) {
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
  }
  void take(const Box& b) {
    take(b.min_x, b.min_y);
    take(b.max_x, b.max_y);
  }
  // Bounds included; a NaN coordinate fails.
  bool contains(const Vector2D& q) const { return min_x <= q.x && q.x <= max_x && min_y <= q.y && q.y <= max_y; }
  // A box that can contain some point: no ring whose points are all NaN in one axis, no empty one.
  bool holds_something() const { return min_x <= max_x && min_y <= max_y; }
};

Box box_of(const Ring& ring) {
  Box b;
  for (const Vector2D& p : ring) b.take(p.x, p.y);
  return b;
}

// A static R-tree over the ring boxes, packed by sort-tile-recursive: each level's entries sorted
// into vertical slabs by the centres' x, each slab by y, then cut into nodes of kFanout. A point
// query visits only nodes whose box holds the point, so rings stacked in any direction, side by
// side or far apart answer in O(log n) plus the rings that do hold it.
class BoxIndex {
 public:
  explicit BoxIndex(const std::vector<Box>& boxes) : boxes_(boxes) {
    std::vector<std::uint32_t> entries;
    entries.reserve(boxes.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].holds_something()) entries.push_back(i);
    }
    if (entries.empty()) return;
    std::vector<Box> entry_boxes;
    entry_boxes.reserve(entries.size());
    for (const std::uint32_t i : entries) entry_boxes.push_back(boxes[i]);
    bool leaves = true;
    while (true) {
      const std::size_t first_node = nodes_.size();
      pack(entries, entry_boxes, leaves);
      const std::size_t made = nodes_.size() - first_node;
      if (made == 1) break;
      entries.resize(made);
      entry_boxes.resize(made);
      for (std::size_t k = 0; k < made; ++k) {
        entries[k] = static_cast<std::uint32_t>(first_node + k);
        entry_boxes[k] = nodes_[first_node + k].box;
      }
      leaves = false;
    }
  }

  // Calls f(ring index) for every ring whose box holds q, in no particular order.
  template <class F>
  void for_each_holding(const Vector2D& q, F&& f) const {
    if (nodes_.empty()) return;
    std::vector<std::uint32_t>& stack = stack_;
    stack.clear();
    stack.push_back(static_cast<std::uint32_t>(nodes_.size() - 1));
    while (!stack.empty()) {
      const Node& node = nodes_[stack.back()];
      stack.pop_back();
      if (!node.box.contains(q)) continue;
      for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
        const std::uint32_t child = children_[k];
        if (!node.leaf) {
          stack.push_back(child);
        } else if (boxes_[child].contains(q)) {
          f(child);
        }
      }
    }
  }

 private:
  static constexpr std::size_t kFanout = 16;

  struct Node {
    Box box;
    std::uint32_t first = 0;  // into children_
    std::uint32_t count = 0;
    bool leaf = false;  // children are rings, else nodes
  };

  // The centre of one axis as a sort key; a centre that is not a number (an infinite box) sorts
  // as 0 so that the order stays strict.
  static double centre(double lo, double hi) {
    const double c = 0.5 * lo + 0.5 * hi;
    return std::isnan(c) ? 0.0 : c;
  }

  void pack(const std::vector<std::uint32_t>& entries, const std::vector<Box>& entry_boxes, bool leaves) {
    const std::size_t n = entries.size();
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    const auto by_x = [&](std::uint32_t a, std::uint32_t b) {
      return centre(entry_boxes[a].min_x, entry_boxes[a].max_x) < centre(entry_boxes[b].min_x, entry_boxes[b].max_x);
    };
    const auto by_y = [&](std::uint32_t a, std::uint32_t b) {
      return centre(entry_boxes[a].min_y, entry_boxes[a].max_y) < centre(entry_boxes[b].min_y, entry_boxes[b].max_y);
    };
    std::sort(order.begin(), order.end(), by_x);
    const std::size_t node_count = (n + kFanout - 1) / kFanout;
    const auto slabs = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(node_count))));
    const std::size_t slab_size = slabs * kFanout;
    for (std::size_t s = 0; s < n; s += slab_size) {
      const auto slab_end = order.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + slab_size));
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(s), slab_end, by_y);
    }
    for (std::size_t s = 0; s < n; s += kFanout) {
      Node node;
      node.first = static_cast<std::uint32_t>(children_.size());
      node.leaf = leaves;
      for (std::size_t k = s; k < std::min(n, s + kFanout); ++k) {
        children_.push_back(entries[order[k]]);
        node.box.take(entry_boxes[order[k]]);
      }
      node.count = static_cast<std::uint32_t>(children_.size() - node.first);
      nodes_.push_back(node);
    }
  }

  const std::vector<Box>& boxes_;
  std::vector<Node> nodes_;  // the root last
  std::vector<std::uint32_t> children_;
  mutable std::vector<std::uint32_t> stack_;
};

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The even-odd rule alone: a ray from q towards +x crosses the ring's edges an odd number of times.
bool odd_crossings(const Ring& ring, const Vector2D& q) {
  bool inside = false;
  for (std::size_t t = 1; t < ring.size(); ++t) {
    const Vector2D& a = ring[t - 1];
    const Vector2D& b = ring[t];
    if ((a.y > q.y) != (b.y > q.y) && a.x + (b.x - a.x) * ((q.y - a.y) / (b.y - a.y)) > q.x) inside = !inside;
  }
  return inside;
}

}  // namespace

double ring_signed_area(const Ring& ring) {
  double s = 0.0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    s += (ring[i + 1].x - ring[i].x) * (ring[i + 1].y + ring[i].y);
  }
  return -0.5 * s;
}

bool is_zero_area_ring(const Ring& ring, double area) {
  double min_x = ring[0].x, max_x = ring[0].x, min_y = ring[0].y, max_y = ring[0].y;
  for (const Vector2D& p : ring) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  const double extent = std::max(max_x - min_x, max_y - min_y);
  if (!(extent > 0.0) || !std::isfinite(extent)) return true;
  return 1e-12 * extent * extent >= std::fabs(area);
}

bool ring_contains(const Ring& ring, const Vector2D& q) {
  return ring.size() >= 2 && box_of(ring).contains(q) && odd_crossings(ring, q);
}

FeatureGeometry assemble_hatch_polygons(std::vector<Ring> rings) {
  const std::size_t n = rings.size();
  for (Ring& ring : rings) {
    if (ring.size() >= 2 && ring_signed_area(ring) < 0.0) std::reverse(ring.begin(), ring.end());
  }
  std::vector<Box> boxes;
  boxes.reserve(n);
  for (const Ring& ring : rings) boxes.push_back(box_of(ring));
  const BoxIndex index(boxes);

  // ring_contains without the box test, which the index has made.
  const auto holds = [&](std::size_t j, const Vector2D& q) { return rings[j].size() >= 2 && odd_crossings(rings[j], q); };

  std::vector<std::size_t> depth(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (rings[k].empty()) continue;
    const Vector2D q = rings[k][0];
    index.for_each_holding(q, [&](std::uint32_t j) {
      if (j != k && holds(j, q)) ++depth[k];
    });
  }

  // Polygons by the ring of their exterior; `position` is the place in the output list.
  std::vector<std::vector<std::size_t>> polygons;  // ring indices: exterior first, then holes
  std::vector<std::size_t> position(n, kNone);
  for (std::size_t k = 0; k < n; ++k) {
    if (depth[k] % 2 != 0) continue;
    position[k] = polygons.size();
    polygons.push_back({k});
  }
  std::vector<bool> is_hole(n, false);
  for (std::size_t h = 0; h < n; ++h) {
    if (depth[h] % 2 == 0) continue;
    // The deepest exterior around the hole's first point, the latest in list order on a tie.
    std::size_t best = kNone;
    const Vector2D q = rings[h][0];
    index.for_each_holding(q, [&](std::uint32_t j) {
      if (position[j] == kNone || !holds(j, q)) return;
      if (best == kNone || depth[j] > depth[best] || (depth[j] == depth[best] && position[j] > position[best])) {
        best = j;
      }
    });
    if (best != kNone) {
      polygons[position[best]].push_back(h);
      is_hole[h] = true;
    } else {
      position[h] = polygons.size();
      polygons.push_back({h});
    }
  }

  std::vector<std::vector<Ring>> out;
  out.reserve(polygons.size());
  for (const std::vector<std::size_t>& members : polygons) {
    std::vector<Ring>& polygon = out.emplace_back();
    polygon.reserve(members.size());
    for (const std::size_t k : members) {
      Ring& ring = polygon.emplace_back(std::move(rings[k]));
      if (is_hole[k]) std::reverse(ring.begin(), ring.end());
    }
  }
  if (out.size() == 1) return PolygonGeometry{std::move(out[0])};
  return MultiPolygonGeometry{std::move(out)};
}

}  // namespace tolvane
