/*
 * Parses ACIS SAT text into an AcisDocument. parse_sat reads the first header line (version,
 * counts, history flag), then, unless the second line already holds a pointer, a line of counted
 * header texts and a tolerance line, and passes the rest to parse_records. parse_records drops
 * line breaks and RecordReader regroups the text split at '#' into one chunk per record, stopping
 * at an End-of-ACIS-data or End-of-ASM-data terminator. Each chunk goes through parse_sat_record
 * with a record counter shared across chunks; it reads an optional record number, the type, the
 * attribute and, above major version 6, a history number, then fields from tokenize_sat_fields.
 * Below major version 7 records get an extra null pointer from insert_null_pointer_field.
 */
#include "entities/acis/parser.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace quillmar {

namespace {

// A chunk that starts with or contains either terminator ends reading; nothing after it becomes a
// record.
constexpr std::string_view kAcisTerminator = "End-of-ACIS-data";
constexpr std::string_view kAsmTerminator = "End-of-ASM-data";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// White space inside records and between header texts.
bool is_record_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

// The first position at or after pos that is not record space, or text.size() when none is left.
std::size_t skip_record_space(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_record_space(text[pos])) ++pos;
  return pos;
}

std::size_t record_token_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !is_record_space(text[pos])) ++pos;
  return pos;
}

// Decimal digits as an unsigned 64-bit number; none when empty, not all digits or too large.
std::optional<std::uint64_t> parse_digits(std::string_view digits) {
  // The digit check rejects signs and empty text; a value above the 64-bit maximum makes
  // from_chars fail, giving none.
  if (digits.empty() || !all_digits(digits)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// An optional '+' and decimal digits.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  // Only one '+' is removed, so "++5" still fails the digit check.
  if (text.starts_with('+')) text.remove_prefix(1);
  return parse_digits(text);
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  const auto value = parse_unsigned(text);
  // Values above 4294967295 give none instead of wrapping.
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<std::int32_t> parse_i32(std::string_view text) {
  // Accepts a sign; anything outside the signed 32-bit range gives none.
  const auto value = parse_sat_integer(text);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

// The low 32 bits of a number, as the record's pointer and history fields keep it.
std::int32_t low_32_bits(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// A double whose text lies past the double range: an infinity or a zero of its sign, by the
// decimal exponent of its first significant digit.
double out_of_range_double(std::string_view mantissa, std::string_view exponent, bool negative) {
  // Example: mantissa "123.4" with exponent "400" has its first digit two places before the point,
  // magnitude 2, and 2 + 400 > 0 gives infinity; "0.005" with exponent "-400" has magnitude -3,
  // giving zero.
  std::int64_t exp = 0;
  bool exp_negative = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    exp_negative = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  // Clamping at one billion keeps exp * 10 inside 64 bits however long the exponent is.
  for (const char c : exponent) exp = std::min<std::int64_t>(exp * 10 + (c - '0'), 1'000'000'000);
  if (exp_negative) exp = -exp;
  // With no '.', the point counts as sitting after the last digit.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  std::int64_t magnitude = 0;
  if (first != std::string_view::npos) {
    // Digits before the point: their count minus one ("123" gives 2); first digit after it: minus
    // its distance from the point ("0.005" gives -3).
    magnitude = first < point ? static_cast<std::int64_t>(point - first) - 1 : -static_cast<std::int64_t>(first - point);
  }
  // A positive total exponent overflowed, any other underflowed, so the result is infinity or zero
  // carrying the sign.
  const double result = magnitude + exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -result : result;
}

// A matched keyword comes back spelled as in this list, whatever case the token used.
constexpr std::array<std::string_view, 7> kKeywords = {"in", "out", "single", "double", "forward", "unknown", "reversed"};

// Order decides the kind: "5" is tried as an integer before a double, "1.5", "inf" and "nan"
// become doubles, "F" and "T" count only as upper case single letters while "false" and "true"
// match in any case, and what is left is text.
AcisValue classify_token(std::string_view token) {
  if (const auto i = parse_sat_integer(token)) return AcisValue::integer_value(*i);
  if (const auto d = parse_sat_double(token)) return AcisValue::double_value(*d);
  if (token == "F" || equals_ascii_ignoring_case(token, "false")) return AcisValue::false_value();
  if (token == "T" || equals_ascii_ignoring_case(token, "true")) return AcisValue::true_value();
  for (const std::string_view keyword : kKeywords) {
    if (equals_ascii_ignoring_case(token, keyword)) return AcisValue::keyword(std::string(keyword));
  }
  return AcisValue::make_text(std::string(token));
}

// Whether a piece of the record text, after its leading white space, starts a record: an
// optional record number ("-12" and white space), a type-name token and a second token that is
// a pointer or a whole number.
bool looks_like_record_start(std::string_view s) {
  // Example: "-12 body $-1" passes; "-12body" fails, since the number needs space after it; "b "
  // fails for want of a second token.
  std::string_view rest = s;
  if (s.starts_with('-')) {
    std::size_t i = 1;
    while (i < s.size() && is_digit(s[i])) ++i;
    // Rejects a lone '-', a number with nothing after it, and digits not followed by a space.
    if (i == 1 || i == s.size() || unicode_space_at(s, i) == 0) return false;
    rest = trim_unicode_space_start(s.substr(i));
  }
  UnicodeSpaceTokens tokens(rest);
  const std::string_view type = tokens.next();
  // The type token must start with an ASCII letter and hold only letters, digits, '_' and '-'.
  if (type.empty() || !is_ascii_letter(type[0])) return false;
  const bool name_chars = std::all_of(type.begin(), type.end(), [](char c) {
    return is_ascii_letter(c) || is_digit(c) || c == '_' || c == '-';
  });
  if (!name_chars) return false;
  const std::string_view second = tokens.next();
  // The second token must begin with '$' or read as a whole number.
  return !second.empty() && (second[0] == '$' || parse_sat_integer(second).has_value());
}

bool starts_with_terminator(std::string_view text) {
  return text.starts_with(kAcisTerminator) || text.starts_with(kAsmTerminator);
}

// Reads the records of the text after the header lines. The text is split at every '#' and the
// pieces are regrouped into one chunk per record: a '#' inside a field (a counted string holding
// one) splits a record in two, and the piece after it, which does not look like the start of a
// record, is joined back. Each chunk is read as soon as it is complete.
class RecordReader {
 public:
  // The records vector is held by reference and must outlive the reader.
  RecordReader(std::uint32_t major, std::vector<AcisRecord>& records) : major_(major), records_(records) {}

  void read(std::string_view body) {
    std::size_t start = 0;
    while (!stopped_) {
      const std::size_t hash = body.find('#', start);
      const std::string_view piece =
          body.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start);
      const std::string_view s = trim_unicode_space_start(piece);
      // A piece opens a new chunk when it is empty after trimming, starts with "End-of-" or looks
      // like a record start; otherwise it is joined to the open chunk with its '#' restored.
      // Example: "-0 string @3 a#b " splits into "-0 string @3 a" and "b ", and "b " rejoins since
      // it has no second token.
      const bool starts_chunk = s.empty() || (s.size() >= 7 && s.starts_with("End-of-")) || looks_like_record_start(s);
      // Before the first piece no chunk is open, so the first piece always opens one.
      if (starts_chunk || !open_) {
        // The previous chunk is read before the next one starts, so records are appended in text
        // order.
        finish_chunk();
        chunk_.assign(piece);
        open_ = true;
      } else {
        chunk_.push_back('#');
        chunk_.append(piece);
      }
      // The last piece has no '#' after it.
      if (hash == std::string_view::npos) break;
      start = hash + 1;
    }
    // Reads the last open chunk; nothing happens if a terminator already stopped the reader.
    finish_chunk();
  }

 private:
  void finish_chunk() {
    // Once stopped, later chunks are dropped; stopped_ also ends the read loop.
    if (!open_ || stopped_) return;
    open_ = false;
    const std::string_view c = trim_unicode_space(chunk_);
    if (c.empty()) return;
    if (starts_with_terminator(c)) {
      stopped_ = true;
      return;
    }
    // A terminator inside a chunk: the text before the first "End-of-" is still read as a record,
    // and reading stops.
    if (c.find(kAcisTerminator) != std::string_view::npos || c.find(kAsmTerminator) != std::string_view::npos) {
      stopped_ = true;
      const std::string_view before = trim_unicode_space(c.substr(0, c.find("End-of-")));
      if (before.empty()) return;
      add(before);
      return;
    }
    add(c);
  }

  void add(std::string_view text) {
    // A chunk that fails to parse is dropped silently, though parse_sat_record may already have
    // advanced counter_.
    if (auto record = parse_sat_record(text, major_, counter_)) records_.push_back(std::move(*record));
  }

  std::uint32_t major_;
  std::vector<AcisRecord>& records_;
  // The index for the next unnumbered record; a numbered record resets it to its own number plus
  // one.
  std::uint32_t counter_ = 0;
  std::string chunk_;
  bool open_ = false;
  bool stopped_ = false;
};

// Each '\n' and '\r' is dropped without a replacement, so a record spread over several lines is
// read as one line.
void parse_records(std::string_view body, std::uint32_t major, std::vector<AcisRecord>& records) {
  std::string joined;
  joined.reserve(body.size());
  for (const char c : body) {
    if (c != '\n' && c != '\r') joined.push_back(c);
  }
  RecordReader(major, records).read(joined);
}

}  // namespace

// Accepts a sign and then only digits: "+7" gives 7, "-" and "1.0" give none, and values outside
// the signed 64-bit range give none.
std::optional<std::int64_t> parse_sat_integer(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty() || !all_digits(digits)) return std::nullopt;
  // Safe to index: non-empty digits imply non-empty text. The '+' goes because from_chars does not
  // accept it; a '-' stays for from_chars.
  if (text[0] == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The sign is handled here and from_chars sees only the unsigned body; "inf", "infinity" and "nan"
// match in any case. Accepted shapes include ".5", "5." and "1e+5"; ".", "1e" and "1x" give none.
std::optional<double> parse_sat_double(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (equals_ascii_ignoring_case(body, "inf") || equals_ascii_ignoring_case(body, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (equals_ascii_ignoring_case(body, "nan")) {
    return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
  }
  // Digits, an optional fraction (at least one digit in all), an optional exponent.
  std::size_t i = 0;
  std::size_t digit_count = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++digit_count;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++digit_count;
  }
  if (digit_count == 0) return std::nullopt;
  const std::size_t mantissa_end = i;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    const std::size_t exponent_digits = i;
    while (i < body.size() && is_digit(body[i])) ++i;
    if (i == exponent_digits) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // An overflowing or underflowing value becomes infinity or a signed zero; mantissa_end short of
  // the end means an exponent exists, and the +1 skips its 'e'.
  if (ec == std::errc::result_out_of_range) {
    const std::string_view exponent = mantissa_end < body.size() ? body.substr(mantissa_end + 1) : std::string_view{};
    return out_of_range_double(body.substr(0, mantissa_end), exponent, negative);
  }
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return negative ? -value : value;
}

// A line runs up to the next '\n', minus any trailing '\r', and the cursor moves past that '\n'.
// Text ending in '\n' yields no empty final line; an empty line in the middle yields "".
std::optional<std::string_view> next_sat_line(SatLineCursor& cursor) {
  if (cursor.position >= cursor.text.size()) return std::nullopt;
  const std::size_t feed = cursor.text.find('\n', cursor.position);
  const std::size_t end = feed == std::string_view::npos ? cursor.text.size() : feed;
  std::string_view line = cursor.text.substr(cursor.position, end - cursor.position);
  cursor.position = feed == std::string_view::npos ? cursor.text.size() : feed + 1;
  while (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

namespace {

// The count and bytes of a header text from `position`, which stands on the count's first digit.
std::optional<std::string> read_counted_bytes(std::string_view line, std::size_t& position) {
  const std::size_t start = position;
  while (position < line.size() && is_digit(line[position])) ++position;
  // No digit at the start: no text, position unchanged.
  if (position == start) return std::nullopt;
  const auto count = parse_digits(line.substr(start, position - start));
  if (!count) {
    position = start;
    return std::nullopt;
  }
  if (position < line.size() && line[position] == ' ') ++position;
  std::string_view text;
  // Example: "5 hello world" from the count gives "hello" and leaves position on " world"; too few
  // bytes left takes the rest of the line, trimmed.
  if (line.size() - position >= *count) {
    text = line.substr(position, static_cast<std::size_t>(*count));
    position += static_cast<std::size_t>(*count);
  } else {
    text = trim_unicode_space(line.substr(position));
    position = line.size();
  }
  // Text that is not valid UTF-8 gives none, though position already stands past its bytes.
  if (!is_valid_utf8(text)) return std::nullopt;
  return std::string(text);
}

std::size_t skip_blanks_and_tabs(std::string_view line, std::size_t position) {
  while (position < line.size() && is_blank_or_tab(line[position])) ++position;
  return position;
}

}  // namespace

std::optional<std::string> read_sat_counted_string(std::string_view line, std::size_t& position) {
  // A position past the end is clamped, so it reads nothing rather than indexing out of range.
  position = skip_blanks_and_tabs(line, std::min(position, line.size()));
  return read_counted_bytes(line, position);
}

std::optional<std::string> read_sat_at_counted_string(std::string_view line, std::size_t& position) {
  position = skip_blanks_and_tabs(line, std::min(position, line.size()));
  if (position >= line.size() || line[position] != '@') return std::nullopt;
  const std::size_t at = position;
  ++position;
  // Without a digit after '@', position returns to the '@' so a caller can read it another way.
  if (position >= line.size() || !is_digit(line[position])) {
    position = at;
    return std::nullopt;
  }
  return read_counted_bytes(line, position);
}

SatTolerances parse_sat_tolerance_line(std::string_view line) {
  UnicodeSpaceTokens tokens(line);
  SatTolerances t;
  // A missing or unreadable resabs or resnor becomes 1e-6; a missing unit scale stays absent.
  t.resabs = parse_sat_double(tokens.next()).value_or(1e-6);
  t.resnor = parse_sat_double(tokens.next()).value_or(1e-6);
  t.unit_scale = parse_sat_double(tokens.next());
  return t;
}

std::expected<AcisDocument, AcisError> parse_sat(std::string_view text) {
  text = trim_unicode_space(text);
  // Text that is empty after trimming is the only case reported as Empty.
  if (text.empty()) return std::unexpected(AcisError{AcisError::Kind::Empty, {}, 0});

  AcisDocument document;
  AcisHeader& header = document.header;
  SatLineCursor cursor{text};
  // The text is non-empty, so the first line exists and dereferencing is safe.
  UnicodeSpaceTokens line_1(*next_sat_line(cursor));
  const std::string_view version_token = line_1.next();
  const auto version = parse_u32(version_token);
  // The version token must be an unsigned 32-bit number, optionally with '+'.
  if (!version) {
    return std::unexpected(AcisError{AcisError::Kind::Header, "invalid version: " + std::string(version_token), 0});
  }
  header.version = AcisVersion::from_number(*version);
  (void)line_1.next();  // the file's record count: the records read are counted instead
  // A missing or unreadable body count or history flag counts as 0; any non-zero flag means
  // history is present.
  header.body_count = parse_unsigned(line_1.next()).value_or(0);
  header.has_history = parse_u32(line_1.next()).value_or(0) != 0;
  header.resnor = 1e-10;
  // A single-line text gives a header and no records, returning before record_count is set.
  if (cursor.position >= text.size()) return document;

  // A text whose second line already holds a pointer has no header lines 2 and 3.
  SatLineCursor peek = cursor;
  // The peek copy looks at the next line without consuming it; the line exists because text
  // remains.
  if (next_sat_line(peek)->find('$') == std::string_view::npos) {
    const std::string_view line_2 = *next_sat_line(cursor);
    const bool at_counted = trim_unicode_space_start(line_2).starts_with('@');
    // The first text decides the form: all three texts are read either with or without '@'.
    auto read = at_counted ? read_sat_at_counted_string : read_sat_counted_string;
    std::size_t position = 0;
    header.header_texts[0] = read(line_2, position).value_or("");
    header.header_texts[1] = read(line_2, position).value_or("");
    auto third = read(line_2, position);
    // When the third text cannot be read as counted, the rest of the line from where reading
    // stopped is taken, trimmed.
    header.header_texts[2] = third ? std::move(*third) : std::string(trim_unicode_space(line_2.substr(position)));

    const auto line_3 = next_sat_line(cursor);
    // Header texts with no tolerance line after them are an error.
    if (!line_3) return std::unexpected(AcisError{AcisError::Kind::MissingToleranceLine, "missing", 0});
    const SatTolerances tolerances = parse_sat_tolerance_line(*line_3);
    header.resabs = tolerances.resabs;
    header.resnor = tolerances.resnor;
    header.unit_scale = tolerances.unit_scale;
  }

  parse_records(text.substr(cursor.position), header.version.major, document.records);
  // The count of records actually read, not the file's own record count.
  header.record_count = document.records.size();
  return document;
}

std::expected<AcisRecord, AcisError> parse_sat_record(std::string_view text, std::uint32_t major,
                                                      std::uint32_t& counter) {
  AcisRecord record;
  std::size_t position = skip_record_space(text, 0);
  bool numbered = false;
  // Only records of major version above 6 carry "-N" numbers. Example: "-7 body" gets index 7 and
  // sets the counter to 8. A lone '-' passes the empty digit check and takes the counter's value.
  if (major > 6 && position < text.size() && text[position] == '-') {
    const std::size_t end = record_token_end(text, position);
    const std::string_view digits = text.substr(position + 1, end - position - 1);
    if (all_digits(digits)) {
      // The magnitude of any 32-bit value, -2147483648 included.
      const auto magnitude = parse_digits(digits);
      // Magnitudes up to 2147483648 are taken; a larger one falls back to the counter, so counter
      // never overflows here.
      record.index = magnitude && *magnitude <= 0x80000000u ? static_cast<std::uint32_t>(*magnitude) : counter;
      counter = record.index + 1;
      position = end;
      numbered = true;
    }
  }
  if (!numbered) record.index = counter++;

  position = skip_record_space(text, position);
  const std::size_t type_end = record_token_end(text, position);
  // A record with no type is an error, though its index has already advanced the counter.
  if (type_end == position) {
    return std::unexpected(AcisError{AcisError::Kind::Record, "missing entity type in: " + std::string(text), 0});
  }
  record.type_name = std::string(text.substr(position, type_end - position));

  // '@' counted strings are read as strings only above major version 6.
  SatFieldCursor fields{text, type_end, major > 6};
  // The first field is consumed whatever it is, but kept as the attribute (low 32 bits) only when
  // it is a pointer or an integer.
  if (const auto first = tokenize_sat_fields(fields); first && (first->is_pointer() || first->is(AcisValue::Kind::Integer))) {
    record.attribute = low_32_bits(first->integer);
  }
  // A history field is taken only as a bare integer; otherwise position stays put and the token is
  // read as an ordinary field.
  if (major > 6) {
    const std::size_t start = skip_record_space(text, fields.position);
    const std::size_t end = record_token_end(text, start);
    if (const auto history = parse_sat_integer(text.substr(start, end - start))) {
      record.history = low_32_bits(*history);
      fields.position = end;
    }
  }
  // Fields run until the '#' end marker or the end of the text.
  while (auto value = tokenize_sat_fields(fields)) {
    if (value->is(AcisValue::Kind::End)) break;
    record.values.push_back(std::move(*value));
  }
  if (major < 7) insert_null_pointer_field(record.type_name, record.values);
  // The whole chunk text is kept alongside the parsed fields.
  record.source_text = std::string(text);
  return record;
}

std::optional<AcisValue> tokenize_sat_fields(SatFieldCursor& cursor) {
  const std::string_view text = cursor.text;
  std::size_t& pos = cursor.position;
  pos = skip_record_space(text, pos);
  if (pos >= text.size()) return std::nullopt;
  const char first = text[pos];
  // Without counted strings, a token starting with '@' falls through to classify_token.
  if (first == '@' && cursor.counted_strings) {
    pos = skip_record_space(text, pos + 1);
    if (pos >= text.size()) return std::nullopt;
    const std::size_t count_end = record_token_end(text, pos);
    // An unreadable count counts as 0, giving an empty string.
    const std::uint64_t count = parse_digits(text.substr(pos, count_end - pos)).value_or(0);
    pos = skip_record_space(text, count_end);
    // Example: "@5 hello world" gives "hello" and leaves the cursor before " world".
    if (text.size() - pos >= count) {
      std::size_t end = pos + static_cast<std::size_t>(count);
      // A count that ends inside a character takes the whole character.
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      std::string value(text.substr(pos, end - pos));
      pos = end;
      return AcisValue::string(std::move(value));
    }
    // A count longer than what remains takes the rest of the text, trimmed, and ends the record.
    std::string value(trim_unicode_space(text.substr(pos)));
    pos = text.size();
    return AcisValue::string(std::move(value));
  }
  if (first == '#') {
    ++pos;
    return AcisValue::end();
  }
  if (first == '$') {
    pos = skip_record_space(text, pos + 1);
    if (pos >= text.size()) return std::nullopt;
    const std::size_t end = record_token_end(text, pos);
    // An unreadable pointer or one outside the signed 32-bit range becomes -1; a '$' with nothing
    // after it yields no value.
    const std::int32_t pointer = parse_i32(text.substr(pos, end - pos)).value_or(-1);
    pos = end;
    return AcisValue::pointer(pointer);
  }
  const std::size_t end = record_token_end(text, pos);
  const std::string_view token = text.substr(pos, end - pos);
  pos = end;
  return classify_token(token);
}

std::optional<std::size_t> null_pointer_position(std::string_view base_type) {
  static constexpr std::array<std::string_view, 13> kAtStart = {"body",  "wire",   "face",   "loop",    "edge",
                                                                "point", "curve",  "vertex", "coedge",  "pcurve",
                                                                "surface", "subshell", "transform"};
  // lump gets its null pointer at index 1, shell at 2, each listed type at 0, any other type none.
  if (base_type == "lump") return 1;
  if (base_type == "shell") return 2;
  if (std::find(kAtStart.begin(), kAtStart.end(), base_type) != kAtStart.end()) return 0;
  return std::nullopt;
}

void insert_null_pointer_field(std::string_view type_name, std::vector<AcisValue>& values) {
  const std::string_view base = acis_base_type(type_name);
  const auto position = null_pointer_position(base);
  if (!position) return;
  const std::size_t count_before = values.size();
  // The position is clamped to the field count, so a record with fewer fields gets the pointer at
  // its end.
  values.insert(values.begin() + static_cast<std::ptrdiff_t>(std::min(*position, count_before)), AcisValue::pointer(-1));
  // Edges: count_before >= 2 guarantees index 2 exists. Example: [$a, $b, $c] becomes [$-1, $a,
  // $b, $c], then [$-1, $a, 0.0, $b, $c], then [$-1, $a, 0.0, $b, 0.0, $c].
  if (base == "edge" && count_before >= 2 && values[1].is_pointer() && values[2].is_pointer()) {
    values.insert(values.begin() + 2, AcisValue::double_value(0.0));
    if (values.size() >= 5) values.insert(values.begin() + 4, AcisValue::double_value(0.0));
  }
}

}  // namespace quillmar
