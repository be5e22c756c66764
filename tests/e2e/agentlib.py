"""Helpers of the tray agent's end-to-end tests.

An installation is a scratch folder C:\\t\\<name> with bin\\TessaronAgent.exe
and recorders beside it standing in for the programs the agent starts:
net.exe (the service commands, found beside the agent before the search path),
info.exe, vellup.exe and tessaron.exe (the main program), and browser.exe
for the pages that ShellExecute opens. The agent is driven with traydriver.exe.
"""
import os
import subprocess
import time
from pathlib import Path

import wine

STANDINS = ("net", "info", "vellup", "tessaron", "browser")
# The prefix's handler of http addresses (Wine reads HKCR from HKLM only).
BROWSER_KEY = r"HKLM\Software\Classes\http\shell\open\command"
DEFAULT_BROWSER = '"C:\\windows\\system32\\winebrowser.exe" "%1"'


def driver(*args, timeout=180):
    """Runs traydriver.exe; returns (exit code, output text)."""
    out = wine.WINE_DIR / ("driver-%d-%d.txt" % (os.getpid(), time.monotonic_ns()))
    with open(out, "wb") as o:
        code = subprocess.run(["wine", wine.win_path(wine.TESTBIN / "traydriver.exe")] + [str(a) for a in args],
                              env=wine.env(), stdin=subprocess.DEVNULL, stdout=o, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode
    text = out.read_text(errors="replace")
    out.unlink()
    return code, text


def set_browser(command=None):
    """Points the prefix's http addresses at command (None: back to Wine's browser)."""
    wine.wine_run(["reg", "add", BROWSER_KEY, "/ve", "/d", command or DEFAULT_BROWSER, "/f"])


class Installation:
    def __init__(self, name):
        self.home, self.home_unix = wine.scratch(name)
        self.bin = self.home + "\\bin"
        self.bin_unix = self.home_unix / "bin"
        self.bin_unix.mkdir()
        self.exe = self.bin + "\\TessaronAgent.exe"
        wine.copy_program("TessaronAgent.exe", self.bin_unix)
        for name in STANDINS:
            wine.copy_program("recorder.exe", self.bin_unix, name + ".exe", source=wine.TESTBIN)
        self.main_program = self.bin + "\\tessaron.exe"
        self.pending = None
        self.pid = None

    def rec(self, name):
        return self.bin_unix / (name + ".rec")

    def records(self, name):
        return wine.records(self.rec(name))

    def argvs(self, name):
        """The arguments (after the program) of every start of a stand-in, as text."""
        return [[a.decode("latin-1") for a in r.argv[1:]] for r in self.records(name)]

    def start(self, tail, timeout_ms=300000, env=None, wait=True, cwd=None):
        """Starts the agent with the command-line tail in cwd (default: its bin
        folder); with wait, until its window exists."""
        line = '"%s"%s' % (self.exe, " " + tail if tail else "")
        base = wine.env
        if env:
            wine.env = lambda: dict(base(), **env)
        try:
            self.pending = wine.start_program(line, cwd=cwd or self.bin, timeout_ms=timeout_ms)
        finally:
            wine.env = base
        if wait:
            code, text = driver("find", 30000)
            assert code == 0, "the agent's window did not appear"
            self.pid = int(text.split()[1])
        return self.pending

    def close(self):
        """Chooses mnuTrayClose; returns the agent's run."""
        code, _ = driver("menu", 60000, "ddddddd" + "r")
        assert code == 0, "the menu did not open and close"
        return self.pending.wait(60)

    def end(self):
        """Ends the agent however it is, at the end of a test."""
        if self.pending is None:
            return
        if driver("find", 0)[0] == 0:
            driver("menu", 60000, "ddddddd" + "r")
        if driver("gone", 10000)[0] != 0 and self.pid:
            wine.wine_run(["taskkill", "/f", "/pid", str(self.pid)])
        self.pending.wait(60)
        self.pending = None
