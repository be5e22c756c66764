"""The tray agent as the tests, the demo and the bench drive it.

An installation is a scratch folder C:\\t\\<name> with bin\\TessaronAgent.exe
and recorders beside it standing in for the programs the agent starts:
info.exe, vellup.exe and tessaron.exe (the main program), browser.exe for
the pages that ShellExecute opens, and net.exe, a trap: the agent starts the
system's net by its full path, so the recorder that stands in for the service
commands is the system folder's net.exe for as long as the tests run (Wine's
own is put back when the tests' process ends). The agent is driven with
traydriver.exe (TrayDriver); its pop-up menu by keys (MENU below), the same
for the tests, the demo and the bench.
"""
import atexit
import collections
import contextlib
import os
import shutil
import subprocess
from pathlib import Path

from harness import waits
from harness.prefix import Installation
from harness.reports import records, wait_records

STANDINS = ("net", "info", "vellup", "tessaron", "browser")
# net as the 32-bit agent names it, in a 32-bit prefix and under WoW64 alike.
SYSTEM_NET = "C:\\windows\\system32\\net.exe"
# The prefix's handler of http addresses (Wine reads HKCR from HKLM only).
BROWSER_KEY = r"HKLM\Software\Classes\http\shell\open\command"
DEFAULT_BROWSER = '"C:\\windows\\system32\\winebrowser.exe" "%1"'
# The server address of an agent whose command line names none.
DEFAULT_BASE_URL = "http://127.0.0.1:8080/"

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


# A balloon the notification area showed for the agent's icon: its window
# (a later one has another), title and text.
Balloon = collections.namedtuple("Balloon", "window title text")


def _utf16(hex_digits):
    """Text that traydriver printed as UTF-16LE hex."""
    return bytes.fromhex(hex_digits).decode("utf-16-le")


def choose(entry):
    """The keys that choose a command entry of the menu (ADMIN .. CLOSE)."""
    assert 1 <= entry <= len(MENU), entry
    return "d" * entry + "r"


def logon_command(home, base_url=DEFAULT_BASE_URL):
    """The agent's command line that starts it for the installation in the
    Windows folder home, as the setup's Run value holds it: the agent, then
    the main program (in quotes), the server's base URL and the home folder."""
    return '"{0}\\bin\\TessaronAgent.exe" "{0}\\bin\\tessaron.exe"*{1}*{0}'.format(home, base_url)


class TrayDriver:
    """traydriver.exe in a prefix's session: driver(*words) runs it and
    returns (exit code, output text)."""

    def __init__(self, prefix):
        self.prefix = prefix

    def __call__(self, *args, timeout=180):
        return self.prefix.tool_output("traydriver.exe", *args, timeout=timeout)

    def window(self, *on, timeout_ms=30000):
        """Waits until the agent's window exists (on traydriver's desktop,
        or the one that the words on name); returns the agent's process id."""
        code, text = self(*on, "find", timeout_ms)
        assert code == 0, "the agent's window did not appear"
        return int(text.split()[1])

    def net_command_line(self, arguments):
        """The command line that the system's net gets from the running agent:
        as written by the agent when its token needs no consent prompt, and as
        the shell's "runas" writes it (the program in quotes) when it does."""
        code, text = self("token")
        assert code == 0, "the agent's token could not be read"
        words = text.split()
        facts = dict(zip(words[::2], (int(w) for w in words[1::2])))
        prompts = facts["known"] and not facts["elevated"] and (facts["type"] == 3 or facts["lua"])
        return ('"%s" %s' if prompts else "%s %s") % (SYSTEM_NET, arguments)

    def tray_icons(self):
        """How many icons the notification area shows."""
        return int(self("tray")[1].split()[1])

    def wait_tray_icons(self, count, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until the notification area shows count icons; returns how many it shows."""
        return waits.wait_for(self.tray_icons, lambda shown: shown == count, timeout)

    def tip(self):
        """The tooltip text of the agent's icon as the notification area
        holds it (None: no icon)."""
        code, text = self("tip", 0)
        return _utf16(text.partition(" ")[2].strip()) if code == 0 else None

    def wait_tip(self, expected, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until the icon's tooltip is expected (a text, or a predicate
        of the text); returns the last tooltip read."""
        ready = expected if callable(expected) else lambda tip: tip == expected
        return waits.wait_for(self.tip, ready, timeout)

    def balloon(self, timeout=waits.DEFAULT_TIMEOUT, after=None):
        """Waits until the notification area shows a balloon of the agent's
        icon, other than the Balloon after; returns it (None: none came).
        Wine shows a balloon 2 s after the icon was given one, for 10 to 30
        s, one at a time: a test that asks for no further balloon gives it
        more than those 2 s after the step that would have shown it."""
        code, text = self("balloon", int(timeout * 1000), after.window if after else 0, timeout=timeout + 60)
        assert code != 3, "Wine's record of the icon could not be read"
        if code != 0:
            return None
        fields = dict(line.partition(" ")[::2] for line in text.splitlines())
        return Balloon(int(fields["balloon"]), _utf16(fields["title"]), _utf16(fields["text"]))

    def shows_icon(self, exe, icon_id):
        """Whether the notification area shows an image of exe's icon icon_id."""
        return self("trayicon", exe, 0, icon_id)[0] == 0

    def wait_icon(self, exe, icon_id, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until the notification area shows exe's icon icon_id; returns whether it does."""
        return waits.wait_for(lambda: self.shows_icon(exe, icon_id), bool, timeout)

    def running(self, program):
        """How many processes of the file name program (on every desktop) run."""
        code, text = self("running", program)
        assert code == 0, "the processes could not be listed"
        return int(text.split()[1])

    def settled(self, rec_file, timeout_ms=30000):
        """The records of a stand-in once none of its processes runs: every
        start so far has written its record. For a check that a program was
        not started: the agent started it before the command or tick that
        would have done so returned."""
        program = Path(rec_file).with_suffix(".exe").name
        assert self("ended", program, timeout_ms)[0] == 0, program + " goes on running"
        return records(rec_file)

    @contextlib.contextmanager
    def icon_beside(self):
        """An icon of traydriver's beside the running agent's for the with-block,
        until the agent has ended: Wine takes 2 s to hide a notification area
        that loses its last icon, and the agent's removal of its own waits for
        that, which would hide how soon the agent ends."""
        shown = self.tray_icons()
        beside = subprocess.Popen(["wine", self.prefix.win_path(self.prefix.testbin / "traydriver.exe"), "beside",
                                   "120000"], env=self.prefix.env(), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            assert self.wait_tray_icons(shown + 1) == shown + 1, "traydriver's icon did not appear"
            yield
        finally:
            beside.wait(180)

    @contextlib.contextmanager
    def menu_held_open(self, keys):
        """The agent's menu opened by a traydriver of its own, which then plays
        keys (w: a second with the menu open), for the with-block; yields once
        the menu is on screen, and waits at the end until that driver is done."""
        out = self.prefix.folder / ("menu-%d.txt" % os.getpid())
        with open(out, "wb") as o:
            held = subprocess.Popen(["wine", self.prefix.win_path(self.prefix.testbin / "traydriver.exe"), "menu",
                                     "60000", keys], env=self.prefix.env(), stdin=subprocess.DEVNULL, stdout=o,
                                    stderr=subprocess.DEVNULL)
        try:
            opened = waits.wait_for(lambda: out.read_text(errors="replace"), lambda text: "opened" in text)
            assert "opened" in opened, "the menu did not open"
            yield
        finally:
            held.wait(180)
            out.unlink(missing_ok=True)

    def check_tray_images(self, test, exe, tray_size, steps):
        """For each step (traydriver commands, then the icon size the agent
        should have loaded), runs the commands and checks which image of exe's
        icon the notification area, drawing at tray_size pixels, shows."""
        for commands, size in steps:
            with test.subTest(commands=commands):
                for command in commands:
                    test.assertEqual(self(*command)[0], 0, command)
                code, text = self("trayicon", exe, 10000)
                test.assertEqual((code, text.splitlines()[0]), (0, "tray %d shows %d" % (tray_size, size)), text)


class Squatter:
    """squatter.exe in a prefix's session, holding the close event made with
    sddl (an owner and access list) before any agent makes it."""

    def __init__(self, prefix, sddl):
        folder = prefix.scratch("agent-close-squatter")
        self.go, self.stop = folder / "go", folder / "stop"
        self.run = prefix.start_program('"%s" "%s" "%s" "%s"' % (
            prefix.win_path(prefix.testbin / "squatter.exe"), sddl, self.go.win, self.stop.win), timeout_ms=300000)

    def lines(self, count):
        """Waits until it has printed count whole lines; returns them."""
        return waits.wait_for(lambda: self.run.out.read_text(errors="replace").splitlines(keepends=True),
                              lambda lines: len(lines) >= count and lines[-1].endswith("\n"))

    def made(self):
        """The owner and access list of the event it made (SDDL), once made."""
        lines = self.lines(1)
        assert lines and lines[0].startswith("made "), "the squatter made no event: %r" % lines
        return lines[0][5:].rstrip("\n")

    def set(self):
        """Sets the event; returns once it is set."""
        self.go.unix.write_bytes(b"")
        assert self.lines(2)[1:2] == ["set\n"], "the squatter did not set the event"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop.unix.write_bytes(b"")
        self.exit_code = self.run.wait(60).exit_code


def system_folder(prefix):
    """The prefix folder that a 32-bit program opens as C:\\windows\\system32:
    syswow64 in a 64-bit (WoW64) prefix, system32 in a 32-bit one."""
    windows = prefix.drive_c / "windows"
    return windows / "syswow64" if (windows / "syswow64").is_dir() else windows / "system32"


def _wines_net(prefix):
    return system_folder(prefix) / "net.exe.wine"


_restoring = set()  # the system folders whose net is put back at the process's end


def restore_system_net(prefix):
    """Puts Wine's own net.exe back in the system folder."""
    kept = _wines_net(prefix)
    if kept.exists():
        os.replace(kept, system_folder(prefix) / "net.exe")
    (system_folder(prefix) / "net.rec").unlink(missing_ok=True)


def stand_in_system_net(prefix):
    """Puts the recorder in place of the system folder's net.exe, with no
    records yet; Wine's own is kept beside it (once, even after a run that
    was cut short) and put back at the end of the process."""
    folder = system_folder(prefix)
    if not _wines_net(prefix).exists():
        os.replace(folder / "net.exe", _wines_net(prefix))
    if folder not in _restoring:
        _restoring.add(folder)
        atexit.register(restore_system_net, prefix)
    shutil.copyfile(prefix.testbin / "recorder.exe", folder / "net.exe")
    (folder / "net.rec").unlink(missing_ok=True)


def net_from_file(prefix):
    """The environment in which Wine runs the file at the system folder's
    net.exe, the recorder: without it Wine runs its built-in net instead."""
    return {"WINEDLLOVERRIDES": prefix.env()["WINEDLLOVERRIDES"] + ";net.exe=n"}


def set_browser(prefix, command=None):
    """Points the prefix's http addresses at command (None: back to Wine's browser)."""
    prefix.wine_run(["reg", "add", BROWSER_KEY, "/ve", "/d", command or DEFAULT_BROWSER, "/f"])


class AgentInstallation(Installation):
    """C:\\t\\<name> with the agent and the recorders in bin."""

    def __init__(self, prefix, name):
        super().__init__(prefix, prefix.scratch(name))
        self.bin.unix.mkdir()
        self.exe = (self.bin / "TessaronAgent.exe").win
        self.main_program = (self.bin / "tessaron.exe").win
        prefix.copy_program("TessaronAgent.exe", self.bin.unix)
        for standin in STANDINS:
            prefix.copy_program("recorder.exe", self.bin.unix, standin + ".exe", source=prefix.testbin)
        stand_in_system_net(prefix)
        self.driver = TrayDriver(prefix)
        self.pending = None
        self.pid = None
        self.on = ()  # traydriver's words for the agent's desktop

    def rec(self, name):
        """The records of a stand-in; those of net are the system folder's."""
        return (system_folder(self.prefix) if name == "net" else self.bin.unix) / (name + ".rec")

    def records(self, name):
        return records(self.rec(name))

    def settled_records(self, name):
        """The records of a stand-in once it has finished every start (TrayDriver.settled)."""
        return self.driver.settled(self.rec(name))

    def wait_argvs(self, name, count):
        """The arguments (after the program) of every start of a stand-in, as
        text, once it has been started count times."""
        return [[a.decode("latin-1") for a in r.argv[1:]] for r in wait_records(self.rec(name), count)]

    def start(self, tail, timeout_ms=300000, env=None, wait=True, cwd=None, desktop=None):
        """Starts the agent with the command-line tail in cwd (default: its bin
        folder), on a desktop of that name if one is given; with wait, until
        its window exists."""
        line = '"%s"%s' % (self.exe, " " + tail if tail else "")
        self.on = ("-desktop", desktop) if desktop else ()
        self.pending = self.prefix.start_program(line, cwd=cwd or self.bin.win, timeout_ms=timeout_ms,
                                                 extra_env=dict(net_from_file(self.prefix), **(env or {})),
                                                 desktop=desktop)
        if wait:
            self.pid = self.driver.window(*self.on)
        return self.pending

    def close(self):
        """Chooses Close; returns the agent's run."""
        code, _ = self.driver("menu", 60000, choose(CLOSE))
        assert code == 0, "the menu did not open and close"
        return self.pending.wait(60)

    def end(self):
        """Ends the agent however it is, at the end of a test."""
        if self.pending is None:
            return
        if self.driver(*self.on, "find", 0)[0] == 0:
            self.driver(*self.on, "menu", 60000, choose(CLOSE))
        if self.driver(*self.on, "gone", 10000)[0] != 0 and self.pid:
            self.prefix.wine_run(["taskkill", "/f", "/pid", str(self.pid)])
        self.pending.wait(60)
        self.pending = None
