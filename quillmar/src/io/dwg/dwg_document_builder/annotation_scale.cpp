/*
 * Follows the first dictionary entry named CANNOSCALE to its target object. When that target is a
 * DICTIONARYVAR with a non-blank value, the value goes into the header's current annotation scale.
 * The first SCALE object of that name (ASCII case-insensitive) with non-zero drawing units then
 * supplies paper units over drawing units as the scale value. Each lookup that finds nothing
 * returns at once, so the header keeps whatever it held. "First" means first in the iteration
 * order of document.objects.
 */
#include "io/dwg/dwg_document_builder/annotation_scale.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

#include "util/ascii.hpp"

namespace quillmar {
namespace {

// The handle of the first CANNOSCALE entry of any dictionary.
std::optional<Handle> first_cannoscale_entry(const Document& d) {
  // The search ends at the first matching entry of any dictionary. A later dictionary's CANNOSCALE
  // entry is never consulted, even when this one leads to no variable.
  for (const auto& [handle, object] : d.objects) {
    const auto* dictionary = std::get_if<Dictionary>(&object);
    if (dictionary == nullptr) continue;
    for (const DictionaryEntry& entry : dictionary->entries) {
      if (equals_ascii_ignoring_case(entry.name, "CANNOSCALE")) return entry.handle;
    }
  }
  return std::nullopt;
}

// Unicode white space beyond ASCII, in UTF-8: U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
constexpr std::string_view kWideSpaces[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

// True when the UTF-8 text holds only Unicode white space (or nothing).
bool is_blank(std::string_view text) {
  while (!text.empty()) {
    const char c = text.front();
    // ASCII space, plus the control range from tab to carriage return (tab, line feed, vertical
    // tab, form feed, carriage return).
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      text.remove_prefix(1);
      continue;
    }
    // Any other byte must begin one of the multi-byte spaces, or the text is not blank. For
    // example, " \t\xC2\xA0" strips 1, then 1, then 2 bytes and returns true.
    const auto space = std::find_if(std::begin(kWideSpaces), std::end(kWideSpaces),
                                    [&](std::string_view s) { return text.starts_with(s); });
    if (space == std::end(kWideSpaces)) return false;
    text.remove_prefix(space->size());
  }
  return true;
}

}  // namespace

void repair_annotation_scale(Document& document) {
  const auto entry = first_cannoscale_entry(document);
  if (!entry) return;
  const auto it = document.objects.find(*entry);
  if (it == document.objects.end()) return;
  const auto* variable = std::get_if<DictionaryVar>(&it->second);
  // A target that is not a DICTIONARYVAR, or a value of only white space, leaves both header
  // fields unchanged.
  if (variable == nullptr || is_blank(variable->value)) return;
  // The value is stored untrimmed, so " 1:50 " keeps its spaces and then matches no scale named
  // "1:50".
  const std::string value = variable->value;
  document.header.current_annotation_scale = value;
  for (const auto& [handle, object] : document.objects) {
    const auto* scale = std::get_if<Scale>(&object);
    // Zero drawing units are skipped, so a later scale of the same name can supply the value. A
    // NaN passes this test.
    if (scale == nullptr || scale->drawing_units == 0.0 || !equals_ascii_ignoring_case(scale->name, value)) continue;
    // For example, paper 1 over drawing 50 gives 0.02. Drawing units of 1e-320 give 1e320, past
    // the double range, so the result is infinity. NaN drawing units give NaN.
    const double quotient = scale->paper_units / scale->drawing_units;
    if (std::isfinite(quotient)) document.header.current_annotation_scale_value = quotient;
    // Returns after the first qualifying scale even when its quotient was not finite. A later
    // scale of that name is then never tried.
    return;
  }
}

}  // namespace quillmar
