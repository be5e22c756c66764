#!/usr/bin/env python3
"""The programs of this repository: each one's folder and the files it
builds into the bin folder. This is the one list; CMake reads it (the
default of KX_PROGRAMS), and dist, the demo, the bench and the tests take
their file names from it.

  programs.py          prints the folders, ;-separated, for CMake
"""
import os
import sys

# folder: the files the Windows build puts into bin, in that order
PROGRAMS = {
    "launcher": ("launcher.exe",),
    "shortcutmaker": ("KorvexShortcutMaker.exe", "CREATESHORTCUT.DLL"),
    "agent": ("TessaronAgent.exe",),
}


def built():
    """The folders of this build: $KX_PROGRAMS (as CMake hands it to the
    tests or make to the bench: , ; or spaces between them), else every program."""
    chosen = os.environ.get("KX_PROGRAMS", "").replace(";", " ").replace(",", " ").split() or list(PROGRAMS)
    unknown = [p for p in chosen if p not in PROGRAMS]
    if unknown:
        raise ValueError("KX_PROGRAMS names no program of ours: %s" % ", ".join(unknown))
    return chosen


def files(programs=None):
    """The bin files of the given folders (default: every program's)."""
    return [name for program in (PROGRAMS if programs is None else programs) for name in PROGRAMS[program]]


def program_of(name):
    """The folder that builds the bin file name."""
    return next(program for program, names in PROGRAMS.items() if name in names)


if __name__ == "__main__":
    print(";".join(PROGRAMS), end="")
    sys.exit(0)
