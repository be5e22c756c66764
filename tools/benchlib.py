"""What the benchmark scripts share: the programs of the build, the bench's
own Wine folder (the tests' harness pointed at it), and how a row of the
table is printed."""
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ.get("BUILD_DIR", ROOT / "build"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import programs  # noqa: E402
import wine  # noqa: E402

# $KX_WINE_DIR, else build/bench/wine; 32-bit unless $KX_WINE_ARCH says win64.
wine.configure(os.environ.get("KX_WINE_DIR") or BUILD / "bench" / "wine", build=BUILD)
BUILT = programs.built()


def row(figure, value, baseline, ratio, goal):
    """One row: | figure | value | baseline | ratio | goal |; a float ratio gets two decimals."""
    if isinstance(ratio, float):
        ratio = "%.2f" % ratio
    print("| %s | %s | %s | %s | %s |" % (figure, value, baseline, ratio, goal), flush=True)


def size_row(path, goal_kib):
    size = Path(path).stat().st_size
    row(Path(path).name + " size", "%d B" % size, "%d KiB" % goal_kib, size / (goal_kib * 1024), "≤ 1.00")
