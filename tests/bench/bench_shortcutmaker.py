#!/usr/bin/env python3
"""Size and speed of the shortcut maker, as rows of the benchmark table.

Sizes: KorvexShortcutMaker.exe against 160 KiB (its icons go up to 256 pixels),
CREATESHORTCUT.DLL against 64 KiB.
Speed: the median time of the maker on a 1,000-entry list against
linksaver (tests/tools/shortcutmaker), which makes 1,000 bare IShellLink
saves, measured in the same run and the same Wine session.

The programs are taken from $KX_BIN_DIR and $KX_TESTBIN_DIR (else build/bin
and build/testbin). The Wine prefix is $KX_WINE_DIR, else the bench's own
(benchlib); a session already running there is used as it is, else one is
started and stopped again (Prefix.session).
"""
import shutil
import statistics
import sys
import time

from benchlib import PREFIX, row, size_row

ENTRIES = 1000
ROUNDS = 5


def timed(args):
    start = time.monotonic()
    code = PREFIX.wine_run(args, timeout=3600)
    elapsed = time.monotonic() - start
    if code != 0:
        raise RuntimeError("%s ended with %d" % (args[0], code))
    return elapsed


def speed():
    win, unix = PREFIX.scratch("bench-maker")
    bin_dir = unix / "bin"
    bin_dir.mkdir()
    PREFIX.copy_program("KorvexShortcutMaker.exe", bin_dir)
    PREFIX.copy_program("CREATESHORTCUT.DLL", bin_dir)
    (bin_dir / "prog.exe").write_bytes(b"MZ")
    entries = "".join("prog.exe|Bench%04d.lnk|\n" % i for i in range(ENTRIES))
    (bin_dir / "shortcut.conf").write_text("[SHORTCUT]\n" + entries)
    server = "BENCH-MAKER"
    menu = PREFIX.user_folder("AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs") / "Korvex"
    # The saver writes into the Start menu too, so that both save their
    # links to the same kind of place.
    links = menu / "BENCH-SAVER"

    maker = [win + "\\bin\\KorvexShortcutMaker.exe", "-h", win, "-n", server, "-c",
             win + "\\bin\\shortcut.conf"]
    saver = [PREFIX.win_path(PREFIX.testbin / "linksaver.exe"), str(ENTRIES), PREFIX.win_path(links),
             win + "\\bin\\prog.exe"]
    def run_maker():
        shutil.rmtree(menu / server, ignore_errors=True)
        maker_times.append(timed(maker))

    def run_saver():
        shutil.rmtree(links, ignore_errors=True)
        links.mkdir(parents=True)
        saver_times.append(timed(saver))

    maker_times, saver_times = [], []
    # Interleaved, each going first in turn, so that both see the same machine.
    for i in range(ROUNDS):
        for run in ((run_maker, run_saver) if i % 2 == 0 else (run_saver, run_maker)):
            run()
    shutil.rmtree(menu / server, ignore_errors=True)
    shutil.rmtree(links, ignore_errors=True)
    shutil.rmtree(unix, ignore_errors=True)
    return statistics.median(maker_times), statistics.median(saver_times)


def main():
    for name, goal_kib in (("KorvexShortcutMaker.exe", 160), ("CREATESHORTCUT.DLL", 64)):
        size_row(PREFIX.bin / name, goal_kib)

    with PREFIX.session(reuse=True):
        maker, saver = speed()
    row("maker on a %d-entry list" % ENTRIES, "%.2f s" % maker,
        "%.2f s (%d bare IShellLink saves)" % (saver, ENTRIES), maker / saver, "≤ 1.20")
    return 0


if __name__ == "__main__":
    sys.exit(main())
