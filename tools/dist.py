#!/usr/bin/env python3
"""make dist: a ready-to-copy Tessaron installation in build/dist/Tessaron,
and build/dist/Tessaron.zip holding exactly that tree.

bin\\ gets one launcher copy per Java program of the sample wrapper.conf
(each korvex.<program>.mainclass= line), the shortcut maker with its
library, the agent and the sample shortcut.conf; repository\\conf\\ gets the
sample wrapper.conf. The zip's entries carry a fixed date, so the same
programs give the same zip.
"""
import os
import re
import shutil
import sys
import zipfile
from pathlib import Path

import programs

ROOT = Path(__file__).resolve().parent.parent
BIN = Path(os.environ.get("KX_BIN_DIR", ROOT / "build" / "bin"))
[LAUNCHER] = programs.PROGRAMS["launcher"]  # copied once per Java program
# Every other program's files, copied as they are.
PROGRAMS = [name for name in programs.files() if name != LAUNCHER]


def java_programs(conf):
    return sorted(set(re.findall(rb"^korvex\.([a-z0-9_.-]+)\.mainclass=", conf, re.M)))


def build(dest, bin_dir=None):
    """The tree in dest/Tessaron and its zip, of the programs in bin_dir (default BIN)."""
    source = Path(bin_dir or BIN)
    tree = dest / "Tessaron"
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(ROOT / "sample", tree)
    conf = (tree / "repository" / "conf" / "wrapper.conf").read_bytes()
    for program in java_programs(conf):
        shutil.copyfile(source / LAUNCHER, tree / "bin" / (program.decode() + ".exe"))
    for name in PROGRAMS:
        shutil.copyfile(source / name, tree / "bin" / name)
    with zipfile.ZipFile(dest / "Tessaron.zip", "w", zipfile.ZIP_DEFLATED) as z:
        for path in sorted(tree.rglob("*")):
            info = zipfile.ZipInfo(str(path.relative_to(dest)) + ("/" if path.is_dir() else ""),
                                   date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = (0o40755 << 16 | 0x10) if path.is_dir() else (0o644 << 16)
            z.writestr(info, b"" if path.is_dir() else path.read_bytes(), zipfile.ZIP_DEFLATED)
    return tree


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "dist"
    tree = build(out)
    print("installation tree: %s" % tree)
    print("zip:               %s" % (out / "Tessaron.zip"))
