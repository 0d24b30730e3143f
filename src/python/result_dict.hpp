#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvane {

// Converts the bytes and returns the result dict (a new reference), or nullptr with a Python
// exception set: ValueError with the error chain when the conversion fails. When the call owns
// the buffer `data` views, `owned_input` is it: it is freed as soon as the conversion is done.
PyObject* run_conversion_to_dict(std::span<const std::uint8_t> data, bool polygonize_closed,
                                 std::optional<double> curve_tolerance,
                                 std::vector<std::uint8_t>* owned_input = nullptr);

}  // namespace tolvane
