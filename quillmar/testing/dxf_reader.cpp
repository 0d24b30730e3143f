/*
 * Parses DXF text into code/value pairs, sections, records, header variables and tables for tests
 * to compare against. `DxfDocument::parse` reads pairs line by line, cuts them into sections at
 * SECTION/ENDSEC, splits each section into records at every group 0, then groups HEADER pairs into
 * variables at each group 9 and TABLES records into tables at each TABLE record. Header-variable,
 * table and table-entry lookups ignore ASCII case; section lookup does not. Values stay as text
 * and are parsed only when asked, giving none unless the whole value parses.
 */
#include "dxf_reader.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

// Strips spaces, tabs, CR and LF from both ends; other whitespace stays.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> parse_number(std::string_view s, int base = 10) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T value{};
  std::from_chars_result r;
  // `from_chars` takes no base for floating types, so `base` applies only to integers.
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(s.data(), s.data() + s.size(), value);
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), value, base);
  }
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// A static empty vector lets `records_of` return a reference for a missing section.
const std::vector<DxfRecord>& no_records() {
  static const std::vector<DxfRecord> empty;
  return empty;
}

// Splits the pairs of a section into records at each group 0.
std::vector<DxfRecord> split_records(const std::vector<DxfPair>& pairs) {
  std::vector<DxfRecord> records;
  for (const DxfPair& p : pairs) {
    if (p.code == 0) {
      records.emplace_back();
      // Pairs before the first group 0 belong to no record and are dropped.
      records.back().type = std::string(trim(p.value));
    } else if (!records.empty()) {
      records.back().pairs.push_back(p);
    }
  }
  return records;
}

}  // namespace

bool dxf_names_equal(std::string_view a, std::string_view b) {
  // Only ASCII letters are folded and the sizes must match, so "layer" equals "LAYER" but not
  // "LAYER ".
  const auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

std::string_view DxfPair::trimmed() const { return trim(value); }
std::optional<double> DxfPair::real() const { return parse_number<double>(value); }
std::optional<std::int64_t> DxfPair::integer() const { return parse_number<std::int64_t>(value); }
std::optional<std::uint64_t> DxfPair::hex() const { return parse_number<std::uint64_t>(value, 16); }

const DxfPair* DxfGroup::find(int code, std::size_t nth) const {
  for (const DxfPair& p : pairs) {
    // `nth` counts down only on matching pairs, so nth 0 gives the first pair with the code and
    // nth 1 the second.
    if (p.code == code && nth-- == 0) return &p;
  }
  return nullptr;
}

std::vector<const DxfPair*> DxfGroup::find_all(int code) const {
  std::vector<const DxfPair*> out;
  for (const DxfPair& p : pairs) {
    if (p.code == code) out.push_back(&p);
  }
  return out;
}

std::optional<std::string> DxfGroup::text(int code) const {
  if (const DxfPair* p = find(code)) return p->value;
  return std::nullopt;
}

std::optional<double> DxfGroup::real(int code) const {
  const DxfPair* p = find(code);
  // None when the code is absent or its value does not parse.
  return p ? p->real() : std::nullopt;
}

std::optional<std::int64_t> DxfGroup::integer(int code) const {
  const DxfPair* p = find(code);
  return p ? p->integer() : std::nullopt;
}

std::optional<std::uint64_t> DxfGroup::hex(int code) const {
  const DxfPair* p = find(code);
  return p ? p->hex() : std::nullopt;
}

std::optional<quillmar::Vector3D> DxfGroup::point(int x_code) const {
  const auto x = real(x_code);
  // Y uses the X code plus 10 and Z plus 20, e.g. 10/20/30; a missing Z gives 0, a missing X or Y
  // gives none.
  const auto y = real(x_code + 10);
  if (!x || !y) return std::nullopt;
  return quillmar::Vector3D{*x, *y, real(x_code + 20).value_or(0.0)};
}

std::optional<quillmar::Vector2D> DxfGroup::point2(int x_code) const {
  const auto x = real(x_code);
  const auto y = real(x_code + 10);
  if (!x || !y) return std::nullopt;
  return quillmar::Vector2D{*x, *y};
}

// DIMSTYLE records carry their handle in group 105, all others in group 5, read as hex.
std::optional<std::uint64_t> DxfRecord::handle() const { return hex(type == "DIMSTYLE" ? 105 : 5); }

const DxfRecord* DxfTable::entry(std::string_view wanted) const {
  for (const DxfRecord& e : entries) {
    // Compares the group 2 name without regard to case; the first match wins.
    if (const DxfPair* n = e.find(2); n != nullptr && dxf_names_equal(n->value, wanted)) return &e;
  }
  return nullptr;
}

std::optional<DxfDocument> DxfDocument::parse(std::string_view text) {
  // Group code / value pairs, one line each.
  std::vector<DxfPair> pairs;
  std::size_t at = 0;
  // Yields each line without its newline and one trailing CR; a last line with no newline counts
  // too, and `at` then passes the end so the next call stops.
  auto next_line = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    return true;
  };
  std::string_view code_line;
  std::string_view value_line;
  while (next_line(code_line)) {
    // An empty code line at the very end ends the parse instead of failing it.
    if (trim(code_line).empty() && at >= text.size()) break;  // a final empty line
    const auto code = parse_number<int>(code_line);
    // A code that is not an integer, or a code with no value line after it, fails the whole text.
    if (!code || !next_line(value_line)) return std::nullopt;
    pairs.push_back({*code, std::string(value_line)});
    // Nothing after 0/EOF is read.
    if (*code == 0 && trim(value_line) == "EOF") break;
  }

  DxfDocument doc;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Pairs outside SECTION...ENDSEC are skipped.
    if (pairs[i].code != 0 || pairs[i].trimmed() != "SECTION") continue;
    DxfSection section;
    // The name comes from a group 2 right after SECTION; without one it stays empty.
    if (i + 1 < pairs.size() && pairs[i + 1].code == 2) section.name = std::string(pairs[++i].trimmed());
    bool closed = false;
    for (++i; i < pairs.size(); ++i) {
      if (pairs[i].code == 0 && pairs[i].trimmed() == "ENDSEC") {
        closed = true;
        break;
      }
      section.pairs.push_back(pairs[i]);
    }
    // A section with no ENDSEC fails the whole parse.
    if (!closed) return std::nullopt;
    section.records = split_records(section.pairs);
    doc.sections_.push_back(std::move(section));
  }

  if (const DxfSection* header = doc.section("HEADER")) {
    for (const DxfPair& p : header->pairs) {
      if (p.code == 9) {
        // Each group 9 starts a variable named by its trimmed value; the pairs up to the next
        // group 9 are its values.
        doc.header_.emplace_back(std::string(p.trimmed()), DxfGroup{});
      } else if (!doc.header_.empty()) {
        doc.header_.back().second.pairs.push_back(p);
      }
    }
  }
  for (const DxfRecord& r : doc.records_of("TABLES")) {
    if (r.type == "TABLE") {
      // Each TABLE record opens a table named by its group 2; later records other than ENDTAB go
      // to the latest table, and records before any TABLE are dropped.
      doc.tables_.push_back({std::string(trim(r.text(2).value_or(""))), r, {}});
    } else if (r.type != "ENDTAB" && !doc.tables_.empty()) {
      doc.tables_.back().entries.push_back(r);
    }
  }
  return doc;
}

std::optional<DxfDocument> DxfDocument::read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in binary so CR bytes reach `parse`, which strips them itself.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parse(text);
}

const DxfSection* DxfDocument::section(std::string_view name) const {
  for (const DxfSection& s : sections_) {
    // Exact, case-sensitive match; the first section of that name wins.
    if (s.name == name) return &s;
  }
  return nullptr;
}

const DxfGroup* DxfDocument::header_variable(std::string_view name) const {
  for (const auto& [n, group] : header_) {
    if (dxf_names_equal(n, name)) return &group;
  }
  return nullptr;
}

const std::vector<DxfRecord>& DxfDocument::records_of(std::string_view name) const {
  const DxfSection* s = section(name);
  return s ? s->records : no_records();
}

const std::vector<DxfRecord>& DxfDocument::classes() const { return records_of("CLASSES"); }
const std::vector<DxfRecord>& DxfDocument::blocks() const { return records_of("BLOCKS"); }
const std::vector<DxfRecord>& DxfDocument::entities() const { return records_of("ENTITIES"); }
const std::vector<DxfRecord>& DxfDocument::objects() const { return records_of("OBJECTS"); }

const DxfTable* DxfDocument::table(std::string_view name) const {
  for (const DxfTable& t : tables_) {
    if (dxf_names_equal(t.name, name)) return &t;
  }
  return nullptr;
}

std::vector<const DxfRecord*> DxfDocument::records_with_handles() const {
  std::vector<const DxfRecord*> out;
  for (const DxfSection& s : sections_) {
    for (const DxfRecord& r : s.records) {
      // Records whose handle group is missing or not hex are left out.
      if (r.handle()) out.push_back(&r);
    }
  }
  return out;
}

}  // namespace testing_support
