#include "shortest_double.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tolvane {
namespace {

// The library's own shortest digits (std::to_chars in scientific form), as digits and exponent.
ShortestDecimal reference(double v) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  ShortestDecimal out;
  int digits = 0;
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') continue;
    out.digits = out.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    ++digits;
  }
  int e = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, e);
  out.exponent = e - (digits - 1);
  return out;
}

// Equal as numbers: trailing zeros of the digits move into the exponent.
void expect_same(double v) {
  ShortestDecimal a = shortest_decimal(v), b = reference(v);
  for (ShortestDecimal* d : {&a, &b}) {
    while (d->digits != 0 && d->digits % 10 == 0) {
      d->digits /= 10;
      ++d->exponent;
    }
  }
  ASSERT_TRUE(a.digits == b.digits && a.exponent == b.exponent)
      << v << ": " << a.digits << "e" << a.exponent << " instead of " << b.digits << "e" << b.exponent;
}

TEST(ShortestDecimal, AgreesWithTheStandardLibrary) {
  // Every binary exponent, its smallest and largest mantissa and their neighbours.
  for (std::uint64_t exponent = 0; exponent < 2047; ++exponent) {
    for (const std::uint64_t mantissa : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, (std::uint64_t{1} << 52) - 1,
                                          (std::uint64_t{1} << 51), std::uint64_t{12345}}) {
      const std::uint64_t bits = exponent << 52 | mantissa;
      if (bits == 0) continue;
      double v;
      std::memcpy(&v, &bits, sizeof v);
      expect_same(v);
    }
  }
  // Powers of ten and the doubles beside them; integers; short decimals like drawing input.
  for (int e = -323; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    if (!(p > 0) || !std::isfinite(p)) continue;
    expect_same(p);
    expect_same(std::nextafter(p, 0.0));
    expect_same(std::nextafter(p, INFINITY));
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    expect_same(static_cast<double>(random() >> (random() % 64)) + 1.0);
    expect_same(static_cast<double>(random() % 100000000) / 1000.0 + 500000.0);
    expect_same((random() % 1000000) / std::pow(10.0, static_cast<double>(random() % 12)) + 1e-300);
    std::uint64_t bits = random() & ~(std::uint64_t{1} << 63);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v > 0) expect_same(v);
  }
  expect_same(std::numeric_limits<double>::denorm_min());
  expect_same(std::numeric_limits<double>::min());
  expect_same(std::numeric_limits<double>::max());
}

}  // namespace
}  // namespace tolvane
