"""The module as Python sees it: its attributes, the two functions and their arguments."""

import math
import os
import pathlib

import pytest

import tolvane

UNREADABLE = "native backend cannot parse the drawing: strict error: "


def raises(exc_type, call, *args, **kwargs):
    with pytest.raises(exc_type) as info:
        call(*args, **kwargs)
    return info.value


def notes(error):
    return getattr(error, "__notes__", [])


def test_module_attributes():
    assert tolvane.__all__ == ["convert", "convert_file", "__version__"]
    assert tolvane.__version__ == "0.2.4"
    assert tolvane.__doc__ == ""
    assert tolvane.convert.__module__ == "tolvane"
    assert tolvane.convert.__text_signature__ == "(data, polygonize_closed=False, curve_tolerance=None)"
    assert tolvane.convert_file.__text_signature__ == "(path, polygonize_closed=False, curve_tolerance=None)"
    assert tolvane.convert.__doc__.startswith("Convert DWG bytes to GeoJSON.\n\nReturns a dict shaped like tolvane's")
    assert tolvane.convert.__doc__.endswith(
        "Coordinates are local \u2014 reproject with your own tooling (pyproj etc.);\ntolvane never guesses a CRS.")
    assert tolvane.convert_file.__doc__ == \
        "Convenience wrapper: read ``path`` and convert it (same result dict)."


def test_unreadable_bytes_raise_value_error():
    error = raises(ValueError, tolvane.convert, b"")
    assert str(error) == (UNREADABLE + "IO error: failed to fill whole buffer; "
                          "a failsafe re-read recovered no drawing content")
    # A container that opens but holds no readable section is a strict read with errors: an
    # empty result that says so, not a clean drawing.
    result = tolvane.convert(b"AC1015" + bytes(100))
    assert result["feature_count"] == 0
    assert result["warnings"] == ["drawing read with 3 errors; results may be incomplete"]


@pytest.mark.parametrize("function", ["convert", "convert_file"])
def test_argument_count_and_names(function):
    call = getattr(tolvane, function)
    first = "data" if function == "convert" else "path"
    assert str(raises(TypeError, call, b"", False, None, 1)) == \
        f"{function}() takes from 1 to 3 positional arguments but 4 were given"
    assert str(raises(TypeError, call, b"", colour=1)) == \
        f"{function}() got an unexpected keyword argument 'colour'"
    assert str(raises(TypeError, call, b"", False, polygonize_closed=True)) == \
        f"{function}() got multiple values for argument 'polygonize_closed'"
    error = raises(TypeError, call)
    assert str(error) == f"{function}() missing 1 required positional argument: '{first}'"
    assert notes(error) == []
    error = raises(TypeError, call, polygonize_closed=True)
    assert str(error) == f"{function}() missing 1 required positional argument: '{first}'"


@pytest.mark.parametrize("value, text", [
    (bytearray(b"x"), "'bytearray' object is not an instance of 'bytes'"),
    (memoryview(b"x"), "'memoryview' object is not an instance of 'bytes'"),
    ("text", "'str' object is not an instance of 'bytes'"),
    (None, "'None' is not an instance of 'bytes'"),
])
def test_data_must_be_bytes(value, text):
    error = raises(TypeError, tolvane.convert, value)
    assert str(error) == text
    assert notes(error) == ["while processing 'data'"]


def test_bytes_subclass_is_accepted():
    class Blob(bytes):
        pass
    assert str(raises(ValueError, tolvane.convert, Blob(b""))).startswith(UNREADABLE)


@pytest.mark.parametrize("value, text", [
    (1, "'int' object is not an instance of 'bool'"),
    (None, "'None' is not an instance of 'bool'"),
    ("yes", "'str' object is not an instance of 'bool'"),
])
def test_polygonize_closed_must_be_a_bool(value, text):
    for call in (lambda: tolvane.convert(b"", value), lambda: tolvane.convert(b"", polygonize_closed=value)):
        error = raises(TypeError, call)
        assert str(error) == text
        assert notes(error) == ["while processing 'polygonize_closed'"]
    for flag in (True, False):
        assert str(raises(ValueError, tolvane.convert, b"", flag)).startswith(UNREADABLE)


def numpy_like_bool(returns):
    """A stand-in for a NumPy boolean scalar: its type claims module numpy and name bool_."""
    cls = type("bool_", (), {"__bool__": lambda self: returns})
    cls.__module__ = "numpy"
    return cls()


def test_numpy_booleans_are_accepted():
    assert str(raises(ValueError, tolvane.convert, b"", numpy_like_bool(True))).startswith(UNREADABLE)
    np = pytest.importorskip("numpy")
    assert str(raises(ValueError, tolvane.convert, b"", np.bool_(True))).startswith(UNREADABLE)


def test_numpy_bool_that_is_not_a_bool():
    error = raises(TypeError, tolvane.convert, b"", numpy_like_bool(1))
    assert str(error) == "'int' object is not an instance of 'bool'"
    assert notes(error) == ["while processing 'polygonize_closed'"]


@pytest.mark.parametrize("value", [None, 0, 0.0, 1, 2.5, True, math.inf, -0.0])
def test_curve_tolerance_accepted(value):
    # Accepted tolerances reach the converter, which then fails on the empty input.
    assert str(raises(ValueError, tolvane.convert, b"", curve_tolerance=value)).startswith(UNREADABLE)


@pytest.mark.parametrize("value", [-1.0, -1, -1e-300, math.nan, -math.inf])
def test_curve_tolerance_must_be_non_negative(value):
    error = raises(ValueError, tolvane.convert, b"", False, value)
    assert str(error) == "curve_tolerance must be a non-negative number"
    assert notes(error) == ["while processing 'curve_tolerance'"]


def test_curve_tolerance_float_conversion_errors():
    error = raises(TypeError, tolvane.convert, b"", curve_tolerance="0.1")
    assert notes(error) == ["while processing 'curve_tolerance'"]

    class Index:
        def __index__(self):
            return 2
    assert str(raises(ValueError, tolvane.convert, b"", curve_tolerance=Index())).startswith(UNREADABLE)


def test_first_bad_argument_is_reported():
    error = raises(TypeError, tolvane.convert, "x", 1, "y")
    assert notes(error) == ["while processing 'data'"]
    error = raises(TypeError, tolvane.convert, b"", 1, "y")
    assert notes(error) == ["while processing 'polygonize_closed'"]


def test_convert_file_missing_file(tmp_path):
    missing = tmp_path / "missing.dwg"
    for path in (str(missing), missing):
        error = raises(ValueError, tolvane.convert_file, path)
        assert str(error) == f"cannot read {missing}: No such file or directory (os error 2)"


def test_convert_file_reads_then_converts(tmp_path):
    empty = tmp_path / "empty.dwg"
    empty.write_bytes(b"")
    assert str(raises(ValueError, tolvane.convert_file, empty)).startswith(UNREADABLE)
    assert str(raises(ValueError, tolvane.convert_file, os.fspath(empty), True, 0.1)).startswith(UNREADABLE)


def test_convert_file_other_read_failures(tmp_path):
    error = raises(ValueError, tolvane.convert_file, str(tmp_path))
    assert str(error) == f"cannot read {tmp_path}: Is a directory (os error 21)"
    error = raises(ValueError, tolvane.convert_file, "bad\0name.dwg")
    assert str(error) == "cannot read bad\0name.dwg: file name contained an unexpected NUL byte"


def test_convert_file_path_argument():
    error = raises(TypeError, tolvane.convert_file, b"drawing.dwg")
    assert str(error) == "'bytes' object is not an instance of 'str'"
    assert notes(error) == ["while processing 'path'"]
    error = raises(TypeError, tolvane.convert_file, 12)
    assert notes(error) == ["while processing 'path'"]

    class Custom:
        def __fspath__(self):
            return "/nonexistent/custom.dwg"
    error = raises(ValueError, tolvane.convert_file, Custom())
    assert str(error) == "cannot read /nonexistent/custom.dwg: No such file or directory (os error 2)"


def test_convert_file_arguments_checked_before_reading():
    error = raises(TypeError, tolvane.convert_file, "/nonexistent.dwg", 1)
    assert notes(error) == ["while processing 'polygonize_closed'"]
    error = raises(ValueError, tolvane.convert_file, "/nonexistent.dwg", curve_tolerance=-1.0)
    assert notes(error) == ["while processing 'curve_tolerance'"]
