/*
 * Decides whether an entity record carries the data-storage bit, and reads it. For MULTILEADER
 * records, read_data_storage_flag saves the main position and reads the rest of the common data
 * twice through peek_bs_after_entity_common, once skipping a bit and once not. It restores the
 * position after each trial and lets multileader_has_data_storage_bit compare the two values that
 * follow.
 */
#include "io/dwg/dwg_document_builder/data_storage_probe.hpp"

namespace quillmar {

std::uint16_t peek_bs_after_entity_common(bool r2007_or_later, bool r2010_or_later, RecordStreams& streams,
                                          bool skip_leading_bit) {
  BitReader& main = streams.main;
  // The skipped bit stands in the place of the data-storage bit being tested for.
  if (skip_leading_bit) main.read_bit();
  main.read_enc_colour();
  main.read_bit_double();  // linetype scale
  main.read_bits(4);       // linetype and plot-style flags
  if (r2007_or_later) main.read_bits(10);  // material and shadow flags
  if (r2010_or_later) main.read_bits(3);   // visual-style flags
  main.read_bit_short();   // invisibility
  main.read_bits(8);       // line weight
  return main.read_bit_short();
}

bool multileader_has_data_storage_bit(std::uint16_t with_bit, std::uint16_t without_bit) {
  const bool with_is_2 = with_bit == 2;
  const bool without_is_2 = without_bit == 2;
  if (with_is_2 != without_is_2) return with_is_2;
  // Reached when both trials read 2 or neither does: 10 and 11 gives true, while 11 and 11 or 10
  // and 10 give false.
  return with_bit < 11 && without_bit >= 11;
}

std::uint8_t read_data_storage_flag(RecordStreams& streams, std::uint16_t type_code) {
  if (streams.version_code < DwgVersion::AC1027) return 0;
  BitReader& main = streams.main;
  if (type_code == kMultiLeaderTypeCode) {
    const std::int64_t start = main.bit_position();
    // Only AC1027 and AC1032 get here: both are R2007 and R2010 layouts.
    const std::uint16_t with_bit = peek_bs_after_entity_common(true, true, streams, true);
    // Each trial moves the main stream, so both trials start from the same saved position, and so
    // does the real read below.
    main.set_bit_position(start);
    const std::uint16_t without_bit = peek_bs_after_entity_common(true, true, streams, false);
    main.set_bit_position(start);
    if (!multileader_has_data_storage_bit(with_bit, without_bit)) return 0;
  }
  return main.read_bit() ? 1 : 0;
}

}  // namespace quillmar
