#include "io/dwg/decompressor_ac21.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace quillmar {
namespace {

// Literal runs shorter than 32 bytes: output byte i of an n-byte run comes from the run-relative
// source offset at position i of row n (ranges ascending).
constexpr std::string_view kLiteralOrder[32] = {
    "",
    "0",
    "1, 0",
    "2, 1, 0",
    "0-3",
    "4, 0-3",
    "5, 1-4, 0",
    "6, 5, 1-4, 0",
    "0-7",
    "8, 0-7",
    "9, 1-8, 0",
    "10, 9, 1-8, 0",
    "8-11, 0-7",
    "12, 8-11, 0-7",
    "13, 9-12, 1-8, 0",
    "14, 13, 9-12, 1-8, 0",
    "8-15, 0-7",
    "9-16, 8, 0-7",
    "17, 9-16, 1-8, 0",
    "18, 17, 16, 8-15, 0-7",
    "16-19, 8-15, 0-7",
    "20, 16-19, 8-15, 0-7",
    "21, 20, 16-19, 8-15, 0-7",
    "22, 21, 20, 16-19, 8-15, 0-7",
    "16-23, 8-15, 0-7",
    "17-24, 16, 8-15, 0-7",
    "25, 17-24, 16, 8-15, 0-7",
    "26, 25, 17-24, 16, 8-15, 0-7",
    "24-27, 16-23, 8-15, 0-7",
    "28, 24-27, 16-23, 8-15, 0-7",
    "29, 28, 24-27, 16-23, 8-15, 0-7",
    "30, 26-29, 18-25, 10-17, 2-9, 1, 0",
};

using OrderTable = std::array<std::array<std::uint8_t, 31>, 32>;

consteval OrderTable build_order_table() {
  OrderTable table{};
  for (std::size_t n = 1; n < 32; ++n) {
    std::string_view row = kLiteralOrder[n];
    std::size_t at = 0, i = 0;
    auto number = [&] {
      std::size_t v = 0;
      while (i < row.size() && row[i] >= '0' && row[i] <= '9') v = v * 10 + (row[i++] - '0');
      return v;
    };
    while (i < row.size()) {
      std::size_t first = number(), last = first;
      if (i < row.size() && row[i] == '-') {
        ++i;
        last = number();
      }
      for (std::size_t v = first; v <= last; ++v) table[n][at++] = static_cast<std::uint8_t>(v);
      while (i < row.size() && (row[i] == ',' || row[i] == ' ')) ++i;
    }
    if (at != n) throw "literal order row does not name n offsets";
  }
  return table;
}

constexpr OrderTable kOrder = build_order_table();

class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> src, std::size_t end, std::span<std::uint8_t> out)
      : src_(src), e_(end), out_(out) {}

  std::size_t produced() const { return o_; }

  void run(std::size_t start) {
    if (start >= e_ || e_ - start <= 1) return;
    std::uint8_t op = src_[start];
    p_ = start + 1;
    std::size_t literals = 0;
    if ((op >> 4) == 2) {
      if (src_.size() - start <= 3) return;
      p_ = start + 4;
      literals = src_[start + 3] & 7;
    }
    if (p_ >= e_) return;
    for (;;) {
      // A literal run: the pending count, or a run opcode's own length.
      if (literals == 0 && !run_length(op, literals)) return;
      if (!copy_literals(literals)) return;
      if (p_ >= e_ || o_ >= out_.size()) return;
      op = src_[p_++];  // right after a literal run this is always a match opcode
      std::size_t cls = op >> 4;
      for (;;) {
        if (!match(op, cls, literals)) return;
        if (o_ >= out_.size() || p_ >= e_) return;
        if (literals != 0) break;
        op = src_[p_++];
        if ((op >> 4) == 0) break;  // a run opcode: op + 8 literal bytes
        cls = (op >> 4) == 15 ? 0 : op >> 4;
      }
    }
  }

 private:
  bool next(std::size_t& b) {
    if (p_ >= src_.size()) return false;
    b = src_[p_++];
    return true;
  }

  // op + 8 bytes; op 0x0F takes an extended length: 0x17 + the next byte, and for 0xFF 0x116
  // plus 16-bit words while they are 0xFFFF.
  bool run_length(std::uint8_t op, std::size_t& length) {
    length = op + 8u;
    if (length != 0x17) return true;
    std::size_t b;
    if (!next(b)) return false;
    length = b + 0x17;
    if (b != 0xFF) return true;
    length = 0x116;
    for (;;) {
      std::size_t lo, hi;
      if (!next(lo) || !next(hi)) return false;
      std::size_t w = lo | (hi << 8);
      length += w;
      if (w != 0xFFFF) return true;
    }
  }

  bool copy_literals(std::size_t length) {
    if (src_.size() - p_ < length) return false;
    const std::uint8_t* s = src_.data() + p_;
    // Whole 32-byte blocks: the four 8-byte groups in reverse order.
    while (length >= 32) {
      if (out_.size() - std::min(o_, out_.size()) >= 32) {
        std::uint8_t* d = out_.data() + o_;
        std::memcpy(d, s + 24, 8);
        std::memcpy(d + 8, s + 16, 8);
        std::memcpy(d + 16, s + 8, 8);
        std::memcpy(d + 24, s, 8);
      } else {
        for (std::size_t k = 0; k < 32 && o_ + k < out_.size(); ++k) out_[o_ + k] = s[(3 - k / 8) * 8 + k % 8];
      }
      s += 32;
      p_ += 32;
      o_ += 32;
      length -= 32;
    }
    if (length != 0) {
      copy_ac21_literals(src_, p_, out_, o_, length);
      p_ += length;
      o_ += length;
    }
    return true;
  }

  // Decodes the operands of a match of class `cls`, copies it and sets the literal count that
  // follows. False when an operand lies past the end of the source.
  bool match(std::uint8_t op, std::size_t cls, std::size_t& literals) {
    std::size_t length, distance, b1, b2, b3, b4;
    if (!next(b1)) return false;
    if (cls == 0 || cls == 1) {
      if (!next(b2)) return false;
      if (cls == 0) {
        length = (op & 0x0F) + 0x13 + ((b2 & 0x80) ? 0x10 : 0);
        distance = b1 + ((b2 & 0x78) << 5) + 1;
      } else {
        length = (op & 0x0F) + 3;
        distance = b1 + ((b2 & 0xF8) << 5) + 1;
      }
      literals = b2 & 7;
    } else if (cls == 2) {
      if (!next(b2) || !next(b3)) return false;
      if ((op & 8) == 0) {
        length = (b3 & 0xF8) + (op & 7);
        distance = b1 + (b2 << 8);
        literals = b3 & 7;
      } else {
        if (!next(b4)) return false;
        length = (op & 7) + (b3 << 3) + ((b4 & 0xF8) << 8) + 0x100;
        distance = b1 + (b2 << 8) + 1;
        literals = b4 & 7;
      }
    } else {
      length = op >> 4;
      distance = (op & 0x0F) + ((b1 & 0xF8) << 1) + 1;
      literals = b1 & 7;
    }
    copy_match(length, distance);
    return true;
  }

  // Copies byte by byte from `distance` back, so overlapping copies repeat the last bytes; a
  // distance beyond the output produced copies nothing. The position always advances.
  void copy_match(std::size_t length, std::size_t distance) {
    if (length != 0 && distance <= o_ && distance != 0) {
      std::size_t n = std::min(length, out_.size() - o_);
      std::uint8_t* d = out_.data() + o_;
      const std::uint8_t* from = d - distance;
      if (distance >= n) {
        std::memcpy(d, from, n);
      } else {
        for (std::size_t k = 0; k < n; ++k) d[k] = from[k];
      }
    }
    o_ += length;
  }

  std::span<const std::uint8_t> src_;
  std::size_t e_;
  std::span<std::uint8_t> out_;
  std::size_t p_ = 0;
  std::size_t o_ = 0;
};

}  // namespace

bool copy_ac21_literals(std::span<const std::uint8_t> source, std::size_t source_position,
                        std::span<std::uint8_t> output, std::size_t output_position, std::size_t count) {
  if (count == 0 || count > 31 || source_position > source.size() || source.size() - source_position < count) {
    return false;
  }
  const std::uint8_t* s = source.data() + source_position;
  const auto& order = kOrder[count];
  std::size_t room = output_position < output.size() ? output.size() - output_position : 0;
  std::size_t n = std::min(count, room);
  for (std::size_t i = 0; i < n; ++i) output[output_position + i] = s[order[i]];
  return true;
}

std::size_t decompress_ac21_into(std::span<const std::uint8_t> source, std::size_t start,
                                 std::size_t compressed_length, std::span<std::uint8_t> output) {
  if (start >= source.size()) return 0;
  // The compressed range cannot reach past the source.
  std::size_t end = start + std::min(compressed_length, source.size() - start);
  Decoder decoder(source, end, output);
  decoder.run(start);
  return decoder.produced();
}

std::size_t decompress_ac21(std::span<const std::uint8_t> source, std::size_t start, std::size_t compressed_length,
                            std::span<std::uint8_t> output) {
  if (output.size() >= 32) return decompress_ac21_into(source, start, compressed_length, output);
  std::array<std::uint8_t, 32> scratch{};
  std::size_t produced = decompress_ac21_into(source, start, compressed_length, scratch);
  std::copy_n(scratch.begin(), output.size(), output.begin());
  return produced;
}

}  // namespace quillmar
