#pragma once
// Test-only: a DWG fixture read strictly by `DwgReader::read`, and a fingerprint of the result
// for comparing two reads.

#include <filesystem>
#include <optional>
#include <string>

#include "document/document.hpp"
#include "document/read_summary.hpp"

namespace testing_support {

struct BuiltDrawing {
  quillmar::Document document;
  quillmar::ReadSummary summary;
};

// None when the file cannot be read.
std::optional<BuiltDrawing> build_drawing(const std::filesystem::path& dwg);

// Every entity (kind, handle, owner, layer, linetype, colour, box, decoded extended data,
// attributes and vertices of the joined kinds, a dimension's block, a leader's vertex count),
// every object (handle, type name, main values of the decoded kinds), every block record's
// handles and entity list, the styles' annotative flags, every table entry and class record in
// order with what a look-up by its name finds, and the header values the repairs set, as text:
// two reads of the same file give the same text exactly when they hold the same drawing.
std::string fingerprint(const quillmar::Document& document);

}  // namespace testing_support
