/*
 * Reads and rewrites the placement of a parsed ACIS model. extract_transform_values gathers the 13
 * numbers of the first "transform" record from whichever value kinds hold them, falling back to
 * the identity. compose_placement multiplies a matrix into those numbers and writes them as a new
 * field list, either replacing that record or appending one before the terminator and pointing the
 * first body at it. transform_model chains parsing, composing and SAT writing, and
 * AcisData::apply_transform runs it on the model and its second model.
 */
#include "entities/acis/types.hpp"

#include <cstring>
#include <span>

#include "entities/acis/parser.hpp"
#include "entities/acis/sab.hpp"
#include "entities/acis/writer.hpp"
#include "util/utf8.hpp"

namespace quillmar {

namespace {

// Three unit axes row by row, a zero translation and a scale of 1.
constexpr std::array<double, 13> kIdentityPlacement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// Collects the numbers of one transform field until 13 are there.
struct NumberCollector {
  std::array<double, 13> numbers{};
  std::size_t count = 0;

  bool full() const { return count >= numbers.size(); }
  void add(double v) {
    // Numbers past the thirteenth are dropped.
    if (!full()) numbers[count++] = v;
  }
  // Whitespace-separated number texts, up to the first that does not read.
  void add_texts(std::string_view text) {
    std::size_t pos = 0;
    // Stops at the first token that does not read, so "1 0 x 2" adds only 1 and 0. The min turns
    // npos into the text's end when the last token has no trailing whitespace.
    while (!full()) {
      pos = text.find_first_not_of(" \t\n\f\r", pos);
      if (pos == std::string_view::npos) return;
      const std::size_t end = std::min(text.find_first_of(" \t\n\f\r", pos), text.size());
      const auto number = parse_sat_double(text.substr(pos, end - pos));
      if (!number) return;
      add(*number);
      pos = end;
    }
  }
  // Reads n doubles of eight bytes each; callers pass only bytes whose size they have checked to
  // be 8·n.
  void add_doubles(std::span<const std::uint8_t> bytes, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      double d = 0.0;
      std::memcpy(&d, bytes.data() + 8 * k, 8);
      add(d);
    }
  }
  void add_raw(const AcisValue& v) {
    const std::size_t size = v.bytes.size();
    // Each binary number kind counts only at its exact size; other sizes and tags add nothing, and
    // string tags count only when their text is valid UTF-8.
    if (v.tag == 5 && size == 4) {
      float f = 0.0f;
      std::memcpy(&f, v.bytes.data(), 4);
      add(f);
    } else if (v.tag == 6 && size == 8) {
      add_doubles(v.bytes, 1);
    } else if ((v.tag == 19 || v.tag == 20) && size == 24) {
      add_doubles(v.bytes, 3);
    } else if (v.tag == 22 && size == 16) {
      add_doubles(v.bytes, 2);
    } else if (const auto payload = sab_string_payload_offset(v.tag, v.bytes)) {
      const std::string_view text(reinterpret_cast<const char*>(payload->data()), payload->size());
      if (is_valid_utf8(text)) add_texts(text);
    }
  }
};

// Each old axis is scaled by the old scale and multiplied by the upper 3×3 of m, the translation
// goes through m plus its fourth column, and the scale is written as 1 because it now lies in the
// axes. With the identity axes, scale 2 and m the identity, the first axis becomes 2, 0, 0. The
// list has 1 + 9 + 3 + 1 + 3 = 17 values.
void compose_placement(AcisDocument& document, const Matrix4& m) {
  const std::array<double, 13> e = extract_transform_values(document.records);
  const double s = e[12];
  std::vector<AcisValue> placement;
  placement.reserve(17);
  placement.push_back(AcisValue::pointer(-1));
  for (int k = 0; k < 3; ++k) {
    const double ax = s * e[3 * k], ay = s * e[3 * k + 1], az = s * e[3 * k + 2];
    for (int r = 0; r < 3; ++r) {
      placement.push_back(AcisValue::double_value(((m.m[r][0] * ax) + m.m[r][1] * ay) + m.m[r][2] * az));
    }
  }
  for (int r = 0; r < 3; ++r) {
    placement.push_back(
        AcisValue::double_value(((m.m[r][0] * e[9] + m.m[r][1] * e[10]) + m.m[r][2] * e[11]) + m.m[r][3]));
  }
  placement.push_back(AcisValue::double_value(1.0));
  placement.push_back(AcisValue::integer_value(0));
  placement.push_back(AcisValue::integer_value(0));
  placement.push_back(AcisValue::integer_value(1));

  std::vector<AcisRecord>& records = document.records;
  // Only the first transform record is replaced, the same one extract_transform_values read;
  // indices and pointers stay as they are.
  for (AcisRecord& record : records) {
    if (record.type_name == "transform") {
      record.values = std::move(placement);
      return;
    }
  }
  // The terminator is taken out so that the new record goes before it and the terminator stays
  // last.
  std::optional<AcisRecord> terminator;
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it->type_name.starts_with("End-of")) {
      terminator = std::move(*it);
      records.erase(it);
      break;
    }
  }
  AcisRecord transform;
  transform.type_name = "transform";
  transform.values = std::move(placement);
  // The new record's index and the body's pointer both equal its position in the list, which is
  // what a pointer value means.
  transform.index = static_cast<std::uint32_t>(records.size());
  const auto position = static_cast<std::int32_t>(records.size());
  records.push_back(std::move(transform));
  for (AcisRecord& record : records) {
    // Only the first body is pointed at the new record, through its fourth field; a body with
    // fewer than four fields keeps them unchanged.
    if (record.type_name == "body") {
      if (record.values.size() >= 4) record.values[3] = AcisValue::pointer(position);
      break;
    }
  }
  if (terminator) records.push_back(std::move(*terminator));
  // The count includes the terminator when one was present.
  document.header.record_count = records.size();
}

// The model alone, placed and written back as SAT text.
void transform_model(AcisData& data, const Matrix4& m) {
  std::optional<AcisDocument> document = parse_acis_data(data);
  // An absent or unparsable model leaves the data untouched.
  if (!document) return;
  compose_placement(*document, m);
  // The end marker is cut off because sat_text never holds the terminator line; clearing the bytes
  // and the flags makes the SAT text the active form.
  data.sat_text = sat_text_before_end_marker(write_sat(*document));
  data.sab_data.clear();
  data.is_binary = false;
  data.format_version = 1;
}

}  // namespace

std::string_view acis_base_type(std::string_view type_name) {
  // The last '-' counts, so "tcoedge-coedge" gives "coedge".
  const std::size_t dash = type_name.rfind('-');
  return dash == std::string_view::npos ? type_name : type_name.substr(dash + 1);
}

std::optional<AcisDocument> parse_acis_data(const AcisData& data) {
  if (data.is_binary) {
    if (data.sab_data.empty()) return std::nullopt;
    auto parsed = parse_sab(data.sab_data);
    // The reader's error is dropped; any failure means no model.
    if (!parsed) return std::nullopt;
    return std::move(parsed->document);
  }
  if (data.sat_text.empty()) return std::nullopt;
  auto parsed = parse_sat(data.sat_text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::array<double, 13> extract_transform_values(const std::vector<AcisRecord>& records) {
  // Only the first transform record is read: the loop returns inside it even when the record is
  // short.
  for (const AcisRecord& record : records) {
    if (record.type_name != "transform") continue;
    NumberCollector collector;
    for (const AcisValue& v : record.values) {
      if (collector.full()) break;
      switch (v.kind) {
        case AcisValue::Kind::Double: collector.add(v.number); break;
        case AcisValue::Kind::Integer: collector.add(static_cast<double>(v.integer)); break;
        // A position adds three numbers at once.
        case AcisValue::Kind::Position:
          collector.add(v.position.x);
          collector.add(v.position.y);
          collector.add(v.position.z);
          break;
        case AcisValue::Kind::String: collector.add_texts(v.text); break;
        case AcisValue::Kind::Raw: collector.add_raw(v); break;
        // Pointers, booleans, keywords and the other kinds add nothing.
        default: break;
      }
    }
    // Fewer than 13 numbers give the whole identity, not a partial placement.
    return collector.full() ? collector.numbers : kIdentityPlacement;
  }
  return kIdentityPlacement;
}

void AcisData::apply_transform(const Matrix4& m) {
  transform_model(*this, m);
  // A second model is placed by the same matrix.
  if (second_model) transform_model(*second_model, m);
}

}  // namespace quillmar
