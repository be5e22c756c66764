"""Tessaron-Setup.exe as the tests and the demo drive it: silent installs
and uninstalls, the registry values the setup writes, its shortcut folders
and its logs."""
import subprocess
import time

import wine
from agentlib import driver

UNINST_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
TESSARON_KEY = UNINST_KEY + r"\Tessaron"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
RUN_VALUE = "TessaronAgent"
SETUP_LOG = "Tessaron-Setup.log"
UNINSTALL_LOG = "Tessaron-Uninstall.log"


def common_programs():
    """The Programs folder of every user's Start menu."""
    return wine.DRIVE_C / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs"


def public_desktop():
    """The desktop that every user sees."""
    return wine.DRIVE_C / "users" / "Public" / "Desktop"


def read_log(name):
    """The lines of the setup's or the uninstaller's log in %TEMP%, [] when there is none."""
    path = wine.user_folder("Temp") / name
    return path.read_bytes().decode("utf-16").splitlines() if path.exists() else []


def run_setup(setup, arguments, expect=0, extra_env=None):
    """Runs the setup silently (/S and the arguments); checks its exit code
    and that it showed no box."""
    run = wine.run_program('"%s" /S%s' % (wine.win_path(setup), arguments), timeout_ms=180000, extra_env=extra_env)
    assert (run.exit_code, run.timed_out, run.boxes) == (expect, False, []), run.__dict__
    return run


def reg(*args):
    """Runs reg.exe on the 32-bit view of the registry, where the 32-bit
    setup writes (Wow6432Node on 64-bit Windows); returns its output."""
    done = subprocess.run(["wine", "reg"] + list(args) + ["/reg:32"], env=wine.env(), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def values(key):
    """{name: data} of a key (REG_DWORD as an int), None when it is missing."""
    code, text = reg("query", key)
    if code != 0:
        return None
    found = {}
    for line in text.splitlines():
        parts = line.strip().split("    ", 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            found[parts[0]] = int(parts[2], 16) if parts[1] == "REG_DWORD" else parts[2]
    return found


class Installation:
    """An installation folder, as Windows and as the test see it."""

    def __init__(self, win, setup):
        self.win = win
        self.setup = setup
        self.path = wine.unix_path(win)
        self.uninstaller = self.win + "\\Uninstall.exe"
        self.run_value = ('"{0}\\bin\\TessaronAgent.exe" "{0}\\bin\\tessaron.exe"*http://127.0.0.1:8080/*{0}'
                          .format(win))

    def install(self, expect=0, folder=True, quoted=False, extra_env=None):
        """A silent install (into this folder unless folder is False; quoted:
        as "/D=<folder>") with extra_env's variables."""
        arguments = (' "/D=%s"' % self.win if quoted else " /D=" + self.win) if folder else ""
        return run_setup(self.setup, arguments, expect, extra_env)

    def uninstall(self):
        """The silent uninstall, as Apps and features starts it: the
        uninstaller goes on from a copy of itself, and its last step removes
        the uninstall key; then it writes its exit code to its log."""
        run = wine.run_program('"%s" /S' % self.uninstaller, timeout_ms=180000)
        assert (run.exit_code, run.boxes) == (0, []), run.__dict__
        deadline = time.monotonic() + 60
        while values(TESSARON_KEY) is not None and time.monotonic() < deadline:
            time.sleep(0.2)
        assert values(TESSARON_KEY) is None, "the uninstaller did not finish"
        while not (read_log(UNINSTALL_LOG) or [""])[-1].startswith("Exit code:") and time.monotonic() < deadline:
            time.sleep(0.2)
        time.sleep(0.5)  # it leaves right after its log

    def start_agent(self):
        """Starts the Run value's command line as logon does (in the system
        folder); returns the pending run and the agent's process id."""
        pending = wine.start_program(values(RUN_KEY)[RUN_VALUE], cwd="C:\\windows\\system32",
                                     timeout_ms=300000)
        code, text = driver("find", 30000)
        assert code == 0, "the agent's window did not appear"
        return pending, int(text.split()[1])
