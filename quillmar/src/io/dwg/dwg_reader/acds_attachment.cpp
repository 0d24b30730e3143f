/*
 * Finds SAB files in a data-storage section and attaches them to modeler entities.
 * parse_acds_storage walks the segment markers, reads each segment's 20-byte index records and
 * takes one SAB file per record window, bound to that record's handle; wanted handles left without
 * a file may take the files stored before the first segment. When this finds nothing,
 * split_sab_files cuts files by signature and end marker, and attach_sab_blobs_in_order pairs them
 * with pending handles or modeler entities. Blobs are spans into the section, so the section must
 * outlive them until the bytes are copied into entities.
 */
#include "io/dwg/dwg_reader/acds_attachment.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "document/edit_journal.hpp"
#include "entities/modeler_geometry.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"
#include "util/format.hpp"
#include "util/siphash.hpp"

namespace quillmar {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view kSegmentMarker{"\xAC\xD5_data_", 8};
// The literal is split so that the following letter is not read as part of the hex escape; the
// same holds for the end marker below.
constexpr std::string_view kBlobPageMarker{"\xAC\xD5" "blob01", 8};
constexpr std::string_view kAcisSignature = "ACIS BinaryFile";
constexpr std::string_view kAsmSignature = "ASM BinaryFile";
constexpr std::string_view kBinaryEndMarker{"\x0E\x03" "End" "\x0E\x02" "of" "\x0E\x03" "ASM" "\x0D\x04" "data", 20};
constexpr std::string_view kTextEndMarker = "End-of-ACIS-data";
// Each index record starts with its own size, and equality with this value is how records are
// recognised.
constexpr std::size_t kIndexRecordSize = 20;
constexpr std::size_t kBlobPageHeaderSize = 80;

std::string_view as_text(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Little-endian value of `width` bytes (at most 8) at `position`, with no bounds check of its own;
// callers check with fits first. E.g. bytes 14 00 00 00 give 20.
std::uint64_t read_le(Bytes bytes, std::size_t position, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < width; ++k) value |= std::uint64_t{bytes[position + k]} << (8 * k);
  return value;
}

// Whether `count` bytes lie at `position`.
bool fits(Bytes bytes, std::size_t position, std::size_t count) {
  // Compares against the room left so that position + count cannot wrap: position 10 and a huge
  // count on a 20-byte span fail instead of passing.
  return position <= bytes.size() && count <= bytes.size() - position;
}

// Clamping keeps offsets read from the section from wrapping to small positions; a clamped value
// then fails every later bounds check.
std::size_t add_saturating(std::size_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max()
                                                          : a + static_cast<std::size_t>(b);
}

// The first position in [from, to) where `pattern` starts and fits before `end`.
std::optional<std::size_t> find_in(Bytes bytes, std::string_view pattern, std::size_t from, std::size_t to,
                                   std::size_t end) {
  // Searching only bytes.first(end) makes a match end by `end`; a match at or past `to` is
  // rejected after the search.
  end = std::min(end, bytes.size());
  if (from >= end || end - from < pattern.size()) return std::nullopt;
  const std::string_view text = as_text(bytes.first(end));
  const std::size_t found = text.find(pattern, from);
  if (found == std::string_view::npos || found >= to) return std::nullopt;
  return found;
}

// The first position in [from, to) where either SAB signature starts. Both end in
// "BinaryFile", so each occurrence of that is looked at once.
std::optional<std::size_t> find_sab_header(Bytes bytes, std::size_t from, std::size_t to) {
  constexpr std::string_view kName = "BinaryFile";
  // Searching up to to + 15 (the ACIS signature's length) lets a signature that starts just before
  // `to` be seen whole.
  const std::string_view text = as_text(bytes.first(std::min(add_saturating(to, kAcisSignature.size()), bytes.size())));
  for (std::size_t q = std::min(from, text.size());; ++q) {
    q = text.find(kName, q);
    if (q == std::string_view::npos) return std::nullopt;
    std::size_t start = 0;
    // The prefix must start at or after `from`; otherwise this occurrence is skipped, and ++q
    // moves the next search past it.
    if (q >= from + 5 && text.substr(q - 5, 5) == "ACIS ") {
      start = q - 5;
    } else if (q >= from + 4 && text.substr(q - 4, 4) == "ASM ") {
      start = q - 4;
    } else {
      continue;
    }
    // Occurrences come in order, so the first one at or past `to` ends the search.
    if (start >= to) return std::nullopt;
    return start;
  }
}

// Reads one data segment at `w`: its index records and, when it has two or more, the blobs of
// their windows. Returns where the marker scan goes on.
struct SegmentScan {
  Bytes section;
  // These references belong to parse_acds_storage's locals, which outlive the scan.
  const HandleSet& wanted;
  AcDsStorage& blobs;
  std::vector<Handle>& leftovers;
  // Windows end here so far: a window starting before it is not searched again.
  std::size_t searched_until = 0;

  // The size at offset 16 gives the segment end, clamped to the section; with under 24 bytes the
  // end stays at w. Records start at w + 48; each gives a handle at +8 and a data offset at +16,
  // and offsets count from the byte after the last record.
  std::size_t read_segment(std::size_t w) {
    std::size_t end = w;
    if (fits(section, w, 24)) end = add_saturating(w, read_le(section, w + 16, 8));
    end = std::min(end, section.size());
    struct Entry {
      Handle handle;
      std::uint64_t offset;
    };
    std::vector<Entry> entries;
    std::size_t r = w + 48;
    while (fits(section, r, kIndexRecordSize) && read_le(section, r, 4) == kIndexRecordSize) {
      entries.push_back({read_le(section, r + 8, 4), read_le(section, r + 16, 4)});
      r += kIndexRecordSize;
    }
    // A segment with fewer than two records binds nothing.
    if (entries.size() >= 2) {
      const std::size_t base = r;
      for (std::size_t m = 0; m < entries.size(); ++m) {
        const std::size_t start = add_saturating(base, entries[m].offset);
        // A window runs from its offset to the next record's offset, and the last one to the
        // segment end. E.g. base 108 with offsets 0 and 300 gives [108, 408) and [408, end).
        const std::size_t bound = m + 1 < entries.size() ? add_saturating(base, entries[m + 1].offset) : end;
        if (!take_window(entries[m].handle, start, bound, end) && wanted.contains(entries[m].handle)) {
          leftovers.push_back(entries[m].handle);
        }
      }
    }
    // The index records hold no further segment.
    return std::max(w + kSegmentMarker.size(), r);
  }

  // The SAB file of one index record's window; false when the window holds no signature (or lies
  // outside the segment, or over a window searched before).
  bool take_window(Handle handle, std::size_t start, std::size_t bound, std::size_t segment_end) {
    // Refusing windows that start before searched_until means repeated or falling offsets never
    // search the same bytes twice.
    const std::size_t window_end = std::min(segment_end, bound);
    if (start >= segment_end || start >= bound || window_end - start < kAsmSignature.size() ||
        start < searched_until) {
      return false;
    }
    searched_until = window_end;
    const Bytes window = section.first(window_end);
    // The ASM signature is tried first over the whole window, so a window with an ACIS header
    // followed by an ASM one starts at the ASM header.
    std::optional<std::size_t> header = find_in(window, kAsmSignature, start, window_end, window_end);
    if (!header) header = find_in(window, kAcisSignature, start, window_end, window_end);
    if (!header) return false;
    // The end marker may start as late as the window's bound and run 20 bytes past it, but not
    // past the segment end.
    if (const auto marker = find_sab_file_end(section, *header, std::min(segment_end, add_saturating(bound, 20)))) {
      blobs.push_back({handle, section.subspan(*header, marker->position + marker->length - *header)});
    }
    // True once a header is found, even without an end marker; the handle then does not go to
    // leftovers.
    return true;
  }
};

// A modeler entity ready for change, by its place in the Document.
Entity* entity_mut_at(Document& document, std::size_t index) {
  // Before the entity is taken for change, the slot's current value goes to the edit journal when
  // there is one and the handle is nonzero.
  SharedEntity& slot = document.entities[index];
  if (!slot) return nullptr;
  const Handle handle = slot->get_handle();
  if (handle != 0) {
    if (auto journal = find_edit_journal(document)) journal->save_prior_value(handle, slot);
  }
  return &make_entity_mut(slot);
}

// Covers every modeler entity with nonempty SAB data, including data read from its own record.
// Each entry holds the length and a SipHasher13 digest of the length followed by the bytes, and
// the stable sort keeps repeated handles in Document order.
std::vector<AcdsEntry> blob_index(const Document& document) {
  std::vector<AcdsEntry> entries;
  for (const SharedEntity& entity : document.entities) {
    const ModelerParts* parts = entity ? modeler_parts(*entity) : nullptr;
    if (parts == nullptr || parts->acis.sab_data.empty()) continue;
    const std::vector<std::uint8_t>& bytes = parts->acis.sab_data;
    SipHasher13 hasher;
    hasher.write_u64(bytes.size());
    hasher.write(bytes);
    entries.push_back({entity->get_handle(), bytes.size(), hasher.finish()});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const AcdsEntry& a, const AcdsEntry& b) { return a.handle < b.handle; });
  return entries;
}

}  // namespace

// The text marker counts only when it starts before the binary one. E.g. 5 junk bytes, the text
// marker and then the binary marker: from 0 this gives {5, 16}, and from 6 it gives {21, 20}.
std::optional<SabFileEnd> find_sab_file_end(Bytes bytes, std::size_t start, std::size_t limit) {
  const std::size_t end = std::min(limit, bytes.size());
  if (start >= end) return std::nullopt;
  const auto binary = find_in(bytes, kBinaryEndMarker, start, end, end);
  // A text marker counts only before the binary one.
  const std::size_t text_end = binary ? std::min(end, *binary + kTextEndMarker.size()) : end;
  const auto text = find_in(bytes, kTextEndMarker, start, binary.value_or(end), text_end);
  if (text) return SabFileEnd{*text, kTextEndMarker.size()};
  if (binary) return SabFileEnd{*binary, kBinaryEndMarker.size()};
  return std::nullopt;
}

AcDsStorage parse_acds_storage(Bytes section, const HandleSet& wanted) {
  AcDsStorage blobs;
  std::vector<Handle> leftovers;
  SegmentScan scan{section, wanted, blobs, leftovers};
  std::optional<std::size_t> first_segment;
  std::size_t position = 0;
  while (const auto w = find_in(section, kSegmentMarker, position, section.size(), section.size())) {
    position = *w + kSegmentMarker.size();
    // A marker counts as a segment only when the size field of its first index record is 20;
    // otherwise the scan resumes right after the marker.
    if (!fits(section, *w, 52) || read_le(section, *w + 48, 4) != kIndexRecordSize) continue;
    if (!first_segment) first_segment = *w;
    position = scan.read_segment(*w);
  }

  if (leftovers.empty() || !first_segment) return blobs;
  // The entries without a file of their own take the files stored before the first segment,
  // when the counts agree.
  std::vector<Bytes> files;
  std::size_t from = 0;
  // Each search starts after the previous file's end, and a file without an end marker before the
  // first segment stops the list.
  while (const auto header = find_sab_header(section, from, *first_segment)) {
    const auto marker = find_sab_file_end(section, *header, *first_segment);
    if (!marker) break;
    const std::size_t end = marker->position + marker->length;
    files.push_back(section.subspan(*header, end - *header));
    from = end;
  }
  // Pairing is by order and needs an exact count match; otherwise the leftovers get nothing.
  if (files.size() == leftovers.size()) {
    for (std::size_t k = 0; k < files.size(); ++k) blobs.push_back({leftovers[k], files[k]});
  }
  return blobs;
}

std::vector<Bytes> split_sab_files(Bytes section) {
  std::vector<Bytes> files;
  std::size_t from = 0;
  while (const auto header = find_sab_header(section, from, section.size())) {
    // Bounding each end marker by the next signature means an unterminated file ends the split
    // instead of swallowing the next file.
    const std::size_t next = find_sab_header(section, *header + 1, section.size()).value_or(section.size());
    const auto marker = find_sab_file_end(section, *header, next);
    if (!marker) break;
    const std::size_t end = marker->position + marker->length;
    files.push_back(section.subspan(*header, end - *header));
    from = end;
  }
  return files;
}

// A page header is recognised by the marker plus fixed values at offsets 12, 16 and 40 within its
// 80 bytes, and look-alikes stay in the data. Bytes between recognised headers are copied; with
// none found, the input is copied whole.
void strip_blob_page_headers(AcisData& acis, Bytes bytes) {
  std::vector<std::uint8_t> kept;
  std::size_t cut = 0;
  bool dropped = false;
  std::size_t from = 0;
  while (const auto i = find_in(bytes, kBlobPageMarker, from, bytes.size(), bytes.size())) {
    const bool page_header = fits(bytes, *i, kBlobPageHeaderSize) && read_le(bytes, *i + 12, 4) == 1 &&
                             read_le(bytes, *i + 16, 8) == 48 && read_le(bytes, *i + 40, 8) == 0x5555555555555555ULL;
    if (!page_header) {
      // Moves on by only one byte, since a real header may start inside a look-alike.
      from = *i + 1;
      continue;
    }
    kept.insert(kept.end(), bytes.begin() + cut, bytes.begin() + *i);
    cut = *i + kBlobPageHeaderSize;
    from = cut;
    dropped = true;
  }
  if (dropped) {
    kept.insert(kept.end(), bytes.begin() + cut, bytes.end());
    acis.sab_data = std::move(kept);
  } else {
    acis.sab_data.assign(bytes.begin(), bytes.end());
  }
  acis.sat_text.clear();
  acis.format_version = 2;
  acis.is_binary = true;
}

bool store_sab_data(Entity& entity, Bytes bytes) {
  ModelerParts* parts = modeler_parts(entity);
  if (parts == nullptr) return false;
  strip_blob_page_headers(parts->acis, bytes);
  // Surfaces keep their point; other modeler entities may take one from the model when theirs is
  // zero.
  if (entity.kind() != EntityKind::Surface) fill_zero_point_from_acis(parts->point, parts->acis);
  return true;
}

std::uint64_t attach_sab_blobs_by_handle(Document& document, const AcDsStorage& storage) {
  // Cleared even when nothing gets stored, so the in-order path cannot use the pending list later.
  document.pending_acis_handles.clear();
  std::uint64_t stored = 0;
  for (const SabBlob& blob : storage) {
    Entity* entity = document.find_entity_mut(blob.handle);
    // A handle repeated in the storage is stored twice: the later blob replaces the earlier one,
    // and both count.
    if (entity != nullptr && store_sab_data(*entity, blob.bytes)) ++stored;
  }
  return stored;
}

std::uint64_t attach_sab_blobs_in_order(Document& document, const std::vector<Bytes>& files) {
  // The pending list leaves the Document whatever the outcome.
  const std::vector<Handle> pending = std::exchange(document.pending_acis_handles, {});
  std::uint64_t stored = 0;
  if (!pending.empty()) {
    // Pairs by position and stops at the shorter list; a handle naming no modeler entity uses up
    // its file without storing.
    for (std::size_t k = 0; k < std::min(pending.size(), files.size()); ++k) {
      Entity* entity = document.find_entity_mut(pending[k]);
      if (entity != nullptr && store_sab_data(*entity, files[k])) ++stored;
    }
    return stored;
  }
  std::size_t next = 0;
  // Each modeler entity in Document order uses up the next file, even when storing fails; other
  // entities are skipped.
  for (std::size_t i = 0; i < document.entities.size() && next < files.size(); ++i) {
    if (!document.entities[i] || modeler_parts(*document.entities[i]) == nullptr) continue;
    if (Entity* entity = entity_mut_at(document, i); entity != nullptr && store_sab_data(*entity, files[next])) ++stored;
    ++next;
  }
  return stored;
}

std::uint64_t attach_acds_section(Document& document, std::vector<std::uint8_t> section,
                                  NotificationCollector& notifications) {
  HandleSet wanted;
  for (const SharedEntity& entity : document.entities) {
    // Only modeler entities whose has_binary_data is 1 may take the files before the first
    // segment.
    if (entity && entity->get_common().has_binary_data == 1 && modeler_parts(*entity) != nullptr) {
      wanted.insert(entity->get_handle());
    }
  }
  std::uint64_t stored = 0;
  const AcDsStorage storage = parse_acds_storage(section, wanted);
  // The split by order is only a fallback for when the index records yield no blob.
  if (!storage.empty()) {
    stored = attach_sab_blobs_by_handle(document, storage);
  } else if (const std::vector<Bytes> files = split_sab_files(section); !files.empty()) {
    stored = attach_sab_blobs_in_order(document, files);
  }
  // When nothing is stored, the Document's index, section and notifications stay untouched.
  if (stored == 0) return 0;
  // The index covers every modeler entity with SAB data, not only those stored here.
  document.acds_entries = blob_index(document);
  // The section is moved in only after every span into it has been used.
  document.acds_section = std::make_shared<const std::vector<std::uint8_t>>(std::move(section));
  notifications.info(format("AcDs: attached {} SAB blob(s) to modeler entities", stored));
  return stored;
}

}  // namespace quillmar
