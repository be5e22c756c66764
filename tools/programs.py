"""The programs of this repository, as tools/programs.txt lists them: each
one's folder and the files it builds into the bin folder. CMake reads the
same file; dist, the demo, the bench and the tests take their file names
from here."""
import os
from pathlib import Path

# folder: the files the Windows build puts into bin, in that order
PROGRAMS = {words[0]: tuple(words[1:]) for words in
            (line.split() for line in (Path(__file__).parent / "programs.txt").read_text().splitlines())
            if words and not words[0].startswith("#")}

# Files that no installation holds: the MSI carries its custom-action
# library in its Binary table and runs it from there.
PACKED_ONLY = {"TessaronMsi.dll"}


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

