#include "io/dwg/dwg_document_builder/object_common_data.hpp"

#include <algorithm>

namespace quillmar {

ObjectCommonData read_object_common_data(StreamReaderKind kind, DwgVersion version, RecordStreams& streams,
                                         std::uint16_t type_code) {
  ObjectCommonData common;
  common.header = read_record_header(kind, streams, type_code);
  BitReader& main = streams.main;
  // R13 and R14 state where the handle stream starts only after the extended data.
  if (kind == StreamReaderKind::AC12) streams.set_handle_stream_start(main.read_raw_long());

  common.owner_handle = streams.read_handle_reference();

  const std::int32_t count = main.read_bit_long();
  if (count > 0) {
    const auto n = static_cast<std::size_t>(std::min(count, kMaxReactors));
    const BitReader& source = streams.handles ? *streams.handles : main;
    if (source.is_count_plausible(n, 8)) common.reactors.reserve(n);
    // References past the end of the handle stream would all be 0: a damaged count stops there.
    for (std::size_t i = 0; i < n && source.remaining_bits() >= 8; ++i) {
      common.reactors.push_back(streams.read_handle_reference());
    }
  }

  if (kind == StreamReaderKind::AC12 || kind == StreamReaderKind::AC15) {
    const Handle dictionary = streams.read_handle_reference();
    if (dictionary != 0) common.xdictionary = dictionary;
  } else if (!main.read_bit()) {  // the no-extension-dictionary flag
    common.xdictionary = streams.read_handle_reference();
  }

  if (version >= DwgVersion::AC1027) main.read_bit();  // data-storage flag, not kept
  return common;
}

}  // namespace quillmar
