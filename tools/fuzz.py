#!/usr/bin/env python3
"""make fuzz: runs every libFuzzer target of the fuzz build for a set time.

  fuzz.py [--seconds N] [--workers W] [TARGET...]

Each target starts from its seed corpus in tests/fuzz/corpus/<target>/ (real
cases) and keeps what it finds in build/fuzz/corpus/<target>/, with W
parallel workers sharing that corpus (default: half the cores).
Prints one row per target with its executions; exits non-zero on any finding.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FUZZ_BUILD = Path(os.environ.get("KX_FUZZ_DIR", ROOT / "build" / "fuzz")).resolve()


def tail(log, size=256 * 1024):
    """The end of a log, where a finding and the final statistics stand."""
    with open(log, "rb") as f:
        f.seek(max(0, f.seek(0, 2) - size))
        return f.read().decode(errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=300)
    parser.add_argument("--workers", type=int, default=max(1, (os.cpu_count() or 1) // 2))
    parser.add_argument("only", nargs="*", help="targets to run (default: all)")
    args = parser.parse_args()
    targets = sorted(p for p in (FUZZ_BUILD / "tests" / "fuzz").glob("fuzz_*") if os.access(p, os.X_OK)
                     and p.is_file())
    if args.only:
        targets = [t for t in targets if t.name[len("fuzz_"):] in args.only]
    if not targets:
        sys.exit("no fuzz targets in %s: build them first (make fuzz)" % FUZZ_BUILD)
    failed = False
    print("| target | seconds | workers | executions | exec/s | result |")
    print("|---|---|---|---|---|---|")
    for target in targets:
        name = target.name[len("fuzz_"):]
        seeds = ROOT / "tests" / "fuzz" / "corpus" / name
        work = FUZZ_BUILD / "corpus" / name
        work.mkdir(parents=True, exist_ok=True)
        artifacts = FUZZ_BUILD / "findings" / name
        artifacts.mkdir(parents=True, exist_ok=True)
        logs = FUZZ_BUILD / "logs" / name
        shutil.rmtree(logs, ignore_errors=True)
        logs.mkdir(parents=True)
        # The code under test may write to standard error (the launcher's
        # failure report does); -close_fd_mask=2 keeps that out of the logs,
        # libFuzzer's own lines and crash reports stay.
        command = [str(target), "-max_total_time=%d" % args.seconds, "-print_final_stats=1", "-max_len=65536",
                   "-close_fd_mask=2", "-artifact_prefix=%s/" % artifacts, str(work), str(seeds)]
        # Independent workers that share one corpus folder and pick up each other's finds.
        procs = []
        for n in range(args.workers):
            with open(logs / ("worker-%d.log" % n), "wb") as out:
                procs.append(subprocess.Popen(command + ["-seed=%d" % (n + 1)], cwd=logs,
                                              stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT))
        codes = [p.wait() for p in procs]
        text = "".join(tail(p) for p in sorted(logs.glob("*.log")))
        runs = sum(int(n) for n in re.findall(r"stat::number_of_executed_units:\s*(\d+)", text))
        found = any(codes) or "ERROR: " in text
        result = "FINDING (see %s)" % logs if found else "no finding"
        failed |= found
        print("| %s | %d | %d | %d | %d | %s |" % (name, args.seconds, args.workers, runs,
                                                   runs // max(args.seconds, 1), result), flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
