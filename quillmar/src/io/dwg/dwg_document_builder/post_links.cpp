/*
 * Fills in fields that depend on other records once every object and entity is in the Document.
 * Each step builds a handle map from `document.objects` and returns early when the map is empty,
 * then updates the records or entities that point into it. Entities go through `make_entity_mut`
 * only when they actually change, so an entity a step leaves alone keeps its shared instance. The
 * order that `resolve_post_links` runs the steps in is fixed, but no step reads a field that
 * another step writes.
 */
#include "io/dwg/dwg_document_builder/post_links.hpp"

#include <algorithm>

#include "entities/image.hpp"
#include "entities/mline.hpp"
#include "util/ascii.hpp"

namespace quillmar {

bool compare_handle_then_name(const NamedHandle& a, const NamedHandle& b) {
  if (a.handle != b.handle) return a.handle < b.handle;
  return a.name < b.name;  // char_traits<char> compares the bytes unsigned
}

void sort_named_handles(std::vector<NamedHandle>& pairs) {
  // Pairs with equal handle and name keep their relative order. `name_groups_and_extended_records`
  // depends on the order of the rest, not on stability.
  std::stable_sort(pairs.begin(), pairs.end(), compare_handle_then_name);
}

std::vector<NamedHandle> dictionary_entries(const decltype(Document::objects)& objects) {
  std::vector<NamedHandle> pairs;
  pairs.reserve(4);
  for (const auto& [handle, object] : objects) {
    const auto* dictionary = std::get_if<Dictionary>(&object);
    if (dictionary == nullptr) continue;
    for (const DictionaryEntry& entry : dictionary->entries) pairs.push_back({entry.handle, entry.name});
  }
  return pairs;
}

// Each MLINE whose style handle names an MLINESTYLE takes that style's name (an empty one too);
// one whose style is not found keeps its name.
void resolve_mline_style_names(Document& document) {
  HandleMap<std::string> names;
  for (const auto& [handle, object] : document.objects) {
    if (const auto* style = std::get_if<MLineStyle>(&object)) names.emplace(handle, style->name);
  }
  if (names.empty()) return;
  for (SharedEntity& slot : document.entities) {
    const auto* mline = slot ? slot->get_if<MLine>() : nullptr;
    if (mline == nullptr || !mline->style_handle) continue;
    auto it = names.find(*mline->style_handle);
    if (it == names.end()) continue;
    // Copies the entity on write before setting the name. A style's empty name is taken too,
    // because only the lookup decides.
    make_entity_mut(slot).as<MLine>().style_name = it->second;
  }
}

void name_groups_and_extended_records(Document& document) {
  std::vector<NamedHandle> pairs = dictionary_entries(document.objects);
  // Sorting first makes the result independent of the order in which the object map yields its
  // dictionaries.
  sort_named_handles(pairs);
  // In ascending order the last name given wins: the greatest pair of each record.
  for (NamedHandle& pair : pairs) {
    auto it = document.objects.find(pair.handle);
    // Entries that name an absent handle, or an object that is neither an XRecord nor a Group
    // (such as another dictionary), are passed over.
    if (it == document.objects.end()) continue;
    if (auto* record = std::get_if<XRecord>(&it.value())) {
      // Moving the name out is fine: the pairs are a local copy, and each is visited once.
      record->name = std::move(pair.name);
    } else if (auto* group = std::get_if<Group>(&it.value())) {
      group->name = std::move(pair.name);
    }
  }
}

void apply_advanced_material_values(Document& document) {
  // Extension dictionary -> the entries of its ADVMATERIAL record (the last such entry wins).
  HandleMap<const std::vector<XRecordEntry>*> advanced;
  for (const auto& [handle, object] : document.objects) {
    const auto* dictionary = std::get_if<Dictionary>(&object);
    if (dictionary == nullptr) continue;
    for (const DictionaryEntry& entry : dictionary->entries) {
      // The whole name must match, ignoring ASCII case, so "AdvMaterial" counts and "ADVMATERIALS"
      // does not.
      if (!equals_ascii_ignoring_case(entry.name, "ADVMATERIAL")) continue;
      const auto it = document.objects.find(entry.handle);
      if (it == document.objects.end()) continue;
      if (const auto* record = std::get_if<XRecord>(&it->second)) {
        // Keyed by the dictionary's own `handle` field, which is what a material's `xdictionary`
        // is matched against.
        advanced.insert_or_assign(dictionary->handle, &record->entries);
      }
    }
  }
  if (advanced.empty()) return;
  // The records stay in place: only materials change below, and no entry is added or removed.
  for (auto it = document.objects.begin(); it != document.objects.end(); ++it) {
    auto* material = std::get_if<Material>(&it.value());
    if (material == nullptr || !material->xdictionary) continue;
    const auto found = advanced.find(*material->xdictionary);
    if (found == advanced.end()) continue;
    AdvancedMaterialValues& values = material->advanced;
    // Set as soon as the extension dictionary has an ADVMATERIAL record, even when none of its
    // entries is taken below.
    values.present = true;
    for (const XRecordEntry& entry : *found->second) {
      const XRecordValue& v = entry.value;
      switch (entry.group_code) {
        // Each code is taken only when the value has exactly the expected type, and otherwise the
        // earlier value stays. Later entries with the same code overwrite earlier ones.
        case 270: if (const auto* i = std::get_if<std::int16_t>(&v)) values.code_270 = *i; break;
        case 272: if (const auto* i = std::get_if<std::int16_t>(&v)) values.code_272 = *i; break;
        case 273: if (const auto* i = std::get_if<std::int16_t>(&v)) values.code_273 = *i; break;
        case 290: if (const auto* b = std::get_if<bool>(&v)) values.code_290 = *b; break;
        case 293: if (const auto* b = std::get_if<bool>(&v)) values.code_293 = *b; break;
        // Codes 460 to 463 are divided by 100, so 75.0 becomes 0.75, while 464 is taken as is.
        case 460: if (const auto* r = std::get_if<double>(&v)) values.code_460 = *r / 100; break;
        case 461: if (const auto* r = std::get_if<double>(&v)) values.code_461 = *r / 100; break;
        case 462: if (const auto* r = std::get_if<double>(&v)) values.code_462 = *r / 100; break;
        case 463: if (const auto* r = std::get_if<double>(&v)) values.code_463 = *r / 100; break;
        case 464: if (const auto* r = std::get_if<double>(&v)) values.code_464 = *r; break;
        default: break;
      }
    }
  }
}

// An IMAGE without a file path whose IMAGEDEF has one takes it; an IMAGE with a path keeps it.
void resolve_image_file_paths(Document& document) {
  HandleMap<std::string> paths;
  for (const auto& [handle, object] : document.objects) {
    const auto* definition = std::get_if<ImageDef>(&object);
    // A definition with an empty path is not collected, so an image pointing at it keeps its empty
    // path.
    if (definition != nullptr && !definition->file_path.empty()) paths.emplace(handle, definition->file_path);
  }
  if (paths.empty()) return;
  for (SharedEntity& slot : document.entities) {
    const auto* image = slot ? slot->get_if<Image>() : nullptr;
    if (image == nullptr || !image->file_path.empty() || !image->image_def_handle) continue;
    auto it = paths.find(*image->image_def_handle);
    if (it == paths.end()) continue;
    // Copies the entity on write, so other holders of the old shared entity still see the old
    // path.
    make_entity_mut(slot).as<Image>().file_path = it->second;
  }
}

void resolve_post_links(Document& document) {
  resolve_mline_style_names(document);
  name_groups_and_extended_records(document);
  apply_advanced_material_values(document);
  resolve_image_file_paths(document);
}

}  // namespace quillmar
