/*
 * Writes GeoJSON records and loose JSON values as compact text into a TextBuffer. Output nests
 * from write_feature_collection through write_feature and write_geometry_object down to the
 * position writers, and ends at write_json_float for every coordinate. Each object's members share
 * one Members value, which decides where commas go. Floats are laid out by hand from
 * shortest_decimal's digits inside space reserved with tail and then committed. Strings copy clean
 * runs found a word at a time. The std::string helpers at the end each run one writer into a
 * buffer of their own.
 */
#include "geojson.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shortest_double.hpp"

namespace tolvane {

// The first two values go inline and the rest go to extra_, so {1, 2, 3} gives inline_ {1, 2},
// extra_ {3} and size 3. With fewer than two values, the unused inline slots stay 0.0.
Position::Position(const std::vector<double>& values) : size_(values.size()) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i < 2) {
      inline_[i] = values[i];
    } else {
      extra_.push_back(values[i]);
    }
  }
}

// Only the first size_ values are compared, so unused inline slots never affect the result.
// Because NaN != NaN, a position holding NaN is not equal to itself.
bool operator==(const Position& a, const Position& b) {
  if (a.size_ != b.size_) return false;
  for (std::size_t i = 0; i < a.size_; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

namespace {

// Returns the count of decimal digits in v. For v = 1000 the bit length is 10, and 10 * 1233 >> 12
// = 3; 1000 is not below 10^3, so the result is 4. For 999 the guess is also 3, but 999 < 10^3, so
// the result is 3. The largest guess is 19 (for 64 bits), which is still inside the table.
int decimal_length(std::uint64_t v) {
  static constexpr std::uint64_t kPowers[] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL,
                                              1000000000000000000ULL,
                                              10000000000000000000ULL};
  // floor(log10(v)) from the bit length (1233 / 4096 is just above log10(2)), then one compare.
  const int guess = (64 - std::countl_zero(v | 1)) * 1233 >> 12;
  return guess + 1 - (v < kPowers[guess]);
}

// The two characters of each number n from 0 to 99 start at offset 2 * n.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly eight digits of v < 10^8 at `out`: four pairs found independently of each other.
void write_eight_digits(std::uint32_t v, char* out) {
  // 12345678 splits into 1234 and 5678, which give the pairs 12, 34, 56 and 78. Leading zeros are
  // kept, so 5 comes out as 00000005.
  const std::uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// Writes the decimal digits of v backwards from `end`: blocks of eight in 32-bit arithmetic
// (a coordinate has up to 17 digits), then the leading ones two at a time.
void write_digits(std::uint64_t v, char* end) {
  // Each round peels off the low eight digits. Inner blocks must keep their zeros, which
  // write_eight_digits does. 1234567890 writes 34567890 and leaves 12. The caller must leave
  // decimal_length(v) bytes before end.
  while (v >= 100000000) {
    end -= 8;
    write_eight_digits(static_cast<std::uint32_t>(v % 100000000), end);
    v /= 100000000;
  }
  auto rest = static_cast<std::uint32_t>(v);
  // For rest = 123 this writes 23 and leaves 1, which the single-digit branch below writes.
  while (rest >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * rest, 2);
  } else {
    *--end = static_cast<char>('0' + rest);
  }
}

// Moves count (at most 17) bytes down by one, a byte at a time: the barrier keeps the compiler
// from making this a call to memmove, whose wide loads would wait on the digit stores just made.
void shift_down_one(char* t, int count) {
  for (int k = 0; k < count; ++k) {
    t[k] = t[k + 1];
    asm volatile("" ::: "memory");
  }
}

}  // namespace

// Non-finite values become null, and zero keeps its sign. Other values are written in one of three
// layouts, chosen by E. From -5 to -1 the form is 0.000ddd. From 0 to 15 the digits are written
// plainly, with .0 added to integers. Any other E gives d.ddde±E.
void write_json_float(double value, TextBuffer& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0.0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // Runs for every coordinate: the shortest digits written straight into the text and laid out
  // there by moving single bytes (reading back wider than the digits were written would stall
  // on the stores just made).
  const ShortestDecimal decimal = shortest_decimal(std::fabs(value));
  // For 1234.5, shortest_decimal yields digits 12345 with exponent -1, so n = 5 and E = 3.
  int n = decimal_length(decimal.digits);
  // E: the power of ten of the first digit.
  const int exponent = decimal.exponent + n - 1;

  // At most 17 digits, 15 padding zeros or 5 leading ones, a sign, a point and an exponent.
  constexpr std::size_t kMostChars = 48;
  // Asks for room for the longest possible form; only the bytes actually used are committed at the
  // end.
  char* const text = out.tail(kMostChars);
  char* t = text;
  if (value < 0) *t++ = '-';
  if (exponent >= -5 && exponent < 0) {
    // 0.000ddd
    std::memcpy(t, "0.00000", 8);
    // This skips "0." and the -E-1 zeros. For 0.00123 (digits 123, E = -3), t moves 4 bytes and
    // the digits land right after "0.00". The copy already put zeros where the digits go, and the
    // digits overwrite them.
    t += 1 - exponent;
    write_digits(decimal.digits, t + n);
    while (n > 1 && t[n - 1] == '0') --n;
    t += n;
  } else {
    // The digits one byte in, so that the first of them (or all the integer ones) can move
    // down in front of the point. Zeros at the end say nothing more.
    write_digits(decimal.digits, t + 1 + n);
    while (n > 1 && t[n] == '0') --n;
    // The plain form keeps E + 1 digits before the point; the exponent form keeps one.
    const int int_digits = exponent >= 0 && exponent <= 15 ? exponent + 1 : 1;
    const int moved = std::min(n, int_digits);
    // For 1234.5, "?12345" becomes "123445". Then t[4] becomes '.', which gives 1234.5.
    shift_down_one(t, moved);
    // An integer in plain range, such as digits 1 with E = 2, gives 1 followed by two zeros taken
    // from the run below, then ".0", so 100.0.
    if (exponent >= 0 && exponent <= 15 && n <= int_digits) {
      // ddd000.0
      t += n;
      // There are 16 zeros because int_digits - n is at most 15. Only int_digits - n of them are
      // kept; the rest is overwritten or left outside the commit.
      std::memset(t, '0', 16);
      t += int_digits - n;
      std::memcpy(t, ".0", 2);
      t += 2;
    } else if (n > int_digits) {
      // ddd.ddd, or d.ddd before an exponent
      t[int_digits] = '.';
      t += n + 1;
    } else {
      // A single digit with E outside the plain range, such as 2e20, is written as "2" and then
      // "e+20".
      t += 1;  // one digit before an exponent
    }
    if (exponent < -5 || exponent > 15) {
      *t++ = 'e';
      *t++ = exponent < 0 ? '-' : '+';
      // to_chars writes the magnitude of E; the sign was written just before.
      t = std::to_chars(t, text + kMostChars, exponent < 0 ? -exponent : exponent).ptr;
    }
  }
  out.commit(static_cast<std::size_t>(t - text));
}

// A 64-bit value has at most 20 digits, which fits the 24-byte buffer.
void write_json_unsigned(std::uint64_t value, TextBuffer& out) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

namespace {

// Bytes a JSON string cannot hold as they are: the controls, the quote and the back-slash.
constexpr auto kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

void write_escape(unsigned char c, TextBuffer& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\f': out += "\\f"; break;
    case '\r': out += "\\r"; break;
    default: {
      const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(code, sizeof code);
    }
  }
}

}  // namespace

void write_json_string(std::string_view text, TextBuffer& out) {
  // Clean runs are copied whole, found eight bytes at a time; only the bytes that need it are
  // escaped.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  // Nonzero exactly when some byte of w is zero.
  auto has_zero_byte = [](std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; };
  auto clean_word = [&](std::uint64_t w) {
    // The same trick with 0x20 detects any byte below 0x20. XOR with a repeated quote or
    // back-slash turns matching bytes into zero, so the word is clean only if it holds none of the
    // three.
    const bool control = ((w - 0x20 * kOnes) & ~w & kHighs) != 0;
    return !control && !has_zero_byte(w ^ ('"' * kOnes)) && !has_zero_byte(w ^ ('\\' * kOnes));
  };
  // Room for the whole text plus its two quotes; escapes need more than this.
  out.reserve_more(text.size() + 2);
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  const auto* run = p;
  // This is the OR of every byte seen; its high bits tell whether any byte was above 0x7F.
  std::uint64_t high = 0;
  while (true) {
    // Skips whole clean words, read with memcpy so no alignment is needed. It stops at a word
    // holding a byte that needs escaping, or when fewer than eight bytes remain. The byte path
    // below then handles one byte before word scanning resumes.
    for (std::uint64_t w; end - p >= 8 && (std::memcpy(&w, p, 8), clean_word(w)); p += 8) high |= w;
    if (p == end) break;
    high |= *p;
    if (kNeedsEscape[*p]) {
      // The clean run before the escaped byte is flushed first, so the output keeps the input's
      // order.
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
      write_escape(*p, out);
      run = p + 1;
    }
    ++p;
  }
  out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
  out += '"';
  if (high & kHighs) out.mark_non_ascii();
}

namespace {

// The first flag puts a comma before every member except the first, including members written
// later by write_foreign_members.
struct Members {
  TextBuffer& out;
  bool first = true;
  // Writes the separator and the key of the next member.
  void key(std::string_view name) {
    if (!first) out += ',';
    first = false;
    write_json_string(name, out);
    out += ':';
  }
};

void write_numbers(const std::vector<double>& values, TextBuffer& out) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    write_json_float(values[i], out);
  }
  out += ']';
}

void write_position(const Position& p, TextBuffer& out) {
  out += '[';
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i) out += ',';
    write_json_float(p[i], out);
  }
  out += ']';
}

void write_positions(const PositionList& list, TextBuffer& out) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    write_position(list[i], out);
  }
  out += ']';
}

void write_position_lists(const std::vector<PositionList>& lists, TextBuffer& out) {
  out += '[';
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i) out += ',';
    write_positions(lists[i], out);
  }
  out += ']';
}

// Foreign members follow the standard ones and continue the same comma sequence. An absent set
// adds nothing.
void write_foreign_members(const std::optional<ForeignMembers>& members, Members& m) {
  if (!members) return;
  for (const auto& [k, v] : *members) {
    m.key(k);
    write_json_value(v, m.out);
  }
}

}  // namespace

void write_json_object(const JsonObject& object, TextBuffer& out) {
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

void write_json_value(const JsonValue& value, TextBuffer& out) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, JsonValue::Null>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          write_json_unsigned(v, out);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          if (v < 0) out += '-';
          // The magnitude is taken in unsigned arithmetic, so INT64_MIN yields 2^63 without signed
          // overflow. For example, -5 is written as '-' followed by 5.
          write_json_unsigned(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v), out);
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
        } else {
          // Adding an alternative to JsonValue without a branch here stops the build.
          static_assert(std::is_same_v<T, JsonObject>, "every kind of JSON value is written");
          write_json_object(v, out);
        }
      },
      value.value);
}

// The bbox comes first when present, then type, then coordinates (or geometries), then any foreign
// members.
void write_geometry_object(const GeoJsonGeometry& geometry, TextBuffer& out) {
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

// "geometry" and "properties" are always written, as null when absent. "bbox" and "id" appear only
// when set.
void write_feature(const GeoJsonFeature& feature, TextBuffer& out) {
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
    // A string id is written as a JSON string; any other id goes through write_json_value.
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

// Writes type, then the comma-separated features array, then foreign members, and returns the
// buffer's text.
std::string write_feature_collection(const GeoJsonFeatureCollection& collection) {
  TextBuffer out(128);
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
  return out.str();
}

// The three helpers below run one writer each into a fresh buffer and return its text.
std::string json_text(const JsonValue& value) {
  TextBuffer out;
  write_json_value(value, out);
  return out.str();
}

std::string json_float_text(double value) {
  TextBuffer out;
  write_json_float(value, out);
  return out.str();
}

std::string json_string_text(std::string_view text) {
  TextBuffer out;
  write_json_string(text, out);
  return out.str();
}

}  // namespace tolvane
