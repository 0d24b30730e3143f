#!/usr/bin/env python3
"""Times tolvane.convert_file over the fixture drawings: the median of several runs per file,
the throughput in MB/s and the peak memory of converting each file. A figure, not a test.

Each drawing is converted in a fresh interpreter, so that its peak memory is its own: "peak MB"
is that process's peak resident size, "+MB" what the conversions added to the interpreter with
the module loaded.

usage: python3 bench/convert.py [--runs N] [FIXTURES]   (default TOLVANE_FIXTURES or ../shared/fixtures)
"""

import argparse
import json
import os
import pathlib
import resource
import statistics
import subprocess
import sys
import time

REPO = pathlib.Path(__file__).resolve().parent.parent


def peak_rss_kb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss  # kilobytes on Linux


def measure_one(path, runs):
    """Converts one drawing `runs` times in this process; prints the figures as JSON."""
    import tolvane

    base = peak_rss_kb()
    times = []
    features = "error"
    for _ in range(runs):
        start = time.perf_counter()
        try:
            features = tolvane.convert_file(path)["feature_count"]
        except ValueError:
            features = "error"
        times.append(time.perf_counter() - start)
    print(json.dumps({"median": statistics.median(times), "features": features, "base_kb": base,
                      "peak_kb": peak_rss_kb()}))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fixtures", nargs="?", type=pathlib.Path,
                        default=pathlib.Path(os.environ.get("TOLVANE_FIXTURES") or REPO / ".." / "shared" / "fixtures"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--one", type=pathlib.Path, help=argparse.SUPPRESS)  # the child's side
    args = parser.parse_args(argv)
    if args.one:
        measure_one(args.one, args.runs)
        return 0

    files = sorted((args.fixtures / "dwg").rglob("*.dwg"))
    if not files:
        print(f"no drawings below {args.fixtures / 'dwg'}", file=sys.stderr)
        return 1

    total_bytes = 0
    total_seconds = 0.0
    largest_peak = 0
    print(f"{'drawing':40} {'size KB':>9} {'median ms':>10} {'MB/s':>8} {'features':>9} {'peak MB':>8} {'+MB':>6}")
    for path in files:
        child = subprocess.run([sys.executable, __file__, "--one", str(path), "--runs", str(args.runs)],
                               capture_output=True, text=True, check=True)
        figures = json.loads(child.stdout)
        size = path.stat().st_size
        median = figures["median"]
        if figures["features"] != "error":  # a refused drawing says nothing about conversion speed
            total_bytes += size
            total_seconds += median
        largest_peak = max(largest_peak, figures["peak_kb"])
        name = str(path.relative_to(args.fixtures / "dwg"))
        print(f"{name:40} {size / 1024:9.1f} {median * 1000:10.2f} {size / 1e6 / median:8.1f} "
              f"{figures['features']!s:>9} {figures['peak_kb'] / 1024:8.1f} "
              f"{(figures['peak_kb'] - figures['base_kb']) / 1024:6.1f}")
    rate = f"{total_bytes / 1e6 / total_seconds:.1f} MB/s over the converted drawings" if total_seconds else \
        "no drawing converted"
    print(f"all {len(files)} drawings: {rate}; largest peak memory {largest_peak / 1024:.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
