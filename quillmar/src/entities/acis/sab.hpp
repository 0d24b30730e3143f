#pragma once
// The SAB binary reader: the same `AcisDocument` as the SAT reader, so that any model can be
// written back as SAT text.
//
// Unlike the SAT reader it stops at the first malformed byte. It reports how many bytes the model
// occupied: a DWG record stores a SAB block without its length, and the record reader keeps
// exactly the bytes consumed. Afterwards the records are made to look like SAT records: the
// pointer fields that versions before 7.0 lack are inserted and the booleans of some records
// become the SAT keywords. Numbers stay raw binary values. All numbers are little-endian.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entities/acis/types.hpp"

namespace quillmar {

struct SabParse {
  AcisDocument document;
  // Up to the end of the terminator's name, or the whole data when there is none.
  std::size_t consumed = 0;
};

std::expected<SabParse, SabError> parse_sab(std::span<const std::uint8_t> bytes);

// One record from `position` (its first name tag) as record `index`; `position` moves past it.
std::expected<AcisRecord, SabError> read_sab_records(std::span<const std::uint8_t> bytes, std::size_t& position,
                                                     std::uint32_t index);

// A little-endian u32 at `position` (moved on by 4); Truncated when fewer than 4 bytes remain.
// The first reads the header, the second the records.
std::expected<std::uint32_t, SabError> read_sab_u32(std::span<const std::uint8_t> bytes, std::size_t& position);
std::expected<std::uint32_t, SabError> read_sab_record_u32(std::span<const std::uint8_t> bytes, std::size_t& position);

// A header string (tags 7, 8, 9 and 18) and a header double (tag 6).
std::expected<std::string, SabError> read_sab_tagged_string(std::span<const std::uint8_t> bytes, std::size_t& position);
std::expected<double, SabError> read_sab_tagged_double(std::span<const std::uint8_t> bytes, std::size_t& position);

// A field of a string tag whose length has `width` bytes (1, 2 or 4), read from `position` (the
// length's first byte): a `Raw` value holding the length and the text; `position` moves past it.
std::expected<AcisValue, SabError> read_sab_length_prefixed_bytes(std::span<const std::uint8_t> bytes,
                                                                  std::size_t& position, std::uint8_t tag,
                                                                  std::size_t width);

// The text part of a string tag's bytes (after its 1-, 2- or 4-byte length, all the rest whatever
// the length says); none for the other tags and for bytes shorter than their length part.
std::optional<std::span<const std::uint8_t>> sab_string_payload_offset(std::uint8_t tag,
                                                                       std::span<const std::uint8_t> bytes);

// Replaces the booleans of edges, coedges, faces, surfaces and curves by the SAT keywords.
void sab_booleans_to_keywords(std::string_view type_name, std::vector<AcisValue>& values);

}  // namespace quillmar
