#pragma once
#include <cstdint>
#include <vector>

namespace quillmar {

// The preview picture stored in a drawing file.
struct PreviewImage {
  enum class Kind : std::uint8_t { Bmp = 0, Wmf = 1, Png = 2 };
  Kind kind = Kind::Bmp;
  std::vector<std::uint8_t> data;
};

}  // namespace quillmar
