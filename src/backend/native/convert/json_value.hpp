#pragma once
// JSON values of feature properties and foreign members.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tolvane {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
// Object members ordered by the bytes of their keys.
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
  using Null = std::monostate;
  std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject> value;

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : value(b) {}
  JsonValue(std::uint64_t u) : value(u) {}
  JsonValue(std::int64_t i) : value(i) {}
  JsonValue(int i) : value(static_cast<std::int64_t>(i)) {}
  // A float that is not finite becomes null.
  JsonValue(double d);
  JsonValue(std::string s) : value(std::move(s)) {}
  JsonValue(const char* s) : value(std::string(s)) {}
  JsonValue(JsonArray a) : value(std::move(a)) {}
  JsonValue(JsonObject o) : value(std::move(o)) {}

  bool is_null() const { return std::holds_alternative<Null>(value); }
  friend bool operator==(const JsonValue&, const JsonValue&) = default;
};

}  // namespace tolvane
