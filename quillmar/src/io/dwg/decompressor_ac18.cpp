#include "io/dwg/decompressor_ac18.hpp"

#include <algorithm>
#include <cstring>

namespace quillmar {
namespace {

class Expander {
 public:
  Expander(std::span<const std::uint8_t> in, std::size_t n) : in_(in), out_(n) {}

  std::vector<std::uint8_t> run() {
    std::uint8_t b0 = in_[0];
    if (b0 < 0x10) {
      i_ = 1;
      literal_run(b0);
    }
    while (i_ < in_.size() && pos_ < out_.size()) {
      std::uint8_t op = in_[i_++];
      if (op < 0x10) {
        literal_run(op);
      } else if (op == 0x11) {
        break;
      } else if (!match(op)) {
        break;
      }
    }
    out_.resize(pos_);
    return std::move(out_);
  }

 private:
  // A run of zero bytes then one non-zero byte b: 255 per zero plus b. Input ending inside the
  // zeros gives 255 per zero read.
  std::size_t extended_count() {
    std::size_t zeros = 0;
    while (i_ < in_.size() && in_[i_] == 0) {
      ++zeros;
      ++i_;
    }
    std::size_t count = 255 * zeros;
    if (i_ < in_.size()) count += in_[i_++];
    return count;
  }

  // Copies up to n input bytes, stopping at the end of the input or of the output.
  void copy_literals(std::size_t n) {
    n = std::min({n, in_.size() - i_, out_.size() - pos_});
    std::memcpy(out_.data() + pos_, in_.data() + i_, n);
    i_ += n;
    pos_ += n;
  }

  // Opcodes 0x00..0x0F: 0 is 18 plus an extended count, the others op + 3.
  void literal_run(std::uint8_t op) { copy_literals(op == 0 ? 0x12 + extended_count() : op + 3u); }

  // Decodes one match opcode (0x10..0xFF except 0x11); false when its operands are missing.
  bool match(std::uint8_t op) {
    std::size_t length, distance, literals;
    if (op < 0x40) {
      if (op == 0x10 || op == 0x18) {
        length = 9 + extended_count();
      } else if (op == 0x20) {
        length = 0x21 + extended_count();
      } else if (op < 0x20) {
        length = (op & 7) + 2;
      } else {
        length = (op & 0x1F) + 2;
      }
      if (in_.size() - i_ < 2) return false;
      std::size_t b1 = in_[i_], b2 = in_[i_ + 1];
      i_ += 2;
      std::size_t field = (b2 << 6) | (b1 >> 2);
      distance = op < 0x20 ? field + ((op & 8u) << 11) + 0x4000 : field + 1;
      literals = b1 & 3;
    } else {
      if (in_.size() - i_ < 1) return false;
      std::size_t b1 = in_[i_++];
      length = (op >> 4) - 1;
      distance = (b1 << 2) + ((op >> 2) & 3) + 1;
      literals = op & 3;
    }
    copy_match(length, std::min(distance, pos_));
    copy_literals(literals);
    return true;
  }

  // Each byte is the one `distance` back from the current end, so a short distance repeats
  // the last bytes; distance 0 (a match at the very start) writes zeros.
  void copy_match(std::size_t length, std::size_t distance) {
    length = std::min(length, out_.size() - pos_);
    std::uint8_t* out = out_.data();
    if (distance == 0) {
      std::memset(out + pos_, 0, length);
    } else if (distance >= length) {
      std::memcpy(out + pos_, out + pos_ - distance, length);
    } else {
      for (std::size_t k = 0; k < length; ++k) out[pos_ + k] = out[pos_ + k - distance];
    }
    pos_ += length;
  }

  std::span<const std::uint8_t> in_;
  std::vector<std::uint8_t> out_;
  std::size_t i_ = 0;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> decompress_ac18(std::span<const std::uint8_t> input, std::size_t expected_size) {
  if (expected_size == 0 || input.empty()) return {};
  // A claimed size never reserves more than the input can fill.
  return Expander(input, std::min(expected_size, kAc18MaxExpansion * input.size())).run();
}

}  // namespace quillmar
