#!/usr/bin/env python3
"""Times tolvane.convert_file over the fixture drawings: the median of several runs per file,
the throughput in MB/s and the peak memory of the process. A figure, not a test.

usage: python3 bench/convert.py [--runs N] [FIXTURES]   (default TOLVANE_FIXTURES or ../shared/fixtures)
"""

import argparse
import os
import pathlib
import resource
import statistics
import sys
import time

import tolvane

REPO = pathlib.Path(__file__).resolve().parent.parent


def peak_rss_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0  # kilobytes on Linux


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fixtures", nargs="?", type=pathlib.Path,
                        default=pathlib.Path(os.environ.get("TOLVANE_FIXTURES") or REPO / ".." / "shared" / "fixtures"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args(argv)

    files = sorted((args.fixtures / "dwg").rglob("*.dwg"))
    if not files:
        print(f"no drawings below {args.fixtures / 'dwg'}", file=sys.stderr)
        return 1

    total_bytes = 0
    total_seconds = 0.0
    print(f"{'drawing':50} {'size KB':>9} {'median ms':>10} {'MB/s':>8} {'features':>9}")
    for path in files:
        size = path.stat().st_size
        times = []
        features = "error"
        for _ in range(args.runs):
            start = time.perf_counter()
            try:
                features = tolvane.convert_file(path)["feature_count"]
            except ValueError:
                features = "error"
            times.append(time.perf_counter() - start)
        median = statistics.median(times)
        if features != "error":  # a refused drawing says nothing about conversion speed
            total_bytes += size
            total_seconds += median
        name = str(path.relative_to(args.fixtures / "dwg"))
        print(f"{name:50} {size / 1024:9.1f} {median * 1000:10.2f} {size / 1e6 / median:8.1f} {features!s:>9}")
    rate = f"{total_bytes / 1e6 / total_seconds:.1f} MB/s over the converted drawings" if total_seconds else \
        "no drawing converted"
    print(f"all {len(files)} drawings: {rate}; peak memory {peak_rss_mb():.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
