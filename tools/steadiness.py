"""How steady the suite is: `make test` again and again from a fresh clone.

    python3 tools/steadiness.py [--runs 5] [--beside] [--work DIR]

clones the repository's HEAD into DIR (default: a new folder under /tmp)
and runs `make test` there --runs times in a row, as CI runs it (CI=true, no
standard input). With --beside, a second fresh clone runs `make test` over
and over at the same time, as the load of a second suite on the machine.
Prints a line per run (its exit code, wall time and the tests that failed)
and a closing line "N passed, N failed" over the runs. Each run's output is
kept in DIR as run-<n>.log (the second suite's as beside-<n>.log; its last
run is left to finish by itself).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FAILED = re.compile(r"^\s+\d+ - (\S+) \(")
CTEST_TIME = re.compile(r"^Total Test time \(real\) = +([\d.]+) sec")


def clone(into):
    subprocess.run(["git", "clone", "-q", str(ROOT), str(into)], check=True, stdin=subprocess.DEVNULL)


def make_test(tree, log):
    """One `make test` in tree, with as many jobs as CI gives it, its output
    to log; returns (exit code, seconds, ctest's own seconds, failed tests)."""
    began = time.monotonic()
    with open(log, "wb") as out:
        code = subprocess.run(["make", "-j%d" % os.cpu_count(), "test"], cwd=tree, env=dict(os.environ, CI="true"),
                              stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT).returncode
    seconds = time.monotonic() - began
    lines = log.read_text(errors="replace").splitlines()
    failed = [m.group(1) for m in map(FAILED.match, lines) if m]
    ctest = [float(m.group(1)) for m in map(CTEST_TIME.match, lines) if m]
    return code, seconds, ctest[-1] if ctest else 0.0, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--beside", action="store_true", help="a second suite runs at the same time")
    parser.add_argument("--work", type=Path)
    args = parser.parse_args()
    work = args.work or Path(tempfile.mkdtemp(prefix="kx-steadiness-"))
    work.mkdir(parents=True, exist_ok=True)
    tree = work / "suite"
    clone(tree)

    stop = threading.Event()
    if args.beside:
        second = work / "beside"
        clone(second)

        def second_suite():
            n = 0
            while not stop.is_set():
                n += 1
                make_test(second, work / ("beside-%d.log" % n))

        threading.Thread(target=second_suite, daemon=True).start()

    passed = 0
    for n in range(1, args.runs + 1):
        load = open("/proc/loadavg").read().split()[0]
        code, seconds, ctest, which = make_test(tree, work / ("run-%d.log" % n))
        passed += code == 0
        print("run %d: exit %d, make test %.0f s, its ctest %.0f s, load %s at its start%s" % (
            n, code, seconds, ctest, load, ", failed: " + " ".join(which) if which else ""), flush=True)
    stop.set()
    if args.beside:
        print("(the second suite's last run goes on in %s)" % second, flush=True)
    failed = args.runs - passed
    print("steadiness: %d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
