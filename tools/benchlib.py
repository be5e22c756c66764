"""What the benchmark scripts share: where the programs and the bench's own
Wine prefix are, and how a row of the table is printed."""
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ.get("BUILD_DIR", ROOT / "build"))
os.environ.setdefault("KX_BIN_DIR", str(BUILD / "bin"))
os.environ.setdefault("KX_TESTBIN_DIR", str(BUILD / "testbin"))
os.environ.setdefault("KX_WINE_DIR", str(BUILD / "bench" / "wine"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))


def row(figure, value, baseline, ratio, goal):
    """One row: | figure | value | baseline | ratio | goal |; a float ratio gets two decimals."""
    if isinstance(ratio, float):
        ratio = "%.2f" % ratio
    print("| %s | %s | %s | %s | %s |" % (figure, value, baseline, ratio, goal), flush=True)


def size_row(path, goal_kib):
    size = Path(path).stat().st_size
    row(Path(path).name + " size", "%d B" % size, "%d KiB" % goal_kib, size / (goal_kib * 1024), "≤ 1.00")
