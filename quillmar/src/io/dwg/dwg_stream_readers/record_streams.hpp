#pragma once
// The bit streams of one object record.
//
// A record holds up to three streams in one run of bytes: the data stream, the R2007+ string
// stream (at the end of the data) and the handle stream. `RecordStreams` keeps one `BitReader`
// for each over one shared copy of the record's bytes, so every bit position is relative to
// the record's first data byte. It belongs to one record on one thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/color.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "document/reference_kind.hpp"
#include "geometry/vector.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

struct RecordStreams {
  std::uint16_t object_type = 0;        // as read by the opener (OT from R2010, BS before)
  BitReader main;                       // the data stream
  std::optional<BitReader> text;        // R2007+: the string stream (absent before R2007)
  std::optional<BitReader> handles;     // the handle stream; references come from `main` without it
  TextEncoding text_encoding = kDefaultTextEncoding;
  std::uint64_t handle_stream_bits = 0;  // R2010+: handle-stream size as stored; 0 before
  Handle own_handle = 0;                // base of relative references; set by the record header
  std::int64_t handle_stream_start = 0;  // bit position where the handle stream begins
  std::int64_t data_end = 0;            // bit position where the data stream ends
  bool has_string_stream_layout = false;  // R2007+ records
  DwgVersion version_code = DwgVersion::Unknown;

  // H against `own_handle`, from `handles` (or `main` without it); the code is dropped.
  Handle read_handle_reference();
  // T from the string stream when the record has one, else in place from `main`.
  std::string read_text();
  // The reader texts come from: `text` when present, else `main`.
  BitReader& text_reader() { return text ? *text : main; }
  // One bit at the string-stream position of `text`, which then moves one bit on; the text
  // reader's own position is left alone. False without a string stream.
  bool read_string_stream_bit();

  double read_raw_double() { return main.read_raw_double(); }
  Vector2D read_2bd() { return main.read_2bd(); }
  Vector3D read_3bd() { return main.read_3bd(); }
  bool read_bit() { return main.read_bit(); }
  std::uint8_t read_raw_char() { return main.read_raw_char(); }
  // CMC in its R2004+ form whatever the version (for records that exist only from R2007);
  // the name texts come from `text_reader()`.
  Color read_cmc_colour() { return main.read_cmc_colour_value(text_reader()); }

  // Bits from the main position to the end of the data (`data_end`, or `handle_stream_start`
  // when `data_end` is below 1); 0 when the main stream is past it.
  std::uint64_t bits_left_in_data() const;
  // The same in whole bytes.
  std::uint64_t bytes_left_in_data() const { return bits_left_in_data() / 8; }
  // A BL byte count n, then min(n, bytes_left_in_data()) RC (none for n of 0 or less): a length
  // read from the record never asks for more bytes than the record holds.
  std::vector<std::uint8_t> read_counted_bytes();

  // Moves the handle stream to `bit` (the R13/R14 position read after the common data): a
  // start past the record's bytes is capped at their end, a negative one leaves the handle
  // reader exhausted. `data_end` follows when the record has no string stream.
  void set_handle_stream_start(std::int64_t bit);
};

// CMC of the record's version: the colour index before R2004; from R2004 the colour value,
// with the colour and book names read from the string stream when the record has one.
Color read_cmc(RecordStreams& streams);

// Up to `count` handle references from the handle stream (from `main` without one), stopping
// once fewer than 8 bits (the shortest reference) are left there, so a damaged count yields no
// more handles than the record holds.
std::vector<Handle> read_handles(RecordStreams& streams, std::size_t count);

// The handle references that end a record, with their kinds: read from the handle stream (from
// `main` without one) against `reference` until a zero handle or fewer than 8 bits are left.
std::vector<std::pair<Handle, ReferenceKind>> read_trailing_references(RecordStreams& streams, Handle reference);

// `count` bits of `reader`, most significant first, packed into ceil(count / 8) bytes (the last
// one zero-padded); bits past the data read as 0. The caller bounds `count`.
std::vector<std::uint8_t> read_packed_bits(BitReader& reader, std::uint64_t count);

// The first `n` bytes of a shared buffer as a new vector (fewer when the buffer is shorter).
std::vector<std::uint8_t> copy_shared_bytes(const SharedBytes& buffer, std::size_t n);

// A plain bit position over borrowed bytes, for peeking at a record's first bits without
// building its streams.
struct BitCursor {
  std::span<const std::uint8_t> data;
  std::uint64_t bit_position = 0;

  // Eight bits, most significant first; bits past the data read as 0.
  std::uint8_t read_raw_char();
};

}  // namespace quillmar
