#!/usr/bin/env python3
"""Prints one line per drawing and option set: the SHA-256 of the whole result of
tolvane.convert_file (the GeoJSON text, every other key of the dict, or the error text).

Two builds convert alike when their outputs are identical, so a change that must not alter the
output is checked by running this once with the old module and once with the new one and
comparing the two listings (diff). The module is the one on sys.path; PYTHONPATH picks another.

Damaged copies of the whole-drawing fixtures (dwg/versions: cut short, and with bytes
overwritten at fixed places) go through tolvane.convert, so the failsafe paths are compared too.

usage: python3 bench/result_digest.py [--threads N] [FIXTURES]
       (default TOLVANE_FIXTURES or ../shared/fixtures; every drawing below dwg/ and large/)
"""

import argparse
import hashlib
import json
import os
import pathlib
import random
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent

OPTION_SETS = [
    ("default", {}),
    ("polygonize", {"polygonize_closed": True}),
    ("tolerance-0", {"curve_tolerance": 0.0}),
    ("tolerance-1", {"curve_tolerance": 1.0}),
]


def digest(result):
    h = hashlib.sha256()
    h.update(result["geojson"].encode("utf-8", "surrogatepass"))
    rest = {k: v for k, v in result.items() if k != "geojson"}
    h.update(json.dumps(rest, sort_keys=False, ensure_ascii=True).encode())
    h.update(json.dumps(list(result.keys())).encode())
    return h.hexdigest()


def damaged_copies(data):
    """Deterministic damage: the first 60 % of the file, and 64 bytes overwritten past the header."""
    yield "cut-60", data[: len(data) * 6 // 10]
    rng = random.Random(len(data))
    hurt = bytearray(data)
    for _ in range(64):
        hurt[rng.randrange(0x100, len(hurt))] = rng.randrange(256)
    yield "overwritten", bytes(hurt)


def line_of(call):
    try:
        result = call()
        return f"{digest(result)} features={result['feature_count']}"
    except ValueError as e:
        return "error " + hashlib.sha256(str(e).encode()).hexdigest()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fixtures", nargs="?", type=pathlib.Path,
                        default=pathlib.Path(os.environ.get("TOLVANE_FIXTURES") or REPO / ".." / "shared" / "fixtures"))
    parser.add_argument("--threads", type=int, default=0, help="processors to run on (0: all)")
    args = parser.parse_args(argv)
    if args.threads:
        os.sched_setaffinity(0, set(sorted(os.sched_getaffinity(0))[: args.threads]))

    import tolvane

    files = sorted((args.fixtures / "dwg").rglob("*.dwg")) + sorted((args.fixtures / "large").glob("*.dwg"))
    for path in files:
        name = path.relative_to(args.fixtures)
        for label, options in OPTION_SETS:
            print(f"{name} {label} {line_of(lambda: tolvane.convert_file(path, **options))}", flush=True)
        if name.parts[:2] == ("dwg", "versions"):
            for label, data in damaged_copies(path.read_bytes()):
                print(f"{name} {label} {line_of(lambda: tolvane.convert(data))}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
