#include "features.hpp"

#include <array>
#include <cmath>
#include <variant>
#include <vector>

#include "geojson.hpp"

namespace tolvane {
namespace {

// min and max that ignore a NaN operand (a NaN only survives when both are NaN) and order -0.0
// below 0.0, so that the box does not depend on the order or grouping of its positions (the C
// library's fmin and fmax may return either zero).
double min_num(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}
double max_num(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

void take(RunningBBox& box, const Vector2D& p) {
  if (!box.set) {
    box.set = true;
    box.min_x = box.max_x = p.x;
    box.min_y = box.max_y = p.y;
    return;
  }
  // Most positions lie strictly inside the box so far, which they leave as it is.
  if (p.x > box.min_x && p.x < box.max_x && p.y > box.min_y && p.y < box.max_y) return;
  box.min_x = min_num(box.min_x, p.x);
  box.min_y = min_num(box.min_y, p.y);
  box.max_x = max_num(box.max_x, p.x);
  box.max_y = max_num(box.max_y, p.y);
}

void write_position(const Vector2D& p, TextBuffer& out) {
  out += '[';
  write_json_float(p.x, out);
  out += ',';
  write_json_float(p.y, out);
  out += ']';
}

void write_positions(const std::vector<Vector2D>& points, TextBuffer& out) {
  out += '[';
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i) out += ',';
    write_position(points[i], out);
  }
  out += ']';
}

void write_position_lists(const std::vector<std::vector<Vector2D>>& lists, TextBuffer& out) {
  out += '[';
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i) out += ',';
    write_positions(lists[i], out);
  }
  out += ']';
}

void write_geometry(const FeatureGeometry& geometry, TextBuffer& out) {
  std::visit(
      [&](const auto& g) {
        using T = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<T, PointGeometry>) {
          out += R"({"type":"Point","coordinates":)";
          write_position(g.position, out);
        } else if constexpr (std::is_same_v<T, LineStringGeometry>) {
          out += R"({"type":"LineString","coordinates":)";
          write_positions(g.positions, out);
        } else if constexpr (std::is_same_v<T, MultiLineStringGeometry>) {
          out += R"({"type":"MultiLineString","coordinates":)";
          write_position_lists(g.lines, out);
        } else if constexpr (std::is_same_v<T, PolygonGeometry>) {
          out += R"({"type":"Polygon","coordinates":)";
          write_position_lists(g.rings, out);
        } else {
          out += R"({"type":"MultiPolygon","coordinates":[)";
          for (std::size_t i = 0; i < g.polygons.size(); ++i) {
            if (i) out += ',';
            write_position_lists(g.polygons[i], out);
          }
          out += ']';
        }
      },
      geometry);
  out += '}';
}

void write_handle(quillmar::Handle handle, TextBuffer& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[20] = {'"', '0', 'x'};  // quote, 0x, up to 16 digits, quote
  int digits = 1;
  while (digits < 16 && (handle >> (4 * digits)) != 0) ++digits;
  for (int i = 0; i < digits; ++i) text[3 + i] = kHex[(handle >> (4 * (digits - 1 - i))) & 0xF];
  text[3 + digits] = '"';
  out.append(text, static_cast<std::size_t>(4 + digits));
}

// One member of the properties object before it is written: the fixed members carry a text,
// the entity's own ones a JSON value.
struct Member {
  enum class Kind : std::uint8_t { Text, Handle, Value, Warnings };
  std::string_view key;
  Kind kind;
  std::string_view text;
  const JsonValue* value = nullptr;
};

// Byte order of keys; most differ in their first byte, which spares the library compare.
bool key_less(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a[0] != b[0]) {
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  }
  return a < b;
}

// Members in key order; of two with the same key the later one wins. Insertion sort: a feature
// has a handful of members, and equal keys keep their order.
template <class Members>
void write_properties(const ConvertedEntity& entity, Members& members, std::size_t count, TextBuffer& out) {
  for (std::size_t i = 1; i < count; ++i) {
    Member m = members[i];
    std::size_t j = i;
    for (; j > 0 && key_less(m.key, members[j - 1].key); --j) members[j] = members[j - 1];
    members[j] = m;
  }
  out += '{';
  bool first = true;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && members[i + 1].key == members[i].key) continue;
    const Member& m = members[i];
    if (!first) out += ',';
    first = false;
    write_json_string(m.key, out);
    out += ':';
    switch (m.kind) {
      case Member::Kind::Text: write_json_string(m.text, out); break;
      case Member::Kind::Handle: write_handle(entity.handle, out); break;
      case Member::Kind::Value: write_json_value(*m.value, out); break;
      case Member::Kind::Warnings:
        out += '[';
        for (std::size_t w = 0; w < entity.warnings.size(); ++w) {
          if (w) out += ',';
          write_json_string(entity.warnings[w], out);
        }
        out += ']';
        break;
    }
  }
  out += '}';
}

template <class Members>
std::size_t gather_members(const ConvertedEntity& entity, Members& members) {
  std::size_t n = 0;
  members[n++] = {"layer", Member::Kind::Text, entity.layer};
  if (entity.source_layer) members[n++] = {"source_layer", Member::Kind::Text, *entity.source_layer};
  members[n++] = {"entity_type", Member::Kind::Text, entity.entity_type};
  members[n++] = {"space", Member::Kind::Text, "model"};
  members[n++] = {"handle", Member::Kind::Handle, {}};
  if (!entity.block_path.empty()) members[n++] = {"block_path", Member::Kind::Text, entity.block_path};
  for (const PropertyEntry& p : entity.properties) members[n++] = {p.key, Member::Kind::Value, {}, &p.value};
  if (!entity.warnings.empty()) members[n++] = {"warnings", Member::Kind::Warnings, {}};
  return n;
}

constexpr std::size_t kFixedMembers = 7;  // the fixed members and "warnings"

}  // namespace

void extend_bbox_with_geometry(RunningBBox& bbox, const FeatureGeometry& geometry) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PointGeometry>) {
          take(bbox, v.position);
        } else if constexpr (std::is_same_v<T, LineStringGeometry>) {
          for (const auto& p : v.positions) take(bbox, p);
        } else if constexpr (std::is_same_v<T, MultiLineStringGeometry>) {
          for (const auto& line : v.lines)
            for (const auto& p : line) take(bbox, p);
        } else if constexpr (std::is_same_v<T, PolygonGeometry>) {
          for (const auto& ring : v.rings)
            for (const auto& p : ring) take(bbox, p);
        } else {
          for (const auto& polygon : v.polygons)
            for (const auto& ring : polygon)
              for (const auto& p : ring) take(bbox, p);
        }
      },
      geometry);
}

void extend_bbox_with_box(RunningBBox& bbox, const RunningBBox& later) {
  if (!later.set) return;
  if (!bbox.set) {
    bbox = later;
    return;
  }
  // min and max pick alike whichever way the values are grouped or ordered, so this is the
  // box the positions would have given one by one.
  bbox.min_x = min_num(bbox.min_x, later.min_x);
  bbox.min_y = min_num(bbox.min_y, later.min_y);
  bbox.max_x = max_num(bbox.max_x, later.max_x);
  bbox.max_y = max_num(bbox.max_y, later.max_y);
}

void write_converted_feature(const ConvertedEntity& entity, TextBuffer& out) {
  out += R"({"type":"Feature","geometry":)";
  write_geometry(entity.geometry, out);
  out += R"(,"id":)";
  write_json_string(entity.id, out);
  out += R"(,"properties":)";
  const std::size_t most = kFixedMembers + entity.properties.size();
  if (most <= 64) {
    std::array<Member, 64> members;
    write_properties(entity, members, gather_members(entity, members), out);
  } else {
    std::vector<Member> members(most);
    write_properties(entity, members, gather_members(entity, members), out);
  }
  out += '}';
}

// Address space for the text of a whole part up front: the pages are taken only as they are
// written, and remapping a growing buffer would stall the other threads' page faults.
FeatureSink::FeatureSink() : text_(std::size_t{16} << 20) { text_ += '['; }

std::string_view FeatureSink::features_text() const {
  std::string_view all = text_.view();
  if (!all.empty()) all.remove_prefix(1);
  if (finished_ && !all.empty()) all.remove_suffix(1);
  return all;
}

void FeatureSink::finish() {
  if (finished_) return;
  text_ += ']';
  finished_ = true;
}

void push_feature(FeatureSink& sink, ConvertedEntity entity) {
  extend_bbox_with_geometry(sink.bbox, entity.geometry);
  if (sink.count_ != 0) sink.text_ += ',';
  write_converted_feature(entity, sink.text_);
  ++sink.count_;
}

}  // namespace tolvane
