#pragma once
#include <cstdint>

namespace quillmar {

// How a handle reference refers to its record.
enum class ReferenceKind : std::uint8_t {
  Other = 0,  // every other code, the relative ones included
  SoftOwner = 1,
  HardOwner = 2,
  SoftPointer = 3,
  HardPointer = 4,
};

// The handle reference code of an absolute reference as its kind (2..5 -> 1..4; anything else 0).
constexpr ReferenceKind reference_kind_of_code(std::uint8_t code) {
  switch (code) {
    case 2: return ReferenceKind::SoftOwner;
    case 3: return ReferenceKind::HardOwner;
    case 4: return ReferenceKind::SoftPointer;
    case 5: return ReferenceKind::HardPointer;
    default: return ReferenceKind::Other;
  }
}

}  // namespace quillmar
