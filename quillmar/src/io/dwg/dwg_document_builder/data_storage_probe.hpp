#pragma once
// The data-storage bit of R2013 and later entity records.
//
// From AC1027 every entity record carries one bit after its extension-dictionary reference
// that says part of its data lives in the data-storage section. MULTILEADER records are not
// trusted to carry it: whether the bit is there is decided by reading the rest of the common
// data both ways and looking at the first value of the record's own data.

#include <cstdint>

#include "io/dwg/dwg_stream_readers/record_streams.hpp"

namespace quillmar {

// The type code of MULTILEADER records.
inline constexpr std::uint16_t kMultiLeaderTypeCode = 0xFFFD;

// Reads over the rest of the common entity data from the main position (skipping one bit first
// when `skip_leading_bit`) and returns the BS that follows it. Moves `streams.main`; the caller
// restores it.
std::uint16_t peek_bs_after_entity_common(bool r2007_or_later, bool r2010_or_later, RecordStreams& streams,
                                          bool skip_leading_bit);

// Whether a MULTILEADER record stores the bit at the main position, from the two trial values:
// when exactly one is 2 the bit is there if `with_bit` is; otherwise it is there when
// `with_bit` is below 11 and `without_bit` is 11 or more.
bool multileader_has_data_storage_bit(std::uint16_t with_bit, std::uint16_t without_bit);

// The data-storage flag of an entity record of any version, read at the main position: no bit
// before AC1027, the trial for MULTILEADER records, one bit otherwise. The main stream ends
// after the bit when there is one, else where it was.
std::uint8_t read_data_storage_flag(RecordStreams& streams, std::uint16_t type_code);

}  // namespace quillmar
