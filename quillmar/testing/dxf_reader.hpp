#pragma once
// A small reader of DXF text for tests: the same drawing as a DWG fixture, written as group
// code / value line pairs, gives independent expected values.
//
//   auto dxf = DxfDocument::read_file(path);          // none when the text is not DXF
//   dxf->header_variable("$HANDSEED")->hex(5);         // header variables by name
//   dxf->table("LAYER")->entry("0")->handle();         // table entries by name
//   for (const DxfRecord& e : dxf->entities()) ...     // records of a section, in order
//
// Records (entities, objects, table entries, classes, blocks) keep every pair that follows
// their group 0 in file order; nothing is interpreted beyond sections, tables and handles.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/vector.hpp"

namespace testing_support {

// One group code and its value line (without the line end).
struct DxfPair {
  int code = 0;
  std::string value;

  // The value without surrounding blanks.
  std::string_view trimmed() const;
  // The value as a decimal number, a decimal integer or a hexadecimal handle; none when it
  // does not parse whole.
  std::optional<double> real() const;
  std::optional<std::int64_t> integer() const;
  std::optional<std::uint64_t> hex() const;
};

// A run of pairs: the values of one header variable or the body of one record.
struct DxfGroup {
  std::vector<DxfPair> pairs;

  // The `nth` pair (from 0) with the code, or null.
  const DxfPair* find(int code, std::size_t nth = 0) const;
  std::vector<const DxfPair*> find_all(int code) const;
  // The first pair with the code, converted; none when absent or unparsable.
  std::optional<std::string> text(int code) const;
  std::optional<double> real(int code) const;
  std::optional<std::int64_t> integer(int code) const;
  std::optional<std::uint64_t> hex(int code) const;
  // The point of codes x, x + 10, x + 20 (z 0 when absent); none without x or y.
  std::optional<quillmar::Vector3D> point(int x_code = 10) const;
  std::optional<quillmar::Vector2D> point2(int x_code = 10) const;
};

// What a group 0 starts: an entity, an object, a table entry, a class, a block delimiter...
struct DxfRecord : DxfGroup {
  std::string type;  // the group 0 value: "LINE", "LAYER", "CLASS", "TABLE", "BLOCK"

  // The record's own handle: group 105 in DIMSTYLE entries, group 5 elsewhere.
  std::optional<std::uint64_t> handle() const;
  // Group 2, the name of table entries, blocks and tables.
  std::optional<std::string> name() const { return text(2); }
};

// One table of the TABLES section.
struct DxfTable {
  std::string name;  // "LAYER", "LTYPE", "DIMSTYLE", ...
  DxfRecord record;  // the TABLE record: its handle is the table's control object
  std::vector<DxfRecord> entries;

  // The entry whose name equals `name` without regard to ASCII case, or null.
  const DxfRecord* entry(std::string_view name) const;
};

// A section: its name and the records between SECTION and ENDSEC (HEADER has none).
struct DxfSection {
  std::string name;
  std::vector<DxfPair> pairs;  // every pair after the name
  std::vector<DxfRecord> records;
};

class DxfDocument {
 public:
  // Parses DXF text (line ends LF or CR LF); none when a code line is not an integer, a code
  // has no value line, or a section is left open.
  static std::optional<DxfDocument> parse(std::string_view text);
  static std::optional<DxfDocument> read_file(const std::filesystem::path& path);

  const std::vector<DxfSection>& sections() const { return sections_; }
  const DxfSection* section(std::string_view name) const;

  // HEADER variables in file order, names with their "$".
  const std::vector<std::pair<std::string, DxfGroup>>& header_variables() const { return header_; }
  const DxfGroup* header_variable(std::string_view name) const;

  // The CLASS records, the tables, and the records of BLOCKS, ENTITIES and OBJECTS, in order
  // (empty when the section is absent).
  const std::vector<DxfRecord>& classes() const;
  const std::vector<DxfTable>& tables() const { return tables_; }
  const DxfTable* table(std::string_view name) const;
  const std::vector<DxfRecord>& blocks() const;
  const std::vector<DxfRecord>& entities() const;
  const std::vector<DxfRecord>& objects() const;

  // Every record that has a handle, in every section, in file order (tables, their entries,
  // block delimiters, entities, objects).
  std::vector<const DxfRecord*> records_with_handles() const;

 private:
  const std::vector<DxfRecord>& records_of(std::string_view section) const;

  std::vector<DxfSection> sections_;
  std::vector<std::pair<std::string, DxfGroup>> header_;
  std::vector<DxfTable> tables_;
};

// ASCII case-insensitive equality, as DXF names compare.
bool dxf_names_equal(std::string_view a, std::string_view b);

}  // namespace testing_support
