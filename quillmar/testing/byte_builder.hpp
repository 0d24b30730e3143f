#pragma once
// Builds small synthetic binary images for tests: little-endian fields written at the end or
// at a given offset (the image grows with zeros as needed).

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace testing_support {

class ByteBuilder {
 public:
  ByteBuilder() = default;
  explicit ByteBuilder(std::size_t size) : bytes_(size, 0) {}

  // Later writes go to `offset` (and on from there).
  ByteBuilder& at(std::size_t offset) {
    pos_ = offset;
    return *this;
  }
  template <class T>
  ByteBuilder& le(T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) put(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    return *this;
  }
  ByteBuilder& u8(std::uint8_t v) { return le(v); }
  ByteBuilder& u16(std::uint16_t v) { return le(v); }
  ByteBuilder& u32(std::uint32_t v) { return le(v); }
  ByteBuilder& i32(std::int32_t v) { return le(v); }
  ByteBuilder& u64(std::uint64_t v) { return le(v); }
  ByteBuilder& i64(std::int64_t v) { return le(v); }
  ByteBuilder& text(std::string_view s) {
    for (char c : s) put(static_cast<std::uint8_t>(c));
    return *this;
  }
  ByteBuilder& bytes(std::span<const std::uint8_t> b) {
    if (!b.empty()) std::memcpy(room(b.size()), b.data(), b.size());
    return *this;
  }
  ByteBuilder& zeros(std::size_t n) {
    if (n > 0) std::memset(room(n), 0, n);
    return *this;
  }

  std::size_t position() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& data() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void put(std::uint8_t b) { *room(1) = b; }
  // Where the next `n` bytes go; the position moves past them.
  std::uint8_t* room(std::size_t n) {
    if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n, 0);
    pos_ += n;
    return bytes_.data() + pos_ - n;
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace testing_support
