/*
 * Maps each version code to its tag text; Unknown and any cast value outside the enumerators leave
 * the switch and share the "Unknown" fallback.
 */
#include "document/dwg_version.hpp"

namespace quillmar {

std::string_view version_name(DwgVersion version) {
  switch (version) {
    case DwgVersion::AC1012: return "AC1012";
    case DwgVersion::AC1014: return "AC1014";
    case DwgVersion::AC1015: return "AC1015";
    case DwgVersion::AC1018: return "AC1018";
    case DwgVersion::AC1021: return "AC1021";
    case DwgVersion::AC1024: return "AC1024";
    case DwgVersion::AC1027: return "AC1027";
    case DwgVersion::AC1032: return "AC1032";
    case DwgVersion::Unknown: break;
  }
  return "Unknown";
}

}  // namespace quillmar
