"""The module across processes and threads: the same result on one processor and on all, in a
forked child after the parent converted, and no crash or hang on damaged drawings (those run in
a child process, so that a crash shows as a failure instead of ending the test run)."""

import hashlib
import json
import multiprocessing
import os
import subprocess
import sys
import textwrap

import pytest

import tolvane
from conftest import dwg_files

pytestmark = pytest.mark.filterwarnings("ignore:This process .* is multi-threaded:DeprecationWarning")


def every_drawing():
    return [p for p in dwg_files("versions") + dwg_files("entities") if p is not None]


def digest(paths):
    """One digest per drawing of everything convert_file returns."""
    return [hashlib.sha256(repr(tolvane.convert_file(p)).encode()).hexdigest() for p in paths]


def threads_of_this_process():
    return len(os.listdir("/proc/self/task"))


def convert_in_child(queue, paths, cpus):
    # The worker pool takes its size from the processors this process may use, when it starts.
    if cpus is not None:
        os.sched_setaffinity(0, cpus)
    queue.put((digest(paths), threads_of_this_process()))


def run_forked(paths, cpus=None):
    context = multiprocessing.get_context("fork")
    queue = context.Queue()
    child = context.Process(target=convert_in_child, args=(queue, paths, cpus))
    child.start()
    result = queue.get(timeout=600)
    child.join()
    assert child.exitcode == 0
    return result


def test_one_processor_all_processors_and_a_forked_child_agree(reader):
    paths = every_drawing()
    in_parent = digest(paths)  # the parent's pool is running from here on

    one_cpu = {sorted(os.sched_getaffinity(0))[0]}
    single, threads = run_forked(paths, one_cpu)
    assert threads == 1  # every loop ran on the calling thread
    assert single == in_parent

    every_cpu, threads = run_forked(paths)
    assert every_cpu == in_parent
    if len(os.sched_getaffinity(0)) > 1:
        assert threads > 1  # the child started a pool of its own and used it


def test_fresh_interpreter_on_one_processor(reader):
    paths = every_drawing()[:12]
    script = textwrap.dedent("""
        import hashlib, os, sys, tolvane
        for path in sys.argv[1:]:
            print(hashlib.sha256(repr(tolvane.convert_file(path)).encode()).hexdigest())
        print(len(os.listdir("/proc/self/task")))
    """)
    one_cpu = {sorted(os.sched_getaffinity(0))[0]}
    done = subprocess.run([sys.executable, "-c", script, *map(str, paths)], capture_output=True, text=True,
                          timeout=600, preexec_fn=lambda: os.sched_setaffinity(0, one_cpu))
    assert done.returncode == 0, done.stderr
    lines = done.stdout.split()
    assert lines[:-1] == digest(paths)
    assert lines[-1] == "1"


# ---- Damaged drawings --------------------------------------------------------------------------

DAMAGE_SCRIPT = textwrap.dedent("""
    import json, pathlib, random, sys, zlib
    import tolvane

    KEYS = ["geojson", "feature_count", "model_space_entities", "converted", "skipped", "failed",
            "warnings", "bbox", "source_sha256"]

    def damaged(data, name):
        # Cuts inside the file header, early and late in the file; single-bit flips in the file
        # header and at places drawn from a generator seeded with the file's folder and name (the
        # same on every machine).
        rng = random.Random(zlib.crc32(name.encode()))
        for cut in sorted({0x19, 0x80, len(data) // 4, len(data) // 2, len(data) - 1}):
            yield f"cut at {cut}", data[:cut]
        for pos in [rng.randrange(0x80)] + [rng.randrange(len(data)) for _ in range(4)]:
            flipped = bytearray(data)
            flipped[pos] ^= 1 << rng.randrange(8)
            yield f"bit flipped at {pos}", bytes(flipped)

    count = 0
    for path in sys.argv[1:]:
        data = open(path, "rb").read()
        path = pathlib.Path(path)
        for what, blob in damaged(data, f"{path.parent.name}/{path.name}"):
            print(path, what, file=sys.stderr, flush=True)  # the last line names a crash
            try:
                result = tolvane.convert(blob)
            except ValueError:
                count += 1
                continue
            assert list(result) == KEYS, what
            assert len(json.loads(result["geojson"])["features"]) == result["feature_count"], what
            count += 1
    print("converted or refused", count)
""")


@pytest.mark.parametrize("subdir", ["versions", "entities"])
def test_damaged_drawings_give_a_result_or_value_error(reader, subdir):
    paths = [p for p in dwg_files(subdir) if p is not None]
    done = subprocess.run([sys.executable, "-c", DAMAGE_SCRIPT, *map(str, paths)], capture_output=True,
                          text=True, timeout=900)
    last_case = done.stderr.strip().splitlines()[-1:] if done.stderr else []
    assert done.returncode == 0, f"exit {done.returncode} at {last_case}:\n{done.stderr[-2000:]}"
    assert done.stdout.strip() == f"converted or refused {10 * len(paths)}"


def shifted_bits(data):
    return "".join(f"{byte:08b}" for byte in data)


def with_text_replaced(data, old, new):
    """The drawing with the bytes of `old` replaced by those of `new` wherever `old` starts in its
    bit stream (texts of R2000 records need not start on a byte)."""
    bits = shifted_bits(data)
    at = bits.find(shifted_bits(old))
    assert at >= 0 and len(new) == len(old)
    bits = bits[:at] + shifted_bits(new) + bits[at + 8 * len(new):]
    return bytes(int(bits[k:k + 8], 2) for k in range(0, len(bits), 8))


def test_text_beyond_ascii_reaches_the_str_alike_everywhere(reader, tmp_path):
    # Windows-1252 bytes in an R2000 MTEXT: é ü ß and €, which takes two bytes per character in
    # the str, then ÿ.
    original = (reader / "dwg" / "entities" / "2000" / "Text.dwg").read_bytes()
    path = tmp_path / "text.dwg"
    path.write_bytes(with_text_replaced(original, b"multiline", b"\xe9\xfc\xdf\x80tili\xff"))
    result = tolvane.convert_file(path)
    assert not result["geojson"].isascii()
    texts = [f["properties"]["text"] for f in json.loads(result["geojson"])["features"]]
    assert texts == ["This a \u00e9\u00fc\u00df\u20actili\u00ff text to check if libredwg is able to read this in "
                     "the current file format version"]
    assert result["feature_count"] == 1

    in_parent = digest([path])
    assert run_forked([path], {sorted(os.sched_getaffinity(0))[0]})[0] == in_parent
    assert run_forked([path])[0] == in_parent
