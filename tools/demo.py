#!/usr/bin/env python3
"""make demo: a sample installation under Wine, and a launcher copy of it at work.

Sets up C:\\Korvex in a Wine prefix of the demo's own (build/demo/wine) from
sample/, with the launcher copied as bin\\tessaron.exe and bin\\info.exe and a
stand-in of ours in place of the Java runtime's javaw, then starts info.exe
with a notice and shows the command line that "Java" received.
"""
import os
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
os.environ.setdefault("KX_WINE_DIR", str(ROOT / "build" / "demo" / "wine"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import wine  # noqa: E402


def step(text):
    print("==> " + text, flush=True)


def fail(text):
    print("FAILED: " + text, flush=True)
    sys.exit(1)


def quote(text):
    """One command-line argument that the C run-time reads back as text."""
    out, slashes = '"', 0
    for c in text:
        if c == "\\":
            slashes += 1
            continue
        out += "\\" * (slashes * 2 + 1 if c == '"' else slashes) + c
        slashes = 0
    return out + "\\" * (slashes * 2) + '"'


def main():
    step("starting a Wine session of the demo's own in " + str(wine.WINE_DIR))
    wine.start()
    try:
        home = wine.unix_path("C:\\Korvex")
        shutil.rmtree(home, ignore_errors=True)
        shutil.copytree(ROOT / "sample", home)
        (home / "bin").mkdir(exist_ok=True)
        for name in ("tessaron.exe", "info.exe"):
            wine.copy_program("launcher.exe", home / "bin", name)
        wine.copy_program("recorder.exe", home / "bin", "javaw.exe", wine.TESTBIN)
        step("installed C:\\Korvex: bin\\tessaron.exe and bin\\info.exe are copies of the launcher;"
             " bin\\javaw.exe stands in for Java and records its command line")

        notice = 'Tessaron 3.5.1 is available: see "Updates" in C:\\Korvex\\'
        command = "C:\\Korvex\\bin\\info.exe " + quote(notice)
        step("starting " + command)
        run = wine.run_program(command)
        if run.exit_code != 0 or run.boxes:
            fail("info.exe ended with %s and boxes %r" % (run.exit_code, run.boxes))
        records = wine.wait_records(home / "bin" / "javaw.rec")
        if not records:
            fail("javaw was not started")
        rec = records[0]
        step("javaw received this command line:")
        print("    " + rec.cmdline.decode("latin-1"))
        step("and, split by the C run-time, these words:")
        for i, arg in enumerate(rec.argv):
            print("    argv[%d] %s" % (i, arg.decode("latin-1")))
        if rec.argv[-1].decode("latin-1") != notice:
            fail("the notice did not arrive as the last argument")
        step("the notice arrived whole as the Java program's last argument")
        print("Files to look at: %s (the installation), %s" % (home, home / "bin" / "javaw.rec"))
    finally:
        wine.stop()


if __name__ == "__main__":
    main()
