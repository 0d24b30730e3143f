#pragma once
// Proxy records: ACAD_PROXY_ENTITY (498) and ACAD_PROXY_OBJECT (499) stand for classes the
// writing application could not store natively. Their data is kept as bits, unless it carries
// the library's own registered-class payload ("QUILLMAR-REGISTERED-CLASS" and a NUL), which is
// decoded.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "entities/binary_chunks.hpp"
#include "entities/extended_entity.hpp"
#include "entities/registered_class.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

// The payload behind the marker, or none when the bits carry no valid one (any rule broken
// abandons the whole payload).
std::optional<RegisteredClassData> read_proxy_data(const BinaryChunks& bits);

// A little-endian u32 length and that many bytes of UTF-8 from `bytes` at `position`; the
// position moves past them even when they are not UTF-8. None when they do not fit or are not
// UTF-8.
std::optional<std::string> read_u32_prefixed_string(std::span<const std::uint8_t> bytes, std::uint64_t& position);

// What a proxy record holds after its common data, read alike for entities and objects.
struct ProxyRecord {
  std::uint32_t class_id = 0;
  std::string text;            // R2004 and later
  std::uint32_t word = 0;      // the combined version word
  std::uint32_t low_word = 0;  // R2018: the first BL; before, the word's low 16 bits
  std::uint32_t high_word = 0;  // R2018: the second BL; before, the word shifted right by 16, sign kept
  bool flag = false;           // R2000 and later
  BinaryChunks data;           // the data bits, flag 1
  BinaryChunks string_data;    // the string-stream bits, flag 1
  ReferenceList references;    // every reference left in the handle stream
};

// Reads a proxy record: class id, the R2004+ text, the version word(s), the R2000+ flag, the
// data bits up to the end of the data, the string-stream bits and every handle reference left.
ProxyRecord read_proxy_record(RecordStreams& streams, StreamReaderKind kind, DwgVersion version, Handle own_handle);

// An ACAD_PROXY_ENTITY: a `ClassEntity` when its data carry the registered-class payload, else a
// `ProxyEntity` with its graphics bytes.
ExtendedEntityData read_proxy_entity(RecordStreams& streams, StreamReaderKind kind, DwgVersion version,
                                     std::span<const std::uint8_t> graphics, Handle own_handle);

// The class entity of a registered-class payload and its references.
ClassEntity class_entity_from_payload(RegisteredClassData payload, ReferenceList references);

}  // namespace quillmar
