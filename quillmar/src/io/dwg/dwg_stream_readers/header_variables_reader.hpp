#pragma once
// The header variables in file order: one table of rows, each with the versions that store
// it, the data codes it reads and the field it fills. One misread row would shift every later
// value, so the order lives in data, not in hundreds of hand-written reads.

#include <cstdint>
#include <span>

#include "document/dwg_version.hpp"
#include "document/header_variables.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"

namespace quillmar {

// One step of the read order: read (and store or drop) one value or a fixed run of values.
struct HeaderRow {
  std::uint16_t number;  // place in the read order, from 1
  DwgVersion first;      // the versions that store the row, inclusive
  DwgVersion last;
  void (*read)(HeaderStreams&, HeaderVariables&);

  constexpr bool is_read_by(DwgVersion version) const { return first <= version && version <= last; }
};

// Every row in read order.
std::span<const HeaderRow> header_rows();

// Reads the rows that `version` stores into `header`, which holds the defaults beforehand;
// rows of other versions leave their fields alone. Cannot fail: values past the end of the
// data read as zeros.
void read_header_variables(HeaderStreams& streams, DwgVersion version, HeaderVariables& header);

}  // namespace quillmar
