#include "geojson.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tolvane {

Position::Position(const std::vector<double>& values) : size_(values.size()) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i < 2) {
      inline_[i] = values[i];
    } else {
      extra_.push_back(values[i]);
    }
  }
}

bool operator==(const Position& a, const Position& b) {
  if (a.size_ != b.size_) return false;
  for (std::size_t i = 0; i < a.size_; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

void write_json_float(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0.0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form, e.g. "-1.25e+01", then laid out again. Runs
  // for every coordinate, so it works in place on the stack.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  std::size_t n = 0;
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int exponent = 0;
  bool negative_exponent = false;
  if (p < res.ptr) ++p;  // 'e'
  if (p < res.ptr && (*p == '-' || *p == '+')) negative_exponent = *p++ == '-';
  for (; p < res.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  if (negative_exponent) exponent = -exponent;
  while (n > 1 && digits[n - 1] == '0') --n;
  const std::string_view d(digits, n);

  if (negative) out += '-';
  if (exponent >= -5 && exponent <= 15) {
    if (exponent >= 0) {
      const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
      if (n <= int_digits) {
        out += d;
        out.append(int_digits - n, '0');
        out += ".0";
      } else {
        out += d.substr(0, int_digits);
        out += '.';
        out += d.substr(int_digits);
      }
    } else {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += d;
    }
    return;
  }
  out += d[0];
  if (n > 1) {
    out += '.';
    out += d.substr(1);
  }
  out += 'e';
  out += negative_exponent ? '-' : '+';
  char exp_text[8];
  const auto e = std::to_chars(exp_text, exp_text + sizeof exp_text, negative_exponent ? -exponent : exponent);
  out.append(exp_text, e.ptr);
}

void write_json_string(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

namespace {

struct Members {
  std::string& out;
  bool first = true;
  // Writes the separator and the key of the next member.
  void key(std::string_view name) {
    if (!first) out += ',';
    first = false;
    write_json_string(name, out);
    out += ':';
  }
};

template <class T>
inline constexpr bool always_false = false;

void write_numbers(const std::vector<double>& values, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    write_json_float(values[i], out);
  }
  out += ']';
}

void write_position(const Position& p, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i) out += ',';
    write_json_float(p[i], out);
  }
  out += ']';
}

void write_positions(const PositionList& list, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    write_position(list[i], out);
  }
  out += ']';
}

void write_position_lists(const std::vector<PositionList>& lists, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i) out += ',';
    write_positions(lists[i], out);
  }
  out += ']';
}

void write_foreign_members(const std::optional<ForeignMembers>& members, Members& m) {
  if (!members) return;
  for (const auto& [k, v] : *members) {
    m.key(k);
    write_json_value(v, m.out);
  }
}

}  // namespace

void write_json_object(const JsonObject& object, std::string& out) {
  out += '{';
  bool first = true;
  for (const auto& [k, item] : object) {
    if (!first) out += ',';
    first = false;
    write_json_string(k, out);
    out += ':';
    write_json_value(item, out);
  }
  out += '}';
}

void write_json_value(const JsonValue& value, std::string& out) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, JsonValue::Null>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
          out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          write_json_float(v, out);
        } else if constexpr (std::is_same_v<T, std::string>) {
          write_json_string(v, out);
        } else if constexpr (std::is_same_v<T, JsonArray>) {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            write_json_value(v[i], out);
          }
          out += ']';
        } else if constexpr (std::is_same_v<T, JsonObject>) {
          write_json_object(v, out);
        } else {
          static_assert(always_false<T>);
        }
      },
      value.value);
}

void write_geometry_object(const GeoJsonGeometry& geometry, std::string& out) {
  out += '{';
  Members m{out};
  if (geometry.bbox) {
    m.key("bbox");
    write_numbers(*geometry.bbox, out);
  }
  std::visit(
      [&](const auto& g) {
        using T = std::decay_t<decltype(g)>;
        auto type = [&](const char* name) {
          m.key("type");
          write_json_string(name, out);
        };
        if constexpr (std::is_same_v<T, GeoJsonPoint>) {
          type("Point");
          m.key("coordinates");
          write_position(g.coordinates, out);
        } else if constexpr (std::is_same_v<T, GeoJsonMultiPoint>) {
          type("MultiPoint");
          m.key("coordinates");
          write_positions(g.coordinates, out);
        } else if constexpr (std::is_same_v<T, GeoJsonLineString>) {
          type("LineString");
          m.key("coordinates");
          write_positions(g.coordinates, out);
        } else if constexpr (std::is_same_v<T, GeoJsonMultiLineString>) {
          type("MultiLineString");
          m.key("coordinates");
          write_position_lists(g.coordinates, out);
        } else if constexpr (std::is_same_v<T, GeoJsonPolygon>) {
          type("Polygon");
          m.key("coordinates");
          write_position_lists(g.coordinates, out);
        } else if constexpr (std::is_same_v<T, GeoJsonMultiPolygon>) {
          type("MultiPolygon");
          m.key("coordinates");
          out += '[';
          for (std::size_t i = 0; i < g.coordinates.size(); ++i) {
            if (i) out += ',';
            write_position_lists(g.coordinates[i], out);
          }
          out += ']';
        } else {
          type("GeometryCollection");
          m.key("geometries");
          out += '[';
          for (std::size_t i = 0; i < g.geometries.size(); ++i) {
            if (i) out += ',';
            write_geometry_object(g.geometries[i], out);
          }
          out += ']';
        }
      },
      geometry.value);
  write_foreign_members(geometry.foreign_members, m);
  out += '}';
}

void write_feature(const GeoJsonFeature& feature, std::string& out) {
  out += '{';
  Members m{out};
  m.key("type");
  write_json_string("Feature", out);
  if (feature.bbox) {
    m.key("bbox");
    write_numbers(*feature.bbox, out);
  }
  m.key("geometry");
  if (feature.geometry) {
    write_geometry_object(*feature.geometry, out);
  } else {
    out += "null";
  }
  if (feature.id) {
    m.key("id");
    if (const auto* s = std::get_if<std::string>(&*feature.id)) {
      write_json_string(*s, out);
    } else {
      write_json_value(std::get<JsonValue>(*feature.id), out);
    }
  }
  m.key("properties");
  if (feature.properties) {
    write_json_object(*feature.properties, out);
  } else {
    out += "null";
  }
  write_foreign_members(feature.foreign_members, m);
  out += '}';
}

std::string write_feature_collection(const GeoJsonFeatureCollection& collection) {
  std::string out;
  out.reserve(128);
  out += '{';
  Members m{out};
  m.key("type");
  write_json_string("FeatureCollection", out);
  m.key("features");
  out += '[';
  for (std::size_t i = 0; i < collection.features.size(); ++i) {
    if (i) out += ',';
    write_feature(collection.features[i], out);
  }
  out += ']';
  write_foreign_members(collection.foreign_members, m);
  out += '}';
  return out;
}

}  // namespace tolvane
