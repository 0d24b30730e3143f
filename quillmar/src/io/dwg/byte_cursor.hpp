#pragma once
// A cursor over little-endian byte fields: the file header, the page and section maps and the
// page headers of the DWG container are read with it. Every read checks the bytes left in
// subtraction form; a read that does not fit fails with the end-of-data error and leaves the
// cursor at the end of the data, as the container readers report it.

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "document/dwg_error.hpp"

namespace quillmar {

// The little-endian integer of sizeof(T) bytes at `p` (the caller has checked the bounds).
template <class T>
  requires std::is_integral_v<T>
T load_le(const std::uint8_t* p) {
  std::make_unsigned_t<T> v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::make_unsigned_t<T>>(p[i]) << (8 * i);
  return static_cast<T>(v);
}

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> data, std::uint64_t position = 0)
      : data_(data), position_(position) {}

  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return data_.size(); }
  // Bytes from the position to the end (0 when the position lies past the end).
  std::uint64_t remaining() const { return position_ < data_.size() ? data_.size() - position_ : 0; }
  bool has(std::uint64_t n) const { return remaining() >= n; }
  void seek(std::uint64_t position) { position_ = position; }

  // The next n bytes as a view into the data; the position moves past them.
  DwgResult<std::span<const std::uint8_t>> bytes(std::uint64_t n) {
    if (!has(n)) return end_of_data();
    auto out = data_.subspan(position_, n);
    position_ += n;
    return out;
  }

  DwgResult<void> skip(std::uint64_t n) {
    if (!has(n)) return end_of_data();
    position_ += n;
    return {};
  }

  template <class T>
    requires std::is_integral_v<T>
  DwgResult<T> read() {
    if (!has(sizeof(T))) return end_of_data();
    T v = load_le<T>(data_.data() + position_);
    position_ += sizeof(T);
    return v;
  }

  DwgResult<std::uint8_t> u8() { return read<std::uint8_t>(); }
  DwgResult<std::uint16_t> u16() { return read<std::uint16_t>(); }
  DwgResult<std::uint32_t> u32() { return read<std::uint32_t>(); }
  DwgResult<std::uint64_t> u64() { return read<std::uint64_t>(); }
  DwgResult<std::int32_t> i32() { return read<std::int32_t>(); }
  DwgResult<std::int64_t> i64() { return read<std::int64_t>(); }

 private:
  std::unexpected<DwgError> end_of_data() {
    position_ = data_.size();
    return fail(DwgError::end_of_data());
  }

  std::span<const std::uint8_t> data_;
  std::uint64_t position_;
};

}  // namespace quillmar
