#!/usr/bin/env python3
"""Times tolvane.convert_file over the fixture drawings and the large drawings, with one worker
thread and with all of them. A figure, not a test.

For each drawing and thread count it prints the median of several calls: the whole call and its
stages (the read of the drawing; the conversion of model space, which writes the GeoJSON text
as it goes; the join of the parts with the input's digest; the Python dict with its str), the MB/s of DWG and
of GeoJSON, features per second and the peak resident memory of the process. The stage times
come from the module's PERF timing lines.

Each drawing is converted in a fresh interpreter, so that its peak memory is its own: "peak MB"
is that process's peak resident size, "+MB" what the calls added to the interpreter with the
module loaded (MB are millions of bytes throughout). "x read" is the whole call over the read;
"x mem" the peak over 1.5 times the GeoJSON text plus 10 times the drawing. One thread means the
process may run on one processor only.

usage: python3 bench/convert.py [--runs N] [--threads one|all|both] [--no-large] [FIXTURES]
       (default TOLVANE_FIXTURES or ../shared/fixtures; drawings below dwg/ and large/)
"""

import argparse
import json
import os
import pathlib
import re
import resource
import statistics
import subprocess
import sys
import time

REPO = pathlib.Path(__file__).resolve().parent.parent
STAGE = re.compile(r"\[perf\] convert (.*)")
FIELD = re.compile(r"(\w+)=([0-9.]+)(ms)?")


def peak_rss_kb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss  # kilobytes on Linux


def measure_one(path, runs, one_thread):
    """Converts one drawing `runs` times in this process; prints the figures as JSON."""
    if one_thread:
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    import tolvane

    base = peak_rss_kb()
    times = []
    features = "error"
    size = 0
    for _ in range(runs):
        start = time.perf_counter()
        try:
            result = tolvane.convert_file(path)
            features = result["feature_count"]
            size = len(result["geojson"])
            del result
        except ValueError:
            features = "error"
        times.append(time.perf_counter() - start)
    print(json.dumps({"median": statistics.median(times), "features": features, "chars": size,
                      "base_kb": base, "peak_kb": peak_rss_kb()}))


def stage_medians(stderr):
    """The median of each PERF stage of the converter over the runs."""
    values = {}
    for line in stderr.splitlines():
        m = STAGE.search(line)
        if not m:
            continue
        for name, value, ms in FIELD.findall(m.group(1)):
            values.setdefault(name, []).append(float(value))
    return {name: statistics.median(v) for name, v in values.items()}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fixtures", nargs="?", type=pathlib.Path,
                        default=pathlib.Path(os.environ.get("TOLVANE_FIXTURES") or REPO / ".." / "shared" / "fixtures"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--threads", choices=["one", "all", "both"], default="both")
    parser.add_argument("--no-large", action="store_true", help="leave out the drawings below large/")
    parser.add_argument("--one", type=pathlib.Path, help=argparse.SUPPRESS)  # the child's side
    parser.add_argument("--one-thread", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    if args.one:
        measure_one(args.one, args.runs, args.one_thread)
        return 0

    files = sorted((args.fixtures / "dwg").rglob("*.dwg"))
    if not args.no_large:
        files += sorted((args.fixtures / "large").glob("*.dwg"))
    if not files:
        print(f"no drawings below {args.fixtures}", file=sys.stderr)
        return 1
    thread_modes = {"one": [True], "all": [False], "both": [True, False]}[args.threads]
    all_threads = len(os.sched_getaffinity(0))

    header = (f"{'drawing':36} {'thr':>3} {'size MB':>8} {'call ms':>9} {'read':>8} {'convert':>8} {'join':>7} "
              f"{'dict':>7} {'DWG MB/s':>8} {'JSON MB/s':>9} {'features/s':>11} {'peak MB':>8} {'+MB':>6} "
              f"{'x read':>6} {'x mem':>6}")
    print(header)
    totals = {}
    for path in files:
        size = path.stat().st_size
        name = str(path.relative_to(args.fixtures))
        for one_thread in thread_modes:
            command = [sys.executable, __file__, "--one", str(path), "--runs", str(args.runs)]
            if one_thread:
                command.append("--one-thread")
            child = subprocess.run(command, capture_output=True, text=True, check=True,
                                   env=dict(os.environ, PERF="1"))
            figures = json.loads(child.stdout)
            stages = stage_medians(child.stderr)
            median = figures["median"]
            threads = 1 if one_thread else all_threads
            converted = figures["features"] != "error"
            if converted:  # a refused drawing says nothing about conversion speed
                t = totals.setdefault(threads, [0, 0.0])
                t[0] += size
                t[1] += median
            # The converter's PERF line gives the text's bytes; a build without it, the str's length.
            json_mb = stages.get("bytes", figures["chars"]) / 1e6
            features = figures["features"] if converted else 0
            print(f"{name:36} {threads:3} {size / 1e6:8.2f} {median * 1000:9.1f} {stages.get('read', 0):8.1f} "
                  f"{stages.get('walk', 0) + stages.get('plan', 0):8.1f} {stages.get('join', 0):7.1f} "
                  f"{stages.get('dict', 0):7.1f} {size / 1e6 / median:8.1f} {json_mb / median:9.1f} "
                  f"{features / median:11.0f} {figures['peak_kb'] * 1024 / 1e6:8.1f} "
                  f"{(figures['peak_kb'] - figures['base_kb']) * 1024 / 1e6:6.1f} "
                  f"{median * 1000 / max(stages.get('read', 0), 1e-3):6.2f} "
                  f"{figures['peak_kb'] * 1024 / 1e6 / (1.5 * json_mb + 10 * size / 1e6):6.2f}", flush=True)
    for threads, (size, seconds) in sorted(totals.items()):
        print(f"all drawings with {threads} thread(s): {size / 1e6 / seconds:.1f} MB/s of DWG over the converted ones")
    return 0


if __name__ == "__main__":
    sys.exit(main())
