#pragma once
// The last step of the post phase: values that a decoded record can only take from the records
// it points at, once every record is in the Document. Extended records and groups are named
// after the dictionary entries that list them, materials take the values of their ADVMATERIAL
// extension record; multilines take their style's name and images their definition's file path.

#include <string>
#include <vector>

#include "document/document.hpp"

namespace quillmar {

// A dictionary entry: the handle it names and its name.
struct NamedHandle {
  Handle handle = 0;
  std::string name;
  friend bool operator==(const NamedHandle&, const NamedHandle&) = default;
};

// Handle first (unsigned), then the name's bytes; a proper prefix orders first.
bool compare_handle_then_name(const NamedHandle& a, const NamedHandle& b);

// Sorts by `compare_handle_then_name`.
void sort_named_handles(std::vector<NamedHandle>& pairs);

// Every entry of every DICTIONARY of `objects`, dictionary by dictionary in the map's order,
// entries in file order.
std::vector<NamedHandle> dictionary_entries(const decltype(Document::objects)& objects);

// Names, styles, paths and material values filled in from the records they point at. An
// extended record or group listed under several names takes the greatest in the order of
// `compare_handle_then_name`, so the result does not depend on the order of the objects.
void resolve_post_links(Document& document);

// The steps, in the order `resolve_post_links` runs them.
void resolve_mline_style_names(Document& document);
void name_groups_and_extended_records(Document& document);
void apply_advanced_material_values(Document& document);
void resolve_image_file_paths(Document& document);

}  // namespace quillmar
