/*
 * Reads the binary SAB form into an `AcisDocument`. The input is a signature, four little-endian
 * 32-bit header numbers, three tagged header strings, two or three tagged doubles, then records
 * until a terminator record. Each record is a run of tag-14 name parts and a tag-13 name joined by
 * '-', an optional attribute pointer and history number, then fields up to a tag 17. Fields that
 * are neither booleans nor pointers are kept as raw bytes with their tag. Once every record is
 * read, files numbered below 700 get the pointer fields the text reader also inserts, and booleans
 * in some record types become keywords. Unlike the text reader, any truncation or unexpected tag
 * fails the whole parse.
 */
#include "entities/acis/sab.hpp"

#include <cstring>
#include <utility>

#include "entities/acis/parser.hpp"
#include "util/utf8.hpp"

namespace quillmar {

namespace {

constexpr std::string_view kAcisSignature = "ACIS BinaryFile";
constexpr std::string_view kAsmSignature = "ASM BinaryFile";

// Tag bytes that the reader handles by name; every other tag from 2 to 23 is sized by
// `string_length_width` or `fixed_payload`.
constexpr std::uint8_t kTagDouble = 6;
constexpr std::uint8_t kTagFalse = 10;
constexpr std::uint8_t kTagTrue = 11;
constexpr std::uint8_t kTagPointer = 12;
constexpr std::uint8_t kTagTypeName = 13;
constexpr std::uint8_t kTagSubType = 14;
constexpr std::uint8_t kTagRecordEnd = 17;
constexpr std::uint8_t kTagHistory = 4;

// A record with either name ends the record list in `parse_sab` and is not stored.
bool is_terminator(std::string_view name) { return name == "End-of-ASM-data" || name == "End-of-ACIS-data"; }

// Views the bytes as characters without copying, so the view is only valid while `bytes` is.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether `count` more bytes lie at `position`: compared by subtraction, so a length read from
// the data never wraps.
bool fits(std::span<const std::uint8_t> bytes, std::size_t position, std::uint64_t count) {
  // The first test keeps the subtraction from underflowing when `position` is already past the
  // end, for example position 16 on 15 bytes.
  return position <= bytes.size() && count <= bytes.size() - position;
}

// Byte k is shifted by 8k, so {0x01, 0x02} at width 2 gives 0x0201 = 513. There is no bounds
// check: callers test `fits` first.
std::uint64_t read_le(std::span<const std::uint8_t> bytes, std::size_t position, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < width; ++k) value |= std::uint64_t{bytes[position + k]} << (8 * k);
  return value;
}

// The width of the length in front of a string tag's text; 0 for the other tags.
std::size_t string_length_width(std::uint8_t tag) {
  switch (tag) {
    case 7:
    case 13:
    case 14: return 1;
    case 8: return 2;
    case 9:
    case 18: return 4;
    default: return 0;
  }
}

// The payload size of a fixed-size field tag.
std::optional<std::size_t> fixed_payload(std::uint8_t tag) {
  switch (tag) {
    case 2: return 1;
    case 3: return 2;
    case 4:
    case 5:
    case 21: return 4;
    case 6:
    case 23: return 8;
    case 15:
    case 16: return 0;
    case 19:
    case 20: return 24;
    case 22: return 16;
    default: return std::nullopt;
  }
}

// A name part (tags 13 and 14): a length byte and that many bytes of UTF-8, from `position`
// (the tag's byte).
std::expected<std::string, SabError> read_name_part(std::span<const std::uint8_t> bytes, std::size_t& position) {
  // `p` skips the tag byte. `position` is moved only on success, so a failure leaves the caller at
  // the tag.
  std::size_t p = position + 1;
  if (!fits(bytes, p, 1)) return std::unexpected(SabError::truncated());
  const std::size_t length = bytes[p++];
  if (!fits(bytes, p, length)) return std::unexpected(SabError::truncated());
  const std::string_view text = as_text(bytes.subspan(p, length));
  if (!is_valid_utf8(text)) return std::unexpected(SabError::invalid_text());
  position = p + length;
  return std::string(text);
}

// One field from its tag at `position`.
std::expected<AcisValue, SabError> read_field(std::span<const std::uint8_t> bytes, std::size_t& position) {
  // Callers call this only while `position` is inside `bytes`, so the tag read needs no check.
  const std::uint8_t tag = bytes[position];
  const std::size_t at = position;
  if (tag < 2 || tag > 23) return std::unexpected(SabError::unexpected_tag(tag, at));
  ++position;
  if (tag == kTagFalse) return AcisValue::false_value();
  if (tag == kTagTrue) return AcisValue::true_value();
  if (tag == kTagPointer) {
    auto value = read_sab_record_u32(bytes, position);
    if (!value) return std::unexpected(value.error());
    // The 32 bits are taken as signed, so 0xFFFFFFFF becomes -1, the null pointer.
    return AcisValue::pointer(static_cast<std::int32_t>(*value));
  }
  if (const std::size_t width = string_length_width(tag)) {
    return read_sab_length_prefixed_bytes(bytes, position, tag, width);
  }
  // Tags 7, 8, 9, 13, 14 and 18 returned above, 10 to 12 earlier, and 17 is taken by
  // `read_sab_records` before it calls here, so every tag left has a fixed size.
  const std::size_t size = *fixed_payload(tag);
  if (!fits(bytes, position, size)) return std::unexpected(SabError::truncated());
  // The raw value holds only the payload; the tag byte is stored separately as its kind.
  AcisValue value = AcisValue::raw(tag, {bytes.begin() + position, bytes.begin() + position + size});
  position += size;
  return value;
}

}  // namespace

// On a short input the position is not moved.
std::expected<std::uint32_t, SabError> read_sab_u32(std::span<const std::uint8_t> bytes, std::size_t& position) {
  if (!fits(bytes, position, 4)) return std::unexpected(SabError::truncated());
  const auto value = static_cast<std::uint32_t>(read_le(bytes, position, 4));
  position += 4;
  return value;
}

// Reads the pointer, attribute and history numbers, all plain 4-byte little-endian words.
std::expected<std::uint32_t, SabError> read_sab_record_u32(std::span<const std::uint8_t> bytes, std::size_t& position) {
  return read_sab_u32(bytes, position);
}

// The stored bytes include the length prefix. For tag 7 with bytes 03 'a' 'b' 'c', all 4 bytes are
// kept and the position moves by 4.
std::expected<AcisValue, SabError> read_sab_length_prefixed_bytes(std::span<const std::uint8_t> bytes,
                                                                  std::size_t& position, std::uint8_t tag,
                                                                  std::size_t width) {
  if (!fits(bytes, position, width)) return std::unexpected(SabError::truncated());
  const std::uint64_t length = read_le(bytes, position, width);
  if (!fits(bytes, position + width, length)) return std::unexpected(SabError::truncated());
  const std::size_t end = position + width + static_cast<std::size_t>(length);
  AcisValue value = AcisValue::raw(tag, {bytes.begin() + position, bytes.begin() + end});
  position = end;
  return value;
}

// Header texts accept tags 7, 8, 9 and 18 only; 13 and 14 are refused because they are name parts
// here. On any failure the caller's position stays at the tag.
std::expected<std::string, SabError> read_sab_tagged_string(std::span<const std::uint8_t> bytes, std::size_t& position) {
  if (position >= bytes.size()) return std::unexpected(SabError::unexpected_tag(0, position));
  const std::uint8_t tag = bytes[position];
  const std::size_t width = tag == 13 || tag == 14 ? 0 : string_length_width(tag);
  if (width == 0) return std::unexpected(SabError::unexpected_tag(tag, position));
  std::size_t p = position + 1;
  auto value = read_sab_length_prefixed_bytes(bytes, p, tag, width);
  if (!value) return std::unexpected(value.error());
  // Skips the length prefix that `read_sab_length_prefixed_bytes` keeps in the value.
  const std::string_view text = as_text(std::span(value->bytes).subspan(width));
  if (!is_valid_utf8(text)) return std::unexpected(SabError::invalid_text());
  position = p;
  return std::string(text);
}

std::expected<double, SabError> read_sab_tagged_double(std::span<const std::uint8_t> bytes, std::size_t& position) {
  // A missing byte is reported as tag 0 at the end position.
  const std::uint8_t tag = position < bytes.size() ? bytes[position] : 0;
  if (tag != kTagDouble) return std::unexpected(SabError::unexpected_tag(tag, position));
  if (!fits(bytes, position + 1, 8)) return std::unexpected(SabError::truncated());
  double value = 0.0;
  std::memcpy(&value, bytes.data() + position + 1, 8);  // little-endian hosts only, as everywhere here
  position += 9;
  return value;
}

// Builds one record from its name tags on. Sub-type parts are each followed by '-', so 14 "cone"
// then 13 "surface" gives "cone-surface". `position` is written only when a record is returned.
std::expected<AcisRecord, SabError> read_sab_records(std::span<const std::uint8_t> bytes, std::size_t& position,
                                                     std::uint32_t index) {
  AcisRecord record;
  record.index = index;
  std::size_t p = position;
  std::string name;
  while (p < bytes.size() && bytes[p] == kTagSubType) {
    auto part = read_name_part(bytes, p);
    if (!part) return std::unexpected(part.error());
    name += *part;
    name.push_back('-');
    // The data must not end right after a sub-type part; a tag-13 name has to follow.
    if (p >= bytes.size()) return std::unexpected(SabError::unexpected_tag(0, p));
  }
  if (p >= bytes.size() || bytes[p] != kTagTypeName) {
    return std::unexpected(SabError::unexpected_tag(p < bytes.size() ? bytes[p] : 0, p));
  }
  auto type = read_name_part(bytes, p);
  if (!type) return std::unexpected(type.error());
  name += *type;
  record.type_name = std::move(name);
  // The prefix is the text before the first dash, "cone" for "cone-surface"; names without a dash
  // leave it untouched.
  if (const std::size_t dash = record.type_name.find('-'); dash != std::string::npos) {
    record.type_prefix = record.type_name.substr(0, dash);
  }
  // A terminator returns with the position just past its name, before any attribute or fields are
  // read.
  if (is_terminator(record.type_name)) {
    position = p;
    return record;
  }

  // An attribute is read only when a pointer tag follows the name directly; otherwise the field
  // keeps its default.
  if (p < bytes.size() && bytes[p] == kTagPointer) {
    ++p;
    auto attribute = read_sab_record_u32(bytes, p);
    if (!attribute) return std::unexpected(attribute.error());
    record.attribute = static_cast<std::int32_t>(*attribute);
  }
  // Tag 4 is also a 4-byte field tag; only here, right after the name or attribute, is it read as
  // the history number.
  if (p < bytes.size() && bytes[p] == kTagHistory) {
    ++p;
    auto history = read_sab_record_u32(bytes, p);
    if (!history) return std::unexpected(history.error());
    record.history = static_cast<std::int32_t>(*history);
  }
  // If the data ends before a tag 17, the record is still returned with the values read so far.
  while (p < bytes.size()) {
    if (bytes[p] == kTagRecordEnd) {
      ++p;
      break;
    }
    auto value = read_field(bytes, p);
    if (!value) return std::unexpected(value.error());
    record.values.push_back(std::move(*value));
  }
  position = p;
  return record;
}

std::expected<SabParse, SabError> parse_sab(std::span<const std::uint8_t> bytes) {
  // A 14-byte "ASM BinaryFile" passes this check. Position 15 then lies past the end, and the
  // first `read_sab_u32` fails as truncated.
  if (bytes.size() < 14) return std::unexpected(SabError::not_sab());
  const std::string_view head = as_text(bytes.first(std::min<std::size_t>(bytes.size(), 15)));
  if (!head.starts_with(kAcisSignature) && !head.starts_with(kAsmSignature)) {
    return std::unexpected(SabError::not_sab());
  }
  // After "ASM BinaryFile" one byte is skipped unseen.
  std::size_t position = 15;
  SabParse result;
  AcisHeader& header = result.document.header;
  // In order: version number, record count, body count, history flag.
  std::uint32_t numbers[4] = {};
  for (std::uint32_t& n : numbers) {
    auto value = read_sab_u32(bytes, position);
    if (!value) return std::unexpected(value.error());
    n = *value;
  }
  header.version = AcisVersion::from_number(numbers[0]);
  header.record_count = numbers[1];
  header.body_count = numbers[2];
  header.has_history = numbers[3] != 0;
  for (std::string& text : header.header_texts) {
    auto value = read_sab_tagged_string(bytes, position);
    if (!value) return std::unexpected(value.error());
    text = std::move(*value);
  }
  auto resabs = read_sab_tagged_double(bytes, position);
  if (!resabs) return std::unexpected(resabs.error());
  auto resnor = read_sab_tagged_double(bytes, position);
  if (!resnor) return std::unexpected(resnor.error());
  header.resabs = *resabs;
  header.resnor = *resnor;
  // The unit scale is present only when a double tag follows the two tolerances.
  if (position < bytes.size() && bytes[position] == kTagDouble) {
    auto scale = read_sab_tagged_double(bytes, position);
    if (!scale) return std::unexpected(scale.error());
    header.unit_scale = *scale;
  }

  std::vector<AcisRecord>& records = result.document.records;
  // Stays the whole input when no terminator is found. Otherwise it is set to the byte just past
  // the terminator's name.
  result.consumed = bytes.size();
  // Counts only stored records from 0, so the terminator takes no number.
  std::uint32_t index = 0;
  while (position < bytes.size()) {
    const std::uint8_t tag = bytes[position];
    // Every record must start with a name tag; anything else ends the parse with an error.
    if (tag != kTagTypeName && tag != kTagSubType) return std::unexpected(SabError::unexpected_tag(tag, position));
    auto record = read_sab_records(bytes, position, index);
    if (!record) return std::unexpected(record.error());
    if (is_terminator(record->type_name)) {
      result.consumed = position;
      break;
    }
    records.push_back(std::move(*record));
    ++index;
  }
  // Runs after all records are read. Below 700, pointers are inserted, as in the text reader's
  // versions below 7; booleans are converted for every version.
  for (AcisRecord& record : records) {
    if (numbers[0] < 700) insert_null_pointer_field(record.type_name, record.values);
    sab_booleans_to_keywords(record.type_name, record.values);
  }
  return result;
}

// Takes the raw bytes of a string-tag value, which still hold the length prefix, and returns the
// text after it. Returns none for non-string tags or bytes shorter than the prefix.
std::optional<std::span<const std::uint8_t>> sab_string_payload_offset(std::uint8_t tag,
                                                                       std::span<const std::uint8_t> bytes) {
  const std::size_t width = string_length_width(tag);
  if (width == 0 || bytes.size() < width) return std::nullopt;
  return bytes.subspan(width);
}

namespace {

// The keyword pair a boolean becomes: its word for true and for false.
struct KeywordPair {
  const char* if_true;
  const char* if_false;
};

constexpr KeywordPair kSense = {"forward", "reversed"};
constexpr KeywordPair kSides = {"single", "double"};
constexpr KeywordPair kSurfaceSense = {"forward_v", "reverse_v"};
constexpr KeywordPair kFlag = {"I", "F"};

// True gives the first word; any other value gives the second. Callers pass only booleans.
void to_keyword(AcisValue& value, KeywordPair words) {
  value = AcisValue::keyword(value.is(AcisValue::Kind::True) ? words.if_true : words.if_false);
}

}  // namespace

// Coedges and edges change only their first boolean. Faces change only their last two values,
// sense then sides, each only if boolean. Other types are matched on the full name, with the exact
// names tested before the suffixes that would also match them.
void sab_booleans_to_keywords(std::string_view type_name, std::vector<AcisValue>& values) {
  const std::string_view base = acis_base_type(type_name);
  if (base == "coedge" || base == "edge") {
    for (AcisValue& value : values) {
      if (value.is_boolean()) {
        to_keyword(value, kSense);
        break;
      }
    }
    return;
  }
  if (base == "face") {
    if (values.size() < 2) return;
    AcisValue& sense = values[values.size() - 2];
    AcisValue& sides = values.back();
    if (sense.is_boolean()) to_keyword(sense, kSense);
    if (sides.is_boolean()) to_keyword(sides, kSides);
    return;
  }
  // The n-th boolean (from 0) -> its words.
  KeywordPair (*rule)(std::size_t) = nullptr;
  if (type_name == "cone-surface") {
    // For a cone-surface the booleans numbered 0 and 1 become "I"/"F" and number 2 becomes
    // "forward"/"reversed".
    rule = [](std::size_t n) { return n == 2 ? kSense : kFlag; };
  } else if (type_name.ends_with("-surface")) {
    rule = [](std::size_t n) { return n == 0 ? kSurfaceSense : kFlag; };
  } else if (type_name == "ellipse-curve" || type_name == "straight-curve") {
    rule = [](std::size_t) { return kFlag; };
  } else if (type_name.ends_with("-curve")) {
    rule = [](std::size_t n) { return n == 0 ? kSense : kFlag; };
  } else {
    return;
  }
  // `n` counts booleans only, so other fields between them do not shift the rule.
  std::size_t n = 0;
  for (AcisValue& value : values) {
    if (value.is_boolean()) to_keyword(value, rule(n++));
  }
}

}  // namespace quillmar
