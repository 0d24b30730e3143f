#pragma once
// The header section ("AcDb:Header"): the drawing's header variables as one long bit stream.
//
// `read_header_section` checks the section's frame, cuts out its data and sets up the streams
// the variables are read from; `read_header_variables` (header_variables_reader.hpp) then
// reads them in file order into a `HeaderVariables` that starts with every default.

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "document/dwg_error.hpp"
#include "document/dwg_version.hpp"
#include "document/handle.hpp"
#include "document/header_variables.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dxf/code_page.hpp"

namespace quillmar {

// The 16 bytes that open the section.
inline constexpr std::uint8_t kHeaderSectionSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                                            0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};

// The streams the header variables are read from.
class HeaderStreams {
 public:
  // R13-R2004: values, texts and handles follow one another in one stream.
  struct Single {
    BitReader reader;
  };
  // R2007+: values in `main`, texts in the string stream at the end of the data, handles
  // (except the handle seed) in a handle stream behind it.
  struct Split {
    RecordStreams streams;
  };

  explicit HeaderStreams(Single single) : form_(std::move(single)) {}
  explicit HeaderStreams(Split split) : form_(std::move(split)) {}

  bool is_split() const { return std::holds_alternative<Split>(form_); }
  // The reader of every value code (B, BS, BL, BLL, BD, 2RD, 3BD, CMC, RC).
  BitReader& main();
  // The reader texts come from (the one reader, or the string stream).
  BitReader& text_reader();
  // The reader handles other than the seed come from (the one reader, or the handle stream).
  BitReader& handle_reader();
  // T.
  std::string read_text() { return text_reader().read_text(); }
  // H of the handle seed: always from `main`, against 0.
  Handle read_handle_seed() { return main().read_handle_reference(0); }
  // Every other H, against 0 (the header has no own handle); the code is dropped.
  Handle read_handle() { return handle_reader().read_handle_reference(0); }

 private:
  std::variant<Single, Split> form_;
};

// An RC of the header: eight bits from the value stream, zero past the data.
std::uint8_t read_header_raw_char(HeaderStreams& streams);

// The streams over the data bytes of a header section (the data are copied): `Single` for
// R13-R2004; for R2007+ the bit count at the start of the data places the string stream (its
// flag at bit count - 1) and the handle stream (from bit count on). Version code Unknown
// fails with UnsupportedVersion "Unknown".
DwgResult<HeaderStreams> make_header_streams(std::span<const std::uint8_t> data, DwgVersion version,
                                             TextEncoding encoding);

// Reads a whole header section into a new `HeaderVariables`. Fails on a section of 35 bytes
// or fewer, a wrong start sentinel, a data size that is negative or runs past the section,
// and an unknown version; data that end early read as zeros, and the read succeeds.
// `maintenance_version` is the file header's: for R2010 and R2013 it decides where the data
// start. The result never holds a partial header on failure.
DwgResult<HeaderVariables> read_header_section(std::span<const std::uint8_t> section, DwgVersion version,
                                               std::uint8_t maintenance_version, TextEncoding encoding);

}  // namespace quillmar
