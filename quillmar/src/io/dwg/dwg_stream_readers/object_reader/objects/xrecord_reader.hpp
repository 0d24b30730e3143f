#pragma once
// Reader of XRECORD objects (type 79): application data packed as DXF group codes with typed
// values in a byte block, then handle references in the handle stream.
//
// Like every object reader it takes the record's streams standing after the common object data
// and never fails; the dispatcher completes the payload with handle, owner and the record's
// bytes.

#include <cstdint>
#include <span>
#include <vector>

#include "document/dwg_version.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "objects/xrecord.hpp"

namespace quillmar {

// The block, entries, trailing handle references (substituted into the entries of codes 330 to
// 369 in order), cloning flag as stored and whether the block was understood whole.
XRecord read_xrecord(RecordStreams& streams);

struct XRecordData {
  std::vector<XRecordEntry> entries;
  bool complete = false;
};

// Decodes a block: a 16-bit group code, then the value its range calls for. Texts are UTF-16
// from R2007, before that a code-page byte and 8-bit text. Decoding stops at a code outside
// every range or a value running past the block; the entries before it remain.
XRecordData decode_xrecord_data(std::span<const std::uint8_t> block, DwgVersion version);

}  // namespace quillmar
