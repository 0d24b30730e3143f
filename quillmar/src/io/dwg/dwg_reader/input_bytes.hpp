#pragma once
// The bytes of the file a reader reads: borrowed from the caller, who keeps them alive for the
// read (a converter reads the caller's buffer twice, strictly and in failsafe mode, without a
// copy), or owned when the reader was given a vector.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace quillmar {

class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(std::vector<std::uint8_t> owned) : owned_(std::move(owned)), view_(owned_) {}  // NOLINT: implicit
  InputBytes(const InputBytes& other) : InputBytes(other.copy()) {}
  InputBytes(InputBytes&& other) noexcept { *this = std::move(other); }
  InputBytes& operator=(const InputBytes& other) { return *this = other.copy(); }
  InputBytes& operator=(InputBytes&& other) noexcept {
    const bool borrowed = other.borrowed();
    owned_ = std::move(other.owned_);
    view_ = borrowed ? other.view_ : std::span<const std::uint8_t>(owned_);
    other.view_ = {};
    return *this;
  }

  // A view of bytes that outlive the reader.
  static InputBytes borrow(std::span<const std::uint8_t> bytes) {
    InputBytes out;
    out.view_ = bytes;
    return out;
  }

  const std::uint8_t* data() const { return view_.data(); }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  const std::uint8_t* begin() const { return view_.data(); }
  const std::uint8_t* end() const { return view_.data() + view_.size(); }
  std::uint8_t operator[](std::size_t i) const { return view_[i]; }
  operator std::span<const std::uint8_t>() const { return view_; }  // NOLINT: implicit

 private:
  bool borrowed() const { return view_.data() != owned_.data() || owned_.empty(); }
  InputBytes copy() const {
    if (borrowed()) return borrow(view_);
    return InputBytes(owned_);
  }

  std::vector<std::uint8_t> owned_;
  std::span<const std::uint8_t> view_;
};

}  // namespace quillmar
