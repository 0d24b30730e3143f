#pragma once
// Test-only: a DWG fixture read into a Document the way the reader's top level reads it (header
// variables, classes and object map, then the document builder), and a fingerprint of the
// result for comparing two reads.

#include <filesystem>
#include <optional>
#include <string>

#include "document/document.hpp"
#include "io/dwg/dwg_document_builder/document_builder.hpp"

namespace testing_support {

struct BuiltDrawing {
  quillmar::Document document;
  quillmar::BuildOutcome outcome;
};

// None when the container or one of the core sections cannot be read.
std::optional<BuiltDrawing> build_drawing(const std::filesystem::path& dwg);

// Every entity (kind, handle, owner, layer, linetype, colour, box, attributes and vertices of
// the joined kinds), every object (handle, type name) and every block record's entity list, as
// text: two reads of the same file give the same text exactly when they hold the same drawing.
std::string fingerprint(const quillmar::Document& document);

}  // namespace testing_support
