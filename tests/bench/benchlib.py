"""What the benchmark scripts share: the programs of the build, the bench's
own Wine folder (a Prefix of the tests' harness), and how a row of the
table is printed."""
import os
from pathlib import Path

import programs
from harness import ROOT, Prefix

BUILD = Path(os.environ.get("BUILD_DIR", ROOT / "build"))
# $KX_WINE_DIR, else build/bench/wine; 32-bit unless $KX_WINE_ARCH says win64.
PREFIX = Prefix.from_environment(os.environ.get("KX_WINE_DIR") or BUILD / "bench" / "wine", build=BUILD)
BUILT = programs.built()


def row(figure, value, baseline, ratio, goal):
    """One row: | figure | value | baseline | ratio | goal |; a float ratio gets two decimals."""
    if isinstance(ratio, float):
        ratio = "%.2f" % ratio
    print("| %s | %s | %s | %s | %s |" % (figure, value, baseline, ratio, goal), flush=True)


def size_row(path, goal_kib):
    size = Path(path).stat().st_size
    row(Path(path).name + " size", "%d B" % size, "%d KiB" % goal_kib, size / (goal_kib * 1024), "≤ 1.00")
