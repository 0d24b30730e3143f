/*
 * Repairs the drawing's root dictionary in three tiers: keep a root that is a DICTIONARY, else
 * adopt the fullest ownerless DICTIONARY, else rebuild one. The rebuild first finds the lost root
 * handle by a vote over the dictionaries' reactor lists. It then gathers the standard dictionaries
 * the header names and the orphans whose reactors still name the lost root, and points their
 * owners and reactors at the new root. Orphans get names from the kinds of objects they hold,
 * through orphan_dictionary_name. Reactor keys are sorted first so the outcome does not depend on
 * hash-map order.
 */
#include "io/dwg/dwg_document_builder/named_object_dictionary.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "io/dwg/dwg_document_builder/build_phases.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

// The standard dictionaries a rebuilt root holds, under the header fields that name them.
struct StandardEntry {
  const char* name;
  Handle HeaderVariables::*field;
};
constexpr std::array<StandardEntry, 8> kStandardEntries = {{
    {"ACAD_GROUP", &HeaderVariables::group_dictionary_handle},
    {"ACAD_MLINESTYLE", &HeaderVariables::mlinestyle_dictionary_handle},
    {"ACAD_LAYOUT", &HeaderVariables::layout_dictionary_handle},
    {"ACAD_PLOTSETTINGS", &HeaderVariables::plot_settings_dictionary_handle},
    {"ACAD_PLOTSTYLENAME", &HeaderVariables::plot_style_dictionary_handle},
    {"ACAD_MATERIAL", &HeaderVariables::material_dictionary_handle},
    {"ACAD_COLOR", &HeaderVariables::color_dictionary_handle},
    {"ACAD_VISUALSTYLE", &HeaderVariables::visual_style_dictionary_handle},
}};

// The orphan naming rules in the order they are tried; the rank is the index.
constexpr std::array<const char*, 12> kOrphanNames = {
    "ACAD_LAYOUT",    "ACAD_MLINESTYLE",  "ACAD_PLOTSETTINGS", "ACAD_MLEADERSTYLE",
    "ACAD_TABLESTYLE", "ACAD_SCALELIST",  "ACAD_VISUALSTYLE",  "ACAD_MATERIAL",
    "ACAD_COLOR",     "ACAD_GROUP",       "ACAD_ACDSRECORDS",  "AcDbVariableDictionary",
};
// kind_rank returns 0 to 9 for the kinds listed at those same indexes of kOrphanNames; ranks 10
// and 11 are reached only by entry names, and kNoRank, one past the end, means no rule matched.
constexpr std::size_t kDataStorageRank = 10;
constexpr std::size_t kVariableRank = 11;
constexpr std::size_t kNoRank = kOrphanNames.size();

std::size_t kind_rank(const Object& object) {
  return std::visit(
      [](const auto& o) -> std::size_t {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Layout>) return 0;
        if constexpr (std::is_same_v<T, MLineStyle>) return 1;
        if constexpr (std::is_same_v<T, PlotSettings>) return 2;
        if constexpr (std::is_same_v<T, MLeaderStyle>) return 3;
        if constexpr (std::is_same_v<T, TableStyle>) return 4;
        if constexpr (std::is_same_v<T, Scale>) return 5;
        if constexpr (std::is_same_v<T, VisualStyle>) return 6;
        if constexpr (std::is_same_v<T, Material>) return 7;
        if constexpr (std::is_same_v<T, DbColor>) return 8;
        if constexpr (std::is_same_v<T, Group>) return 9;
        return kNoRank;
      },
      object);
}

bool is_dictionary(const Document& d, Handle handle) {
  const auto it = d.objects.find(handle);
  return it != d.objects.end() && std::holds_alternative<Dictionary>(it->second);
}

// The owner handle of a DICTIONARY or a dictionary with default; null for other kinds.
Handle* dictionary_owner(Object& object) {
  if (auto* d = std::get_if<Dictionary>(&object)) return &d->owner_handle;
  if (auto* d = std::get_if<DictionaryWithDefault>(&object)) return &d->owner_handle;
  return nullptr;
}

void replace_in_reactors(Document& d, Handle key, Handle from, Handle to) {
  const auto it = d.object_reactors.find(key);
  if (it != d.object_reactors.end()) std::replace(it->second.begin(), it->second.end(), from, to);
}

// The keys of the reactor map, ascending: the repair's outcome must not follow hash order.
std::vector<Handle> reactor_keys(const Document& d) {
  std::vector<Handle> keys;
  keys.reserve(d.object_reactors.size());
  for (const auto& [key, list] : d.object_reactors) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The handle most dictionaries' reactors name that is no DICTIONARY; the larger handle among
// equal counts. 0 when nothing was counted.
Handle vote_lost_root(const Document& d, const std::vector<Handle>& keys) {
  HandleMap<std::uint64_t> votes;
  for (const Handle key : keys) {
    const auto object = d.objects.find(key);
    if (object == d.objects.end()) continue;
    if (!std::holds_alternative<Dictionary>(object->second) &&
        !std::holds_alternative<DictionaryWithDefault>(object->second)) {
      continue;
    }
    // at() cannot miss, since every key came from object_reactors; a reactor named twice in one
    // list votes twice.
    for (const Handle r : d.object_reactors.at(key)) {
      if (!is_dictionary(d, r)) ++votes[r];
    }
  }
  Handle winner = 0;
  std::uint64_t best = 0;
  for (const auto& [handle, count] : votes) {
    // The larger-handle tie break makes the winner independent of the hash order of votes.
    if (count > best || (count == best && handle > winner)) {
      winner = handle;
      best = count;
    }
  }
  return winner;
}

// Picks the ownerless DICTIONARY with the most entries, the larger handle on ties; the found flag
// lets one with no entries win. Returns 0 when there is none.
Handle adoption_candidate(const Document& d) {
  Handle chosen = 0;
  std::size_t most = 0;
  bool found = false;
  for (const auto& [handle, object] : d.objects) {
    const auto* dictionary = std::get_if<Dictionary>(&object);
    if (dictionary == nullptr || dictionary->owner_handle != 0) continue;
    const std::size_t n = dictionary->entries.size();
    if (!found || n > most || (n == most && handle > chosen)) {
      chosen = handle;
      most = n;
      found = true;
    }
  }
  return chosen;
}

void rebuild_root(Document& d) {
  const std::vector<Handle> keys = reactor_keys(d);
  Handle lost_root = vote_lost_root(d, keys);
  // With no votes, reactors are matched against the header's old root handle.
  if (lost_root == 0) lost_root = d.header.named_objects_dictionary_handle;
  // Takes the next handle from the header's seed; the test drawing seeded at 0x500 gets root 0x500
  // and seed 0x501.
  const Handle root = d.allocate_handle();

  std::vector<DictionaryEntry> entries;
  for (const StandardEntry& row : kStandardEntries) {
    const Handle h = d.header.*row.field;
    auto it = d.objects.find(h);
    if (it == d.objects.end()) continue;
    // Only DICTIONARY and dictionary-with-default objects have an owner field here; a header
    // handle naming another kind, or nothing, gets no entry.
    Handle* owner = dictionary_owner(it.value());
    if (owner == nullptr) continue;
    entries.push_back({row.name, h});
    *owner = root;
    // Rewriting these reactors first also keeps a standard dictionary from being found again among
    // the orphans below, since its list no longer names the lost root.
    replace_in_reactors(d, h, lost_root, root);
  }

  for (const Handle child : keys) {
    const std::vector<Handle>& reactors = d.object_reactors.at(child);
    if (std::find(reactors.begin(), reactors.end(), lost_root) == reactors.end()) continue;
    auto it = d.objects.find(child);
    if (it == d.objects.end()) continue;
    auto* dictionary = std::get_if<Dictionary>(&it.value());
    if (dictionary == nullptr) continue;
    std::string name = orphan_dictionary_name(d, child, *dictionary);
    if (contains_name_ignore_case(entries, name, &DictionaryEntry::name)) {
      // format_hex gives a 0x-prefixed string (0x2F4 in the tests), so substr(2) leaves the bare
      // digits: RECOVERED_2F4.
      name = "RECOVERED_" + format_hex(child).substr(2);
    }
    entries.push_back({std::move(name), child});
    // An owner that names a third dictionary is kept; only a missing owner or the lost root moves
    // to the new root.
    if (dictionary->owner_handle == 0 || dictionary->owner_handle == lost_root) dictionary->owner_handle = root;
    replace_in_reactors(d, child, lost_root, root);
  }

  Dictionary dictionary;
  dictionary.handle = root;
  dictionary.owner_handle = 0;
  dictionary.entries = std::move(entries);
  dictionary.cloning_flag = 1;
  dictionary.hard_owner = false;
  d.objects.insert_or_assign(root, Object(std::move(dictionary)));
  d.header.named_objects_dictionary_handle = root;
}

}  // namespace

std::string orphan_dictionary_name(const Document& document, Handle handle, const Dictionary& dictionary) {
  std::size_t rank = kNoRank;
  for (const DictionaryEntry& entry : dictionary.entries) {
    // Data-storage names rank before the lookup, so they count even when the entry's handle names
    // no object.
    if (equals_ascii_ignoring_case(entry.name, "AcDsRecords") || equals_ascii_ignoring_case(entry.name, "AcDsSchemas")) {
      rank = std::min(rank, kDataStorageRank);
    }
    const auto it = document.objects.find(entry.handle);
    if (it == document.objects.end()) continue;
    rank = std::min(rank, kind_rank(it->second));
    // CANNOSCALE counts only after its handle was found among the objects; the lowest rank over
    // all entries wins, so one layout entry outranks any scale.
    if (equals_ascii_ignoring_case(entry.name, "CANNOSCALE")) rank = std::min(rank, kVariableRank);
  }
  if (rank < kNoRank) return kOrphanNames[rank];
  return "RECOVERED_" + format_hex(handle).substr(2);
}

void repair_named_object_dictionary(Document& document) {
  // With objects present, a header handle that names a DICTIONARY is kept as is; with none,
  // neither keeping nor adopting can succeed, so the root is built new.
  if (!document.objects.empty()) {
    if (is_dictionary(document, document.header.named_objects_dictionary_handle)) return;
    const Handle adopted = adoption_candidate(document);
    if (adopted != 0) {
      document.header.named_objects_dictionary_handle = adopted;
      return;
    }
  }
  rebuild_root(document);
}

void repair_named_object_dictionary(BuildState& s) { repair_named_object_dictionary(s.document); }

}  // namespace quillmar
