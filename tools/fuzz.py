#!/usr/bin/env python3
"""make fuzz: runs every libFuzzer target of the fuzz build for a set time.

  fuzz.py [--seconds N] [--report FILE]

Each target starts from its seed corpus in tests/fuzz/corpus/<target>/ (real
cases) and keeps what it finds in build/fuzz/corpus/<target>/. Prints one
row per target with its executions; exits non-zero on any finding.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FUZZ_BUILD = Path(os.environ.get("KX_FUZZ_DIR", ROOT / "build" / "fuzz"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=300)
    args = parser.parse_args()
    targets = sorted(p for p in (FUZZ_BUILD / "tests" / "fuzz").glob("fuzz_*") if os.access(p, os.X_OK)
                     and p.is_file())
    if not targets:
        sys.exit("no fuzz targets in %s: build them first (make fuzz)" % FUZZ_BUILD)
    failed = False
    print("| target | seconds | executions | exec/s | result |")
    print("|---|---|---|---|---|")
    for target in targets:
        name = target.name[len("fuzz_"):]
        seeds = ROOT / "tests" / "fuzz" / "corpus" / name
        work = FUZZ_BUILD / "corpus" / name
        work.mkdir(parents=True, exist_ok=True)
        artifacts = FUZZ_BUILD / "findings" / name
        artifacts.mkdir(parents=True, exist_ok=True)
        log = FUZZ_BUILD / ("%s.log" % name)
        with open(log, "wb") as out:
            proc = subprocess.run([str(target), "-max_total_time=%d" % args.seconds, "-print_final_stats=1",
                                   "-max_len=65536", "-artifact_prefix=%s/" % artifacts, str(work), str(seeds)],
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        text = log.read_text(errors="replace")
        runs = re.search(r"stat::number_of_executed_units:\s*(\d+)", text)
        runs = int(runs.group(1)) if runs else 0
        result = "no finding" if proc.returncode == 0 else "FINDING (see %s)" % log
        failed |= proc.returncode != 0
        print("| %s | %d | %d | %d | %s |" % (name, args.seconds, runs, runs // max(args.seconds, 1), result),
              flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
