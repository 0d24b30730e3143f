"""Shared helpers for the Python tests: where the real drawings live, and whether the module
can read them yet."""

import os
import pathlib

import pytest

import tolvane

REPO = pathlib.Path(__file__).resolve().parent.parent

# The text of the error the module gives while it is built without the DWG reader.
READER_MISSING = "the DWG reader is not available in this build"


def fixtures_root():
    """The fixtures folder (TOLVANE_FIXTURES, default ../shared/fixtures), or None when absent."""
    env = os.environ.get("TOLVANE_FIXTURES")
    root = pathlib.Path(env) if env else REPO / ".." / "shared" / "fixtures"
    return root.resolve() if (root / "dwg").is_dir() else None


def dwg_files(subdir):
    """Every *.dwg below fixtures/dwg/<subdir>, sorted; [None] when the folder is absent, so that
    a parametrised test still runs once and reports the missing folder."""
    root = fixtures_root()
    if root is None:
        return [None]
    return sorted((root / "dwg" / subdir).rglob("*.dwg")) or [None]


def file_id(path):
    return "absent" if path is None else f"{path.parent.name}/{path.name}"


@pytest.fixture(scope="session")
def fixtures():
    """The fixtures folder; skips when it is absent, fails under CI=true."""
    root = fixtures_root()
    if root is None:
        if os.environ.get("CI") == "true":
            pytest.fail("fixtures folder missing (set TOLVANE_FIXTURES); CI=true requires it")
        pytest.skip("fixtures folder missing (set TOLVANE_FIXTURES)")
    return root


@pytest.fixture(scope="session")
def reader(fixtures):
    """Skips the tests that need real drawings while the module has no DWG reader."""
    sample = fixtures / "dwg" / "versions" / "example_2000.dwg"
    try:
        tolvane.convert_file(sample)
    except ValueError as error:
        if READER_MISSING in str(error):
            pytest.skip("the module is built without the DWG reader; drawings cannot be read yet")
    return fixtures
