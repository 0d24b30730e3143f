#pragma once
// The named-object dictionary: the root that every other dictionary of a drawing hangs below.
// In a damaged file it can be missing, unreadable or of another kind; the repair leaves the
// header naming a readable DICTIONARY in every case, silently.

#include <algorithm>
#include <functional>
#include <ranges>
#include <string>
#include <string_view>

#include "document/document.hpp"
#include "util/ascii.hpp"

namespace quillmar {

// True when some name of `names` (through `proj`) equals `name` under ASCII case folding.
template <std::ranges::input_range Names, class Proj = std::identity>
bool contains_name_ignore_case(const Names& names, std::string_view name, Proj proj = {}) {
  return std::ranges::any_of(
      names, [&](const auto& n) { return equals_ascii_ignoring_case(std::invoke(proj, n), name); });
}

// The name a rebuilt root gives the orphaned dictionary under `handle` after what it holds: the standard name
// of the first kind found among its objects (layouts, multiline styles, plot settings,
// multileader styles, table styles, scales, visual styles, materials, colours, groups, in this
// order), "ACAD_ACDSRECORDS" for data-storage entries, "AcDbVariableDictionary" for a
// CANNOSCALE variable, else "RECOVERED_" and its handle in hexadecimal.
std::string orphan_dictionary_name(const Document& document, Handle handle, const Dictionary& dictionary);

// Keeps a root that is a DICTIONARY; else adopts the ownerless DICTIONARY with the most entries
// (the larger handle among equals); else builds a new root on a fresh handle holding the
// standard dictionaries the header names and the dictionaries whose reactors still name the
// lost root (the handle most of the dictionaries' reactors name that is no dictionary).
// Reactor lists are walked in ascending handle order: a tie of votes goes to the larger
// handle, and orphans enter in ascending order.
void repair_named_object_dictionary(Document& document);

}  // namespace quillmar
