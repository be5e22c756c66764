"""Helpers of the tray agent's end-to-end tests.

An installation is a scratch folder C:\\t\\<name> with bin\\TessaronAgent.exe
and recorders beside it standing in for the programs the agent starts:
info.exe, vellup.exe and tessaron.exe (the main program), browser.exe for
the pages that ShellExecute opens, and net.exe, a trap: the agent starts the
system's net by its full path, so the recorder that stands in for the service
commands is the system folder's net.exe for as long as the tests run (Wine's
own is put back when the tests' process ends). The agent is driven with
traydriver.exe; its pop-up menu by keys (MENU below), the same for the
tests, the demo and the bench.
"""
import atexit
import contextlib
import os
import shutil
import subprocess
import time
from pathlib import Path

import wine

STANDINS = ("net", "info", "vellup", "tessaron", "browser")
# net as the 32-bit agent names it, in a 32-bit prefix and under WoW64 alike.
SYSTEM_NET = "C:\\windows\\system32\\net.exe"
# The prefix's handler of http addresses (Wine reads HKCR from HKLM only).
BROWSER_KEY = r"HKLM\Software\Classes\http\shell\open\command"
DEFAULT_BROWSER = '"C:\\windows\\system32\\winebrowser.exe" "%1"'

# The agent's menu: its command entries from the top (the separators between
# them are never selected), each by the number of Down presses that selects
# it when the menu opens with no entry selected. Arrow keys visit disabled
# entries too; Return on one closes the menu and runs nothing.
MENU = ("Tessaron Administration", "Documentation", "Tessaron Web Site", "Stop Tessaron | Start Tessaron",
        "Pause spam filtering | Activate spam filtering", "About Tessaron", "Close Tessaron Agent")
ADMIN, DOC, WEBSITE, STOPSTART, STATUS, ABOUT, CLOSE = range(1, len(MENU) + 1)
# traydriver's menu keys: d Down, u Up, r Return, e Escape, w a second's wait.
DISMISS = "e"  # closes the menu, choosing nothing
HOLD_OPEN = "www" + DISMISS  # open for three seconds (a screenshot), then closed


def choose(entry):
    """The keys that choose a command entry of the menu (ADMIN .. CLOSE)."""
    assert 1 <= entry <= len(MENU), entry
    return "d" * entry + "r"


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


def tray_icons():
    """How many icons the notification area shows."""
    return int(driver("tray")[1].split()[1])


@contextlib.contextmanager
def icon_beside():
    """An icon of traydriver's beside the running agent's for the with-block,
    until the agent has ended: Wine takes 2 s to hide a notification area
    that loses its last icon, and the agent's removal of its own waits for
    that, which would hide how soon the agent ends."""
    shown = tray_icons()
    beside = subprocess.Popen(["wine", wine.win_path(wine.TESTBIN / "traydriver.exe"), "beside", "120000"],
                              env=wine.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while tray_icons() == shown and time.monotonic() < deadline:
            time.sleep(0.1)
        assert tray_icons() == shown + 1, "traydriver's icon did not appear"
        yield
    finally:
        beside.wait(180)


def check_tray_images(test, exe, tray_size, steps):
    """For each step (traydriver commands, then the icon size the agent
    should have loaded), runs the commands and checks which image of exe's
    icon the notification area, drawing at tray_size pixels, shows."""
    for commands, size in steps:
        with test.subTest(commands=commands):
            for command in commands:
                test.assertEqual(driver(*command)[0], 0, command)
            code, text = driver("trayicon", exe, 10000)
            test.assertEqual((code, text.splitlines()[0]), (0, "tray %d shows %d" % (tray_size, size)), text)


def system_folder():
    """The prefix folder that a 32-bit program opens as C:\\windows\\system32:
    syswow64 in a 64-bit (WoW64) prefix, system32 in a 32-bit one."""
    windows = wine.DRIVE_C / "windows"
    return windows / "syswow64" if (windows / "syswow64").is_dir() else windows / "system32"


def _wines_net():
    return system_folder() / "net.exe.wine"


_restoring = []  # restore_system_net, once it is due at the process's end


def restore_system_net():
    """Puts Wine's own net.exe back in the system folder."""
    kept = _wines_net()
    if kept.exists():
        os.replace(kept, system_folder() / "net.exe")
    (system_folder() / "net.rec").unlink(missing_ok=True)


def stand_in_system_net():
    """Puts the recorder in place of the system folder's net.exe, with no
    records yet; Wine's own is kept beside it (once, even after a run that
    was cut short) and put back at the end of the process."""
    folder = system_folder()
    if not _wines_net().exists():
        os.replace(folder / "net.exe", _wines_net())
    if not _restoring:
        _restoring.append(restore_system_net)
        atexit.register(restore_system_net)
    shutil.copyfile(wine.TESTBIN / "recorder.exe", folder / "net.exe")
    (folder / "net.rec").unlink(missing_ok=True)


def net_from_file():
    """The environment in which Wine runs the file at the system folder's
    net.exe, the recorder: without it Wine runs its built-in net instead."""
    return {"WINEDLLOVERRIDES": wine.env()["WINEDLLOVERRIDES"] + ";net.exe=n"}


def net_command_line(arguments):
    """The command line that the system's net gets from the running agent: as
    written by the agent when its token needs no consent prompt, and as the
    shell's "runas" writes it (the program in quotes) when it does."""
    code, text = driver("token")
    assert code == 0, "the agent's token could not be read"
    words = text.split()
    facts = dict(zip(words[::2], (int(w) for w in words[1::2])))
    prompts = facts["known"] and not facts["elevated"] and (facts["type"] == 3 or facts["lua"])
    return ('"%s" %s' if prompts else "%s %s") % (SYSTEM_NET, arguments)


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
        stand_in_system_net()
        self.main_program = self.bin + "\\tessaron.exe"
        self.pending = None
        self.pid = None
        self.on = ()  # traydriver's words for the agent's desktop

    def rec(self, name):
        """The records of a stand-in; those of net are the system folder's."""
        return (system_folder() if name == "net" else self.bin_unix) / (name + ".rec")

    def records(self, name):
        return wine.records(self.rec(name))

    def argvs(self, name):
        """The arguments (after the program) of every start of a stand-in, as text."""
        return [[a.decode("latin-1") for a in r.argv[1:]] for r in self.records(name)]

    def start(self, tail, timeout_ms=300000, env=None, wait=True, cwd=None, desktop=None):
        """Starts the agent with the command-line tail in cwd (default: its bin
        folder), on a desktop of that name if one is given; with wait, until
        its window exists."""
        line = '"%s"%s' % (self.exe, " " + tail if tail else "")
        self.on = ("-desktop", desktop) if desktop else ()
        self.pending = wine.start_program(line, cwd=cwd or self.bin, timeout_ms=timeout_ms,
                                          extra_env=dict(net_from_file(), **(env or {})), desktop=desktop)
        if wait:
            code, text = driver(*self.on, "find", 30000)
            assert code == 0, "the agent's window did not appear"
            self.pid = int(text.split()[1])
        return self.pending

    def close(self):
        """Chooses Close; returns the agent's run."""
        code, _ = driver("menu", 60000, choose(CLOSE))
        assert code == 0, "the menu did not open and close"
        return self.pending.wait(60)

    def end(self):
        """Ends the agent however it is, at the end of a test."""
        if self.pending is None:
            return
        if driver(*self.on, "find", 0)[0] == 0:
            driver(*self.on, "menu", 60000, choose(CLOSE))
        if driver(*self.on, "gone", 10000)[0] != 0 and self.pid:
            wine.wine_run(["taskkill", "/f", "/pid", str(self.pid)])
        self.pending.wait(60)
        self.pending = None
