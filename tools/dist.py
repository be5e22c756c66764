#!/usr/bin/env python3
"""make dist: a ready-to-copy Tessaron installation in build/dist/Tessaron,
build/dist/Tessaron.zip holding exactly that tree, the setup that installs
it, build/dist/Tessaron-Setup.exe (tools/makesetup.py), and the MSI of the
same tree, build/dist/Tessaron-2.0.N.msi (tools/makemsi.py).

bin\\ gets one launcher copy per Java program of the sample wrapper.conf
(each korvex.<program>.mainclass= line), the shortcut maker with its
library, the agent and the sample shortcut.conf; repository\\conf\\ gets the
sample wrapper.conf. The zip's entries carry a fixed date, so the same
programs give the same zip. With SIGN_CERT (and SIGN_PASS, SIGN_TIMESTAMP)
in the environment the programs, the libraries (the MSI's too), the setup,
its uninstaller and the MSI are signed (tools/sign.py); without, they stay
unsigned.
"""
import os
import re
import shutil
import sys
import zipfile
from pathlib import Path

import makemsi
import makesetup
import programs
import sign

ROOT = Path(__file__).resolve().parent.parent
BIN = Path(os.environ.get("KX_BIN_DIR", ROOT / "build" / "bin"))
[LAUNCHER] = programs.PROGRAMS["launcher"]  # copied once per Java program
# Every other program's files, copied as they are; the MSI's library is
# packed into the MSI alone.
PROGRAMS = [name for name in programs.files() if name != LAUNCHER and name not in programs.PACKED_ONLY]


def java_programs(conf):
    return sorted(set(re.findall(rb"^korvex\.([a-z0-9_.-]+)\.mainclass=", conf, re.M)))


def build(dest, bin_dir=None, signer=None):
    """The tree in dest/Tessaron and its zip, of the programs in bin_dir (default BIN),
    signed by signer when one is given."""
    source = Path(bin_dir or BIN)
    tree = dest / "Tessaron"
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(ROOT / "sample", tree)
    conf = (tree / "repository" / "conf" / "wrapper.conf").read_bytes()
    for program in java_programs(conf):
        shutil.copyfile(source / LAUNCHER, tree / "bin" / (program.decode() + ".exe"))
    for name in PROGRAMS:
        shutil.copyfile(source / name, tree / "bin" / name)
    if signer:
        for path in sorted((tree / "bin").iterdir()):
            if path.suffix.lower() in (".exe", ".dll"):
                signer.sign(path)
    with zipfile.ZipFile(dest / "Tessaron.zip", "w", zipfile.ZIP_DEFLATED) as z:
        for path in sorted(tree.rglob("*")):
            info = zipfile.ZipInfo(str(path.relative_to(dest)) + ("/" if path.is_dir() else ""),
                                   date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = (0o40755 << 16 | 0x10) if path.is_dir() else (0o644 << 16)
            z.writestr(info, b"" if path.is_dir() else path.read_bytes(), zipfile.ZIP_DEFLATED)
    return tree


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "dist"
    try:
        signer = sign.from_environment()
        tree = build(out, signer=signer)
        setup = makesetup.build(out, tree, signer)
        msi = makemsi.build(out, tree, signer)
    except RuntimeError as e:
        sys.exit("make dist: %s" % e)
    print("installation tree: %s" % tree)
    print("zip:               %s" % (out / "Tessaron.zip"))
    print("setup:             %s" % (out / setup.name))
    print("MSI:               %s" % (out / msi.name))
    if signer:
        print("signed:            the programs, the libraries, the setup, its uninstaller and the MSI (SHA-256%s)"
              % (", time-stamped" if signer.timestamp else ""))
    else:
        print("not signed:        no SIGN_CERT given (make dist SIGN_CERT=<file.pfx> SIGN_PASS=<password>)")
