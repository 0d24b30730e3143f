#include "io/dwg/dwg_stream_readers/handle_reader.hpp"

#include <algorithm>

#include "io/dwg/dwg_stream_readers/modular_numbers.hpp"

namespace quillmar {

ObjectMap read_object_map(std::span<const std::uint8_t> data) {
  ObjectMap map;
  const std::uint64_t length = data.size();
  // An entry takes at least two bytes; reserving for that bounds the table by the input.
  map.reserve(static_cast<std::size_t>(length / 4));
  std::uint64_t i = 0;
  while (length - i >= 2) {
    const std::uint64_t size = (std::uint64_t{data[i]} << 8) | data[i + 1];
    if (size < 3 || size > kMaxObjectMapBlockBytes) break;  // the usual last block has size 2
    const std::uint64_t end = std::min(i + size, length);
    std::uint64_t d = i + 2;
    Handle handle = 0;
    std::int64_t offset = 0;
    while (d < end) {
      // The last entry of a block may run past its end; it is read whole.
      handle += read_modular_char(data, d);
      const std::int64_t delta = read_signed_modular_char(data, d);
      offset = static_cast<std::int64_t>(static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(delta));
      map.insert_or_assign(handle, offset);
    }
    // The next block follows the CRC, or stands at d when the CRC would lie past the data.
    i = (d <= length && length - d >= 2) ? d + 2 : d;
    if (i > length) break;
  }
  return map;
}

}  // namespace quillmar
