"""Tessaron-Setup.exe as the tests and the demo drive it: silent installs
and uninstalls, the registry keys the setup writes and its logs."""
import re

from harness import waits
from harness.agent import DEFAULT_BASE_URL, TrayDriver, logon_command
from harness.prefix import Installation

UNINST_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
TESSARON_KEY = UNINST_KEY + r"\Tessaron"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
RUN_VALUE = "TessaronAgent"
# The machine's server address (the 32-bit view, as the agent reads it).
MACHINE_KEY = r"HKLM\Software\Tessaron"
MACHINE_URL = "ServerUrl"
SETUP_LOG = "Tessaron-Setup.log"
UNINSTALL_LOG = "Tessaron-Uninstall.log"
# The copy of itself from which an NSIS 3.08 uninstaller goes on
# ($TEMP\~nsu<n>.tmp\Un.exe), started before the command's own process ends.
UNINSTALLER_COPY = "Un.exe"


def read_log(prefix, name):
    """The lines of the setup's or the uninstaller's log in %TEMP%, [] when there is none."""
    path = prefix.user_folder("Temp") / name
    return path.read_bytes().decode("utf-16").splitlines() if path.exists() else []


def log_runs(lines):
    """The runs in a log's lines, each a list that starts with the line
    naming the program, after the date and time it started."""
    runs = []
    for line in lines:
        if re.match(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ", line) or not runs:
            runs.append([])
        runs[-1].append(line)
    return runs


def run_setup(prefix, setup, arguments, expect=0, extra_env=None):
    """Runs the setup silently (/S and the arguments); checks its exit code
    and that it showed no box."""
    run = prefix.run_program('"%s" /S%s' % (prefix.win_path(setup), arguments), timeout_ms=180000,
                             extra_env=extra_env)
    assert (run.exit_code, run.timed_out, run.boxes) == (expect, False, []), run.__dict__
    return run


class SetupInstallation(Installation):
    """The installation that the setup makes in the Windows folder home,
    for the server at address."""

    def __init__(self, prefix, home, setup, address=DEFAULT_BASE_URL):
        super().__init__(prefix, prefix.folder_at(home))
        self.setup = setup
        self.address = address
        self.uninstaller = (self.home / "Uninstall.exe").win

    @property
    def run_value(self):
        return logon_command(self.home.win, self.address)

    def install(self, expect=0, folder=True, quoted=False, extra_env=None, url=None):
        """A silent install (into this folder unless folder is False; quoted:
        as "/D=<folder>"; with /URL=url when url is given) with extra_env's
        variables."""
        arguments = " /URL=" + url if url is not None else ""
        if folder:
            arguments += ' "/D=%s"' % self.home.win if quoted else " /D=" + self.home.win
        return run_setup(self.prefix, self.setup, arguments, expect, extra_env)

    def uninstall(self):
        """The silent uninstall, as Apps and features starts it: the
        uninstaller goes on from a copy of itself, whose last step removes
        the uninstall key; then it writes its exit code to its log and ends.
        Returns once that copy's process has ended."""
        run = self.prefix.run_program('"%s" /S' % self.uninstaller, timeout_ms=180000)
        assert (run.exit_code, run.boxes) == (0, []), run.__dict__
        gone = waits.wait_for(lambda: self.prefix.reg_values(TESSARON_KEY) is None, timeout=60)
        assert gone, "the uninstaller did not remove its key"
        # The key goes while the copy runs, so the copy is known by its name by now.
        code, _ = TrayDriver(self.prefix)("ended", UNINSTALLER_COPY, 60000)
        assert code == 0, "the uninstaller's copy did not end"
        log = read_log(self.prefix, UNINSTALL_LOG)
        assert log and log[-1].startswith("Exit code:"), log[-3:]

    def start_agent(self):
        """Starts the Run value's command line as logon does (in the system
        folder); returns the pending run and the agent's process id."""
        pending = self.prefix.start_program(self.prefix.reg_values(RUN_KEY)[RUN_VALUE], cwd="C:\\windows\\system32",
                                            timeout_ms=300000)
        return pending, TrayDriver(self.prefix).window()
