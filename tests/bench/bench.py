#!/usr/bin/env python3
"""make bench: size and speed of the Windows programs, each figure measured
side by side with its baseline in the same run, as a ratio.

Prints one Markdown table, of the programs built ($KX_PROGRAMS, else all).
The launcher's rows are here, the readers' speed where the launcher and the
shortcut maker are built; the other programs' sections come from
bench_<program>.py scripts beside it, which print rows of the same table.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from benchlib import BUILD, BUILT, PREFIX, ROOT, row, size_row

RUNS = int(os.environ.get("BENCH_RUNS", "15"))


def launcher_start_time():
    """Wall time of `wine launcher copy` (start to exit after WinExec) against a no-op PE: a copy
    with its bare javaw beside it, and one that finds it on PATH, behind folders that lack it."""
    home = PREFIX.unix_path("C:\\Bench")
    for folder in ("bin", "repository/conf", "other", "jre"):
        (home / folder).mkdir(parents=True, exist_ok=True)
    (home / "repository" / "conf" / "wrapper.conf").write_bytes(
        (ROOT / "sample" / "repository" / "conf" / "wrapper.conf").read_bytes())
    PREFIX.copy_program("launcher.exe", home / "bin", "tessaron.exe")
    PREFIX.copy_program("launcher.exe", home / "other", "tessaron.exe")  # the same home, no Java beside it
    PREFIX.copy_program("noop.exe", home / "bin", "noop.exe", PREFIX.testbin)
    for folder in ("bin", "jre"):
        PREFIX.copy_program("noop.exe", home / folder, "javaw.exe", PREFIX.testbin)  # Java does nothing here
    path = {"WINEPATH": "C:\\Bench\\none1;C:\\Bench\\none2;C:\\Bench\\none3;C:\\Bench\\jre"}

    def timed(program):
        start = time.perf_counter()
        PREFIX.wine_run([program], extra_env=path)
        return time.perf_counter() - start

    beside, on_path, noop = [], [], []
    for _ in range(RUNS):
        noop.append(timed("C:\\Bench\\bin\\noop.exe"))
        beside.append(timed("C:\\Bench\\bin\\tessaron.exe"))
        on_path.append(timed("C:\\Bench\\other\\tessaron.exe"))
    b = statistics.median(noop)
    for figure, times in (("launcher start under Wine", beside),
                          ("launcher start under Wine, its Java on PATH", on_path)):
        a = statistics.median(times)
        row("%s (median of %d)" % (figure, RUNS), "%.0f ms" % (a * 1000), "%.0f ms (no-op PE)" % (b * 1000),
            "%.2f" % (a / b), "≤ 1.10")


def write_conf(path, megabytes):
    """A wrapper.conf of realistic lines, about megabytes in size."""
    lines = [b"# generated for the scan benchmark\n"]
    block = []
    for i in range(200):
        block.append(b"wrapper.java.additional.%d=-Dbench.value.%d=%s\n" % (i, i, b"x" * 40))
        block.append(b"wrapper.some.other.key.%d=%s\n" % (i, b"y" * 60))
        block.append(b"korvex.tessaron.argument.%d=arg%d\n" % (i, i))
        block.append(b"# comment line %d\n" % i)
    block = b"".join(block)
    with open(path, "wb") as f:
        f.write(lines[0])
        for _ in range(megabytes * 1024 * 1024 // len(block)):
            f.write(block)
        f.write(b"korvex.tessaron.mainclass=M\n")


def write_list(path, megabytes):
    """A shortcut list of realistic entry lines, about megabytes in size."""
    block = b"".join(b"[SHORTCUT]\n# program entries\ntool%d.exe|Tool %d.lnk|Tools|1|0|-x %d|5|1\n"
                     b"[URL]\nhttp://localhost:8080/page%d.jsp|Page %d.url||0|1||6\n" % (i, i, i, i, i)
                     for i in range(200))
    with open(path, "wb") as f:
        for _ in range(megabytes * 1024 * 1024 // len(block)):
            f.write(block)


def read_speed(kind, label, write, speed_goal):
    """A reader's speed against plain fgets on 5 MB and 50 MB (speed_goal
    None: figures only), and its growth from one to the other against fgets'
    own growth: a reader that stays linear grows as plain reading does."""
    tool = BUILD / "native-release" / "tests" / "bench" / "scan_bench"
    with tempfile.TemporaryDirectory() as tmp:
        small, large = Path(tmp) / "5mb", Path(tmp) / "50mb"
        write(small, 5)
        write(large, 50)
        out = subprocess.run([str(tool), kind, str(small), str(large)], check=True, capture_output=True,
                             text=True).stdout.split("\n")
    (s_read, s_plain), (l_read, l_plain) = [map(float, line.split()[1:]) for line in out[:2]]
    for size, took, plain in ((5, s_read, s_plain), (50, l_read, l_plain)):
        row("%s, %d MB (native)" % (label, size), "%.0f MB/s" % (size / took),
            "%.0f MB/s (fgets)" % (size / plain), "%.2f" % (plain / took), speed_goal or "–")
    row("%s, growth with 10× the input" % label, "%.2f× (%.4f s)" % (l_read / s_read, l_read),
        "%.2f× (fgets)" % (l_plain / s_plain), "%.2f" % ((l_read / s_read) / (l_plain / s_plain)), "≤ 1.25")


def scan_speed():
    # Both read their lines with fgets and then do their own work on each
    # (the scan compares keys, the list parse cuts eight fields), so their
    # speed against bare fgets tells what that work costs, and their goal is
    # their growth: ten times the input takes about ten times as long, as
    # ten times the file takes fgets.
    read_speed("config", "configuration scan", write_conf, None)
    read_speed("list", "shortcut-list parse", write_list, None)


def main():
    print("| figure | value | baseline | ratio | goal |")
    print("|---|---|---|---|---|", flush=True)
    if "launcher" in BUILT:
        size_row(PREFIX.bin / "launcher.exe", 48)
    if "launcher" in BUILT and "shortcutmaker" in BUILT:
        scan_speed()
    if "launcher" in BUILT:
        with PREFIX.session():
            launcher_start_time()
    for script in sorted(Path(__file__).resolve().parent.glob("bench_*.py")):
        if script.stem[len("bench_"):] in BUILT:
            subprocess.run([sys.executable, str(script)], check=False)


if __name__ == "__main__":
    main()
