#include "io/dwg/dwg_document_builder/record_catalogue.hpp"

#include <algorithm>

#include "io/dwg/dwg_stream_readers/modular_numbers.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "parallel/worker_pool.hpp"

namespace quillmar {
namespace {

// The type never needs more than the first bytes of a body: a 2-bit prefix and two bytes.
constexpr std::uint64_t kTypeBytes = 32;

// Handles catalogued per task: small enough to balance, large enough that the task cost is
// nothing beside the work.
constexpr std::size_t kCatalogGrain = 1024;

std::uint16_t read_type(BitCursor& cursor, std::uint8_t prefix, DwgVersion version) {
  const auto two_bytes = [&cursor] {
    const std::uint16_t low = cursor.read_raw_char();
    const std::uint16_t high = cursor.read_raw_char();
    return static_cast<std::uint16_t>(high << 8 | low);
  };
  if (version < DwgVersion::AC1024) {
    // BS
    switch (prefix) {
      case 0: return two_bytes();
      case 1: return cursor.read_raw_char();
      case 2: return 0;
      default: return 256;
    }
  }
  // OT
  switch (prefix) {
    case 0: return cursor.read_raw_char();
    case 1: return static_cast<std::uint16_t>(cursor.read_raw_char() + 0x1F0);
    default: return two_bytes();
  }
}

}  // namespace

CatalogEntry catalog_record(Handle handle, const ObjectSectionReader& reader, const ClassTypeMap& types) {
  const auto& offsets = reader.object_offsets();
  auto found = offsets.find(handle);
  if (found == offsets.end()) return CatalogFailed{handle, CatalogFailure::MissingOffset, 0};
  const std::int64_t offset = found->second;
  if (offset < 0) return CatalogFailed{handle, CatalogFailure::NegativeOffset, offset};

  const std::span<const std::uint8_t> data(reader.data());
  const CatalogFailed unreadable{handle, CatalogFailure::TypeUnreadable, offset};
  std::uint64_t position = static_cast<std::uint64_t>(offset);
  if (position >= data.size()) return unreadable;
  const std::uint64_t size = read_modular_short(data, position);
  if (reader.stream_kind() == StreamReaderKind::AC24) (void)read_modular_char(data, position);
  if (size == 0 || position >= data.size()) return unreadable;

  const std::uint64_t take = std::min({size, data.size() - position, kTypeBytes});
  BitCursor cursor{data.subspan(position, take), 2};
  const auto prefix = static_cast<std::uint8_t>(data[position] >> 6);
  const std::uint16_t type = read_type(cursor, prefix, reader.version());
  return RecordWorkItem{handle, offset, type, record_type_code(type, types)};
}

std::vector<CatalogEntry> catalog_records(std::span<const Handle> handles, const ObjectSectionReader& reader,
                                          const ClassTypeMap& types) {
  std::vector<CatalogEntry> entries(handles.size());
  auto body = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) entries[i] = catalog_record(handles[i], reader, types);
  };
  // catalog_record throws nothing; should a run fail all the same, the catalogue is redone on
  // this thread rather than left with default entries.
  if (parallel::for_each_range(handles.size(), kCatalogGrain, body)) body(0, handles.size());
  return entries;
}

}  // namespace quillmar
