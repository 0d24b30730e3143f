#include "shortest_double.hpp"

#include <bit>

namespace tolvane {
namespace {

#include "shortest_double_tables.inc"

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kPow5InverseBits = 125;
constexpr int kPow5Bits = 125;

// floor(log2(5^e)) + 1, floor(log10(2^e)) and floor(log10(5^e)), exact over the range used.
std::int32_t pow5_bits(std::int32_t e) { return static_cast<std::int32_t>((static_cast<std::uint32_t>(e) * 1217359) >> 19) + 1; }
std::uint32_t log10_pow2(std::int32_t e) { return (static_cast<std::uint32_t>(e) * 78913) >> 18; }
std::uint32_t log10_pow5(std::int32_t e) { return (static_cast<std::uint32_t>(e) * 732923) >> 20; }

bool multiple_of_pow5(std::uint64_t value, std::uint32_t p) {
  std::uint32_t count = 0;
  for (; value % 5 == 0 && count < p; value /= 5) ++count;
  return count >= p;
}

bool multiple_of_pow2(std::uint64_t value, std::uint32_t p) { return (value & ((std::uint64_t{1} << p) - 1)) == 0; }

// (m * multiplier) >> shift, for a 128-bit multiplier and shift >= 64.
std::uint64_t mul_shift(std::uint64_t m, const std::uint64_t* multiplier, std::int32_t shift) {
  const unsigned __int128 low = static_cast<unsigned __int128>(m) * multiplier[0];
  const unsigned __int128 high = static_cast<unsigned __int128>(m) * multiplier[1];
  return static_cast<std::uint64_t>(((low >> 64) + high) >> (shift - 64));
}

}  // namespace

ShortestDecimal shortest_decimal(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  const std::uint32_t biased_exponent = static_cast<std::uint32_t>(bits >> kMantissaBits) & 0x7FF;

  // The double as m2 * 2^e2, with two more bits below for the halfway points to its neighbours.
  std::int32_t e2;
  std::uint64_t m2;
  if (biased_exponent == 0) {
    e2 = 1 - kExponentBias - kMantissaBits - 2;
    m2 = mantissa;
  } else {
    e2 = static_cast<std::int32_t>(biased_exponent) - kExponentBias - kMantissaBits - 2;
    m2 = (std::uint64_t{1} << kMantissaBits) | mantissa;
  }
  // Round-half-even reading: an even mantissa owns the halfway points.
  const bool accept_bounds = (m2 & 1) == 0;
  const std::uint64_t mv = 4 * m2;
  // The gap below is half as wide when the mantissa is a power of two (and not the smallest).
  const std::uint32_t mm_shift = mantissa != 0 || biased_exponent <= 1;

  // The value and the two halfway points, scaled by a power of ten into 64 bits.
  std::uint64_t vr, vp, vm;
  std::int32_t e10;
  bool vm_trailing_zeros = false;
  bool vr_trailing_zeros = false;
  if (e2 >= 0) {
    const std::uint32_t q = log10_pow2(e2) - (e2 > 3);
    e10 = static_cast<std::int32_t>(q);
    const std::int32_t k = kPow5InverseBits + pow5_bits(static_cast<std::int32_t>(q)) - 1;
    const std::int32_t i = -e2 + static_cast<std::int32_t>(q) + k;
    vr = mul_shift(mv, kPow5InverseSplit[q], i);
    vp = mul_shift(mv + 2, kPow5InverseSplit[q], i);
    vm = mul_shift(mv - 1 - mm_shift, kPow5InverseSplit[q], i);
    if (q <= 21) {
      // Only one of mv, mv + 2 and the lower point can be a multiple of 5.
      if (mv % 5 == 0) {
        vr_trailing_zeros = multiple_of_pow5(mv, q);
      } else if (accept_bounds) {
        vm_trailing_zeros = multiple_of_pow5(mv - 1 - mm_shift, q);
      } else {
        vp -= multiple_of_pow5(mv + 2, q);
      }
    }
  } else {
    const std::uint32_t q = log10_pow5(-e2) - (-e2 > 1);
    e10 = static_cast<std::int32_t>(q) + e2;
    const std::int32_t i = -e2 - static_cast<std::int32_t>(q);
    const std::int32_t k = pow5_bits(i) - kPow5Bits;
    const std::int32_t j = static_cast<std::int32_t>(q) - k;
    vr = mul_shift(mv, kPow5Split[i], j);
    vp = mul_shift(mv + 2, kPow5Split[i], j);
    vm = mul_shift(mv - 1 - mm_shift, kPow5Split[i], j);
    if (q <= 1) {
      // mv has two trailing zero bits; the lower point one exactly when mm_shift is 1.
      vr_trailing_zeros = true;
      if (accept_bounds) {
        vm_trailing_zeros = mm_shift == 1;
      } else {
        --vp;
      }
    } else if (q < 63) {
      vr_trailing_zeros = multiple_of_pow2(mv, q);
    }
  }

  // Drop digits while the interval between the halfway points still holds a shorter number.
  std::int32_t removed = 0;
  std::uint64_t output;
  if (vm_trailing_zeros || vr_trailing_zeros) {
    // The exact cases (rare): trailing zeros decide ties.
    std::uint32_t last_removed = 0;
    while (vp / 10 > vm / 10) {
      vm_trailing_zeros &= vm % 10 == 0;
      vr_trailing_zeros &= last_removed == 0;
      last_removed = static_cast<std::uint32_t>(vr % 10);
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    if (vm_trailing_zeros) {
      while (vm % 10 == 0) {
        vr_trailing_zeros &= last_removed == 0;
        last_removed = static_cast<std::uint32_t>(vr % 10);
        vr /= 10;
        vp /= 10;
        vm /= 10;
        ++removed;
      }
    }
    if (vr_trailing_zeros && last_removed == 5 && vr % 2 == 0) last_removed = 4;  // exactly half: even
    output = vr + ((vr == vm && (!accept_bounds || !vm_trailing_zeros)) || last_removed >= 5);
  } else {
    bool round_up = false;
    if (vp / 100 > vm / 100) {  // two digits at a time, the common start
      round_up = vr % 100 >= 50;
      vr /= 100;
      vp /= 100;
      vm /= 100;
      removed += 2;
    }
    while (vp / 10 > vm / 10) {
      round_up = vr % 10 >= 5;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    output = vr + (vr == vm || round_up);
  }
  return {output, e10 + removed};
}

}  // namespace tolvane
