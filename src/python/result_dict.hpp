#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <optional>
#include <span>

namespace tolvane {

// Converts the bytes and returns the result dict (a new reference), or nullptr with a Python
// exception set: ValueError with the error chain when the conversion fails.
PyObject* run_conversion_to_dict(std::span<const std::uint8_t> data, bool polygonize_closed,
                                 std::optional<double> curve_tolerance);

}  // namespace tolvane
