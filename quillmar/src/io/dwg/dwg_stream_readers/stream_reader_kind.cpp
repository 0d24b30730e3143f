/*
 * Maps each supported version code to the bit-stream generation its records use, and gives each
 * generation a name.
 */
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

#include <string>

namespace quillmar {

DwgResult<StreamReaderKind> stream_reader_kind_for_version(DwgVersion version) {
  switch (version) {
    case DwgVersion::AC1012:
    case DwgVersion::AC1014: return StreamReaderKind::AC12;
    case DwgVersion::AC1015: return StreamReaderKind::AC15;
    case DwgVersion::AC1018: return StreamReaderKind::AC18;
    case DwgVersion::AC1021: return StreamReaderKind::AC21;
    case DwgVersion::AC1024:
    case DwgVersion::AC1027:
    case DwgVersion::AC1032: return StreamReaderKind::AC24;
    // The error names Unknown, not the version that was passed in.
    default: return fail(DwgError::unsupported_version(std::string(version_name(DwgVersion::Unknown))));
  }
}

std::string_view stream_reader_kind_name(StreamReaderKind kind) {
  switch (kind) {
    case StreamReaderKind::AC12: return "AC12";
    case StreamReaderKind::AC15: return "AC15";
    case StreamReaderKind::AC18: return "AC18";
    case StreamReaderKind::AC21: return "AC21";
    case StreamReaderKind::AC24: return "AC24";
  }
  // Reached only for a value outside the enumerators, which is named like AC12.
  return "AC12";
}

}  // namespace quillmar
