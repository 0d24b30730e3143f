/*
 * Two passes run on a decoded document and fill in properties that the entity records leave unset,
 * using extended data and extension dictionaries. A solid-fill hatch without a gradient, which
 * carries both GradientColor ACI records and an "ACAD_XREC_ROUNDTRIP..." dictionary entry, becomes
 * a two-stop gradient. That gradient is named from the entry's XRecord bytes, or is LINEAR. An
 * MText with zero background flags takes its background from the BBRT..BERT span of its first ACAD
 * record, when that span's flags are nonzero. Each pass first walks the shared entity list
 * read-only and collects notes by handle. It then writes each note through find_entity_mut.
 */
#include "io/dwg/dwg_reader/extended_data_fixups.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entities/hatch.hpp"
#include "entities/mtext.hpp"
#include "util/ascii.hpp"

namespace quillmar {
namespace {

// Searched in this order, so that "INVSPHERICAL" is not taken for "SPHERICAL".
constexpr std::array<std::string_view, 9> kGradientNames = {"INVHEMISPHERICAL", "HEMISPHERICAL", "INVSPHERICAL",
                                                            "SPHERICAL",        "INVCURVED",     "CURVED",
                                                            "INVCYLINDER",      "CYLINDER",      "LINEAR"};

// The names of the numeric gradient codes 123 to 131.
constexpr std::array<std::string_view, 9> kGradientCodes = {"LINEAR",       "CYLINDER",         "INVCYLINDER",
                                                            "SPHERICAL",    "HEMISPHERICAL",    "CURVED",
                                                            "INVSPHERICAL", "INVHEMISPHERICAL", "INVCURVED"};

// Matches the name exactly, with case counted, and returns only the first such record. Returns
// nullptr when there is none.
const EedRecord* first_record(const EntityCommon& common, std::string_view application) {
  for (const EedRecord& record : common.extended_data) {
    if (record.application_name == application) return &record;
  }
  return nullptr;
}

// The low byte of the first Int16 of the record named exactly `application`.
std::optional<std::uint8_t> colour_index(const EntityCommon& common, std::string_view application) {
  const EedRecord* record = first_record(common, application);
  if (record == nullptr) return std::nullopt;
  for (const EedValue& value : record->values) {
    // Values before the first Int16 are skipped and values after it are ignored. An Int16 of
    // 0x0105, for example, gives 5.
    if (const auto* i = std::get_if<EedValue::Int16>(&value.value)) return static_cast<std::uint8_t>(i->value & 0xFF);
  }
  return std::nullopt;
}

// The gradient an extension record names: a name in its bytes (printable ASCII, letters in any
// case), else a numeric code in its first four bytes; empty when neither.
std::string gradient_name_of(const std::vector<std::uint8_t>& bytes) {
  // Unprintable bytes become spaces, so a name can still be found among binary bytes. The bytes
  // "\x01spherical", for example, become " SPHERICAL".
  std::string text(bytes.size(), ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    text[i] = b >= 32 && b <= 126 ? ascii_upper(static_cast<char>(b)) : ' ';
  }
  for (const std::string_view name : kGradientNames) {
    if (text.find(name) != std::string::npos) return std::string(name);
  }
  // The code is read little-endian. Bytes 7B 00 00 00 make 123, which gives "LINEAR"; 131 gives
  // "INVCURVED". Any other value gives an empty name.
  if (bytes.size() >= 4) {
    const std::uint32_t code = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    if (code >= 123 && code <= 131) return std::string(kGradientCodes[code - 123]);
  }
  return {};
}

// The "ACAD_XREC_ROUNDTRIP..." entry of the entity's extension dictionary: its handle, or none
// when the entity has no such dictionary or the dictionary no such entry.
std::optional<Handle> roundtrip_entry(const Document& document, const EntityCommon& common) {
  // Gives none when the handle names no object or an object that is not a Dictionary. Otherwise
  // the first entry whose name has the prefix wins.
  if (!common.xdictionary_handle) return std::nullopt;
  const auto it = document.objects.find(*common.xdictionary_handle);
  if (it == document.objects.end()) return std::nullopt;
  const auto* dictionary = std::get_if<Dictionary>(&it->second);
  if (dictionary == nullptr) return std::nullopt;
  for (const DictionaryEntry& entry : dictionary->entries) {
    if (entry.name.starts_with("ACAD_XREC_ROUNDTRIP")) return entry.handle;
  }
  return std::nullopt;
}

// Index 0 stands for by-block. Any other index is kept as it is.
Color gradient_colour(std::uint8_t index) { return index == 0 ? Color::by_block() : Color::index(index); }

// The colour of a background colour word: its top byte says how to read the rest.
Color background_colour(std::int32_t value) {
  // Traced: 0xC3000005 gives index 5, 0xC3000000 gives by-block, and 0x00FF8000 gives rgb(255,
  // 128, 0). Any top byte other than C0, C1 or C3 is read as RGB.
  const auto w = static_cast<std::uint32_t>(value);
  const auto low = static_cast<std::uint8_t>(w & 0xFF);
  switch (w >> 24) {
    case 0xC0: return Color::by_layer();
    case 0xC1: return Color::by_block();
    case 0xC3: return low == 0 ? Color::by_block() : Color::index(low);
    default:
      return Color::rgb(static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), low);
  }
}

bool is_string(const EedValue& value, std::string_view text) {
  const auto* s = std::get_if<EedValue::String>(&value.value);
  return s != nullptr && s->text == text;
}

// The defaults apply to keys the record leaves out. Flags of 0 make the caller ignore the
// background.
struct MTextBackground {
  double scale = 1.0;
  Color color = Color::by_layer();
  std::int32_t flags = 0;
  std::int32_t transparency = 0;
};

// The background an "ACAD" record holds between ACAD_MTEXT_BBRT and ACAD_MTEXT_BERT, as pairs of
// an Int16 key and a datum; none without the begin string and two values after it.
std::optional<MTextBackground> background_of(const EedRecord& record) {
  const std::vector<EedValue>& values = record.values;
  std::size_t j = 0;
  while (j < values.size() && !is_string(values[j], "ACAD_MTEXT_BBRT")) ++j;
  // A record whose BBRT string is last or next to last has fewer than two values after it, and
  // gives none.
  if (j >= values.size() || values.size() - j - 1 < 2) return std::nullopt;
  MTextBackground background;
  std::size_t k = j + 1;
  // An Int16 key always takes the next value as its datum, even when the datum's type does not fit
  // the key. Such a datum is skipped rather than read as a key. BERT ends the walk only where a
  // key could stand. Without BERT the walk stops when fewer than two values remain, and the
  // background found so far is still returned.
  while (k + 1 < values.size()) {
    if (const auto* key = std::get_if<EedValue::Int16>(&values[k].value)) {
      const auto& datum = values[k + 1].value;
      const auto* real = std::get_if<EedValue::Real>(&datum);
      const auto* word = std::get_if<EedValue::Int32>(&datum);
      if (key->value == 46 && real != nullptr) background.scale = real->value;
      if (key->value == 64 && word != nullptr) background.color = background_colour(word->value);
      if (key->value == 91 && word != nullptr) background.flags = word->value;
      if (key->value == 442 && word != nullptr) background.transparency = word->value;
      k += 2;
    } else if (is_string(values[k], "ACAD_MTEXT_BERT")) {
      break;
    } else {
      ++k;
    }
  }
  return background;
}

}  // namespace

void apply_hatch_gradient_fixup(Document& document) {
  struct Note {
    Handle handle;
    std::uint8_t first;
    std::uint8_t second;
    std::string name;
  };
  std::vector<Note> notes;
  for (const SharedEntity& entity : document.entities) {
    const Hatch* hatch = entity ? entity->get_if<Hatch>() : nullptr;
    // Only solid fills that have no gradient yet are candidates.
    if (hatch == nullptr || hatch->gradient_enabled || !hatch->solid_fill) continue;
    const EntityCommon& common = hatch->get_common();
    const std::optional<std::uint8_t> second = colour_index(common, "GradientColor2ACI");
    const std::optional<std::uint8_t> first = colour_index(common, "GradientColor1ACI");
    // Both colour records are needed. A hatch with colours but no roundtrip entry is also left
    // alone.
    if (!first || !second) continue;
    const std::optional<Handle> entry = roundtrip_entry(document, common);
    if (!entry) continue;
    std::string name;
    // A missing entry or a non-XRecord leaves the name empty, and it then becomes "LINEAR".
    if (const auto it = document.objects.find(*entry); it != document.objects.end()) {
      if (const auto* record = std::get_if<XRecord>(&it->second)) name = gradient_name_of(record->record_bytes);
    }
    notes.push_back({common.handle, *first, *second, name.empty() ? std::string("LINEAR") : std::move(name)});
  }
  for (Note& note : notes) {
    Entity* entity = document.find_entity_mut(note.handle);
    Hatch* hatch = entity ? entity->get_if<Hatch>() : nullptr;
    // A handle that no longer finds a hatch is skipped.
    if (hatch == nullptr) continue;
    hatch->gradient_enabled = true;
    // Equal indices, as with 3 and 3, mark a single-colour gradient. Both stops are still written.
    hatch->gradient_single_color = note.first == note.second;
    hatch->gradient_colors = {{0.0, gradient_colour(note.first)}, {1.0, gradient_colour(note.second)}};
    hatch->gradient_name = std::move(note.name);
  }
}

void apply_mtext_background_fixup(Document& document) {
  std::vector<std::pair<Handle, MTextBackground>> notes;
  for (const SharedEntity& entity : document.entities) {
    const MText* mtext = entity ? entity->get_if<MText>() : nullptr;
    // Only MText whose flags are still zero are candidates, so decoded backgrounds are never
    // overwritten.
    if (mtext == nullptr || mtext->background_flags != 0) continue;
    const EedRecord* acad = nullptr;
    for (const EedRecord& record : mtext->get_common().extended_data) {
      // The application name is compared ignoring case, and only the first ACAD record is
      // searched.
      if (equals_ascii_ignoring_case(record.application_name, "ACAD")) {
        acad = &record;
        break;
      }
    }
    if (acad == nullptr) continue;
    const std::optional<MTextBackground> background = background_of(*acad);
    // A span whose flags are 0 leaves the entity as decoded.
    if (background && background->flags != 0) notes.emplace_back(mtext->get_common().handle, *background);
  }
  for (const auto& [handle, background] : notes) {
    Entity* entity = document.find_entity_mut(handle);
    MText* mtext = entity ? entity->get_if<MText>() : nullptr;
    if (mtext == nullptr) continue;
    mtext->background_scale = background.scale;
    mtext->background_color = background.color;
    // The cast keeps the bits, so -1 becomes 0xFFFFFFFF.
    mtext->background_flags = static_cast<std::uint32_t>(background.flags);
    mtext->background_transparency = static_cast<std::uint32_t>(background.transparency);
  }
}

}  // namespace quillmar
