#pragma once
// ACIS solid-model data as the library holds it.
//
// `AcisData` is the stored model of a 3DSOLID, REGION, BODY or SURFACE: SAT text or SAB bytes,
// plus values the record reader keeps beside them. `AcisDocument` is the parsed form that the
// SAT reader (parser.hpp) and the SAB reader (sab.hpp) produce and the SAT writer (writer.hpp)
// consumes. The library never evaluates the geometry: it reads the record structure, finds the
// "transform" and "point" records, composes a new placement into the model and writes the model
// back as SAT text.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/handle.hpp"
#include "geometry/matrix.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

// An optional value in its own allocation that copies deeply, for a member of the type that
// holds it.
template <class T>
class OptionalBox {
 public:
  OptionalBox() = default;
  OptionalBox(const OptionalBox& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  OptionalBox(OptionalBox&&) noexcept = default;
  OptionalBox& operator=(const OptionalBox& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  OptionalBox& operator=(OptionalBox&&) noexcept = default;

  explicit operator bool() const { return value_ != nullptr; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }
  T& emplace(T value) {
    value_ = std::make_unique<T>(std::move(value));
    return *value_;
  }
  void reset() { value_.reset(); }

  friend bool operator==(const OptionalBox& a, const OptionalBox& b) {
    if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
    return *a.value_ == *b.value_;
  }

 private:
  std::unique_ptr<T> value_;
};

// One entry that newer records keep beside a binary model (a material assignment); stored, not
// interpreted.
struct AcisHandleEntry {
  std::uint32_t first_number = 0;
  std::uint32_t second_number = 0;
  Handle handle = 0;  // 0 when the record held none
  friend bool operator==(const AcisHandleEntry&, const AcisHandleEntry&) = default;
};

// The stored model. Only the active form counts: `is_binary` selects `sab_data`, otherwise
// `sat_text`; an empty active form means "no model", and every operation on the model then
// leaves the data as it is.
struct AcisData {
  // Never holds the terminator line.
  std::string sat_text;
  // Cut to the length that the SAB reader consumed (all bytes when it failed).
  std::vector<std::uint8_t> sab_data;
  std::vector<AcisHandleEntry> handle_entries;
  // Six values of newer records, in the order read; stored, not interpreted.
  bool trailer_flag = false;
  std::uint32_t trailer_number_1 = 0;
  std::uint16_t trailer_short_1 = 0;
  std::uint16_t trailer_short_2 = 0;
  std::array<std::uint8_t, 8> trailer_bytes{};
  std::uint32_t trailer_number_2 = 0;
  // A second model block of surface records.
  OptionalBox<AcisData> second_model;
  // The count read after the entity's point; stored, not used.
  std::uint32_t declared_count = 0;
  // 1 for SAT text, 2 for SAB bytes.
  std::uint8_t format_version = 1;
  bool is_binary = false;
  bool wireframe_present = false;
  bool point_present = false;
  bool wires_present = false;
  bool trailer_flag_2 = false;

  // Whether the active form holds anything.
  bool has_model() const { return is_binary ? !sab_data.empty() : !sat_text.empty(); }

  // Composes the matrix into the model's placement and stores the model as SAT text (a binary
  // model becomes text). The model alone is replaced: the handle entries, the trailer values,
  // the count and the flags stay. A second model is transformed the same way. A model that is
  // absent or does not parse is left as it is.
  void apply_transform(const Matrix4& m);

  friend bool operator==(const AcisData&, const AcisData&) = default;
};

// major·100 + minor·10 + point. Major 7 is the threshold of the format: from it on, records
// carry their record number and history number and strings are counted with an at sign.
struct AcisVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t point = 0;

  static AcisVersion from_number(std::uint32_t v) { return {v / 100, (v % 100) / 10, v % 10}; }
  std::uint32_t number() const { return static_cast<std::uint32_t>(std::uint64_t{major} * 100 + minor * 10 + point); }

  friend bool operator==(const AcisVersion&, const AcisVersion&) = default;
};

struct AcisHeader {
  AcisVersion version;
  // SAT: the records read (the file's own count is dropped); SAB: as stored.
  std::uint64_t record_count = 0;
  std::uint64_t body_count = 0;
  bool has_history = false;
  std::array<std::string, 3> header_texts;
  // Kept in file order under these names; only the writer reads them back.
  double resabs = 1e-6;
  double resnor = 1e-10;
  std::optional<double> unit_scale;

  friend bool operator==(const AcisHeader&, const AcisHeader&) = default;
};

// One field of a record.
struct AcisValue {
  enum class Kind : std::uint8_t { Text, Pointer, Integer, Double, String, Position, True, False, End, Keyword, Raw };

  Kind kind = Kind::End;
  std::int64_t integer = 0;  // Pointer (a 32-bit value), Integer
  double number = 0.0;       // Double
  Vector3D position;         // Position
  std::string text;          // Text, String, Keyword (lower case from SAT)
  // Raw: a SAB field kept as stored, its tag and its bytes (length prefixes included).
  std::uint8_t tag = 0;
  std::vector<std::uint8_t> bytes;

  AcisValue() = default;
  explicit AcisValue(Kind k) : kind(k) {}

  static AcisValue make_text(std::string t) { return with_text(Kind::Text, std::move(t)); }
  static AcisValue pointer(std::int32_t p) { return with_integer(Kind::Pointer, p); }
  static AcisValue integer_value(std::int64_t i) { return with_integer(Kind::Integer, i); }
  static AcisValue double_value(double d) {
    AcisValue v(Kind::Double);
    v.number = d;
    return v;
  }
  static AcisValue string(std::string s) { return with_text(Kind::String, std::move(s)); }
  static AcisValue position_value(const Vector3D& p) {
    AcisValue v(Kind::Position);
    v.position = p;
    return v;
  }
  static AcisValue true_value() { return AcisValue(Kind::True); }
  static AcisValue false_value() { return AcisValue(Kind::False); }
  static AcisValue end() { return AcisValue(Kind::End); }
  static AcisValue keyword(std::string k) { return with_text(Kind::Keyword, std::move(k)); }
  static AcisValue raw(std::uint8_t tag, std::vector<std::uint8_t> bytes) {
    AcisValue v(Kind::Raw);
    v.tag = tag;
    v.bytes = std::move(bytes);
    return v;
  }

  bool is(Kind k) const { return kind == k; }
  bool is_pointer() const { return kind == Kind::Pointer; }
  bool is_boolean() const { return kind == Kind::True || kind == Kind::False; }

  friend bool operator==(const AcisValue&, const AcisValue&) = default;

 private:
  static AcisValue with_text(Kind k, std::string t) {
    AcisValue v(k);
    v.text = std::move(t);
    return v;
  }
  static AcisValue with_integer(Kind k, std::int64_t i) {
    AcisValue v(k);
    v.integer = i;
    return v;
  }
};

// One ACIS entity record.
struct AcisRecord {
  // Sub-types joined with '-' in front of the base type: "cone-surface", "body".
  std::string type_name;
  // The fields without the attribute pointer and the history number.
  std::vector<AcisValue> values;
  // SAB: the part of the name before its first '-', when it has one. Stored, not used.
  std::optional<std::string> type_prefix;
  // SAT: the record's text as parsed. Stored, not used.
  std::optional<std::string> source_text;
  std::uint32_t index = 0;
  std::int32_t attribute = -1;
  std::int32_t history = -1;

  friend bool operator==(const AcisRecord&, const AcisRecord&) = default;
};

struct AcisDocument {
  AcisHeader header;
  // In file order, the terminator excluded; a pointer value is a position in this list.
  std::vector<AcisRecord> records;

  friend bool operator==(const AcisDocument&, const AcisDocument&) = default;
};

// A failure of the SAT reader. No caller shows the message: any error means "no model".
struct AcisError {
  enum class Kind : std::uint8_t { Empty, Header, MissingToleranceLine, Record };
  Kind kind = Kind::Empty;
  std::string message;
  std::uint32_t number = 0;  // Record: always 0

  friend bool operator==(const AcisError&, const AcisError&) = default;
};

// A failure of the SAB reader: a kind with its data, no text.
struct SabError {
  enum class Kind : std::uint8_t { Truncated, NotSab, UnexpectedTag, InvalidText };
  Kind kind = Kind::Truncated;
  std::uint8_t tag = 0;      // UnexpectedTag; 0 where the data ended
  std::uint64_t offset = 0;  // UnexpectedTag: the tag's byte offset

  static SabError truncated() { return {Kind::Truncated}; }
  static SabError not_sab() { return {Kind::NotSab}; }
  static SabError unexpected_tag(std::uint8_t tag, std::uint64_t offset) { return {Kind::UnexpectedTag, tag, offset}; }
  static SabError invalid_text() { return {Kind::InvalidText}; }

  friend bool operator==(const SabError&, const SabError&) = default;
};

// The part of a type name after its last '-' (the whole name without one): "cone-surface"
// counts as "surface". The record tests of the readers and the writer look at this.
std::string_view acis_base_type(std::string_view type_name);

// The model's parsed form: SAB when `is_binary`, else SAT; none when the active form is empty
// or does not parse.
std::optional<AcisDocument> parse_acis_data(const AcisData& data);

// The placement stored in a model, from its first record named "transform": the three axes
// (row by row), the translation and the scale. The identity when there is no such record or
// it holds fewer than 13 numbers. Doubles, integers, positions, number texts in strings and
// raw binary numbers count.
std::array<double, 13> extract_transform_values(const std::vector<AcisRecord>& records);

}  // namespace quillmar
