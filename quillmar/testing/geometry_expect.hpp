/*
 * Compares points and boxes component by component within an absolute tolerance, 1e-12 by default,
 * in gtest. A further check tells whether a point has only finite coordinates.
 */
#pragma once
// Comparisons of geometry values within floating-point error, for entity tests.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/bounding_box.hpp"
#include "geometry/vector.hpp"

namespace testing_support {

inline void expect_near(const quillmar::Vector3D& actual, const quillmar::Vector3D& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A box matches when its min and max corners both match.
inline void expect_near(const quillmar::BoundingBox& actual, const quillmar::BoundingBox& expected,
                        double tolerance = 1e-12) {
  expect_near(actual.min, expected.min, tolerance);
  expect_near(actual.max, expected.max, tolerance);
}

inline bool finite(const quillmar::Vector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace testing_support
