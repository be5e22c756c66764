"""A stand-in for the Tessaron server's Windows service: our standinservice.exe
registered with the prefix's service manager, which a test starts and stops
through `sc` and holds in a pending state through files beside the program.

A registration lives in the prefix's registry, beyond the test and the
session: every other test of the prefix would see the service. A test
therefore takes the service through installed_for() (removed in the test's
clean-up) or a with-block, never install() alone.

Measured under Wine 8: each `sc` command takes 0.15-0.25 s; `sc start`
returns once the service has reported its first state. A service process
that is killed stays RUNNING for the service manager until a control is
sent to it (the control fails, and frees it for `sc delete`); the end of the
session kills a running service without a stop or shutdown control, and it
is STOPPED in the next session.
"""
from harness import waits
from harness.prefix import Folder

PROGRAM = "standinservice.exe"
STATES = ("STOPPED", "START_PENDING", "STOP_PENDING", "RUNNING")
# The files in the program's folder that it looks at (standinservice.cpp).
HOLD_START, HOLD_STOP, FAIL_START = "hold-start", "hold-stop", "fail-start"


class StandinService:
    """The service name (default TESSARON) of prefix, run by standinservice.exe
    from the scratch folder C:\\t\\service-<name> (folder), which logs each
    state it reports to the file log (for diagnosis)."""

    def __init__(self, prefix, name="TESSARON"):
        self.prefix = prefix
        self.name = name
        self.folder = Folder("C:\\t\\service-" + name, prefix.drive_c / "t" / ("service-" + name))
        self.log = self.folder.unix / (PROGRAM[:-4] + ".log")

    def __repr__(self):
        return "StandinService(%r, %r)" % (self.prefix, self.name)

    def sc(self, *args):
        """Runs `sc args...`; returns (exit code, its output as text)."""
        return self.prefix.wine_output(["sc"] + list(args))

    # ---- registration ------------------------------------------------------

    def install(self):
        """Puts the program in a fresh scratch folder and registers the
        service (own process, started on demand); a registration left by an
        earlier run is removed first. Afterwards the service is STOPPED."""
        if self.state() is not None:
            self.remove()
        self.prefix.scratch("service-" + self.name)
        self.prefix.copy_program(PROGRAM, self.folder.unix, source=self.prefix.testbin)
        command = "%s\\%s %s" % (self.folder.win, PROGRAM, self.name)
        code, text = self.sc("create", self.name, "binPath=", command, "type=", "own", "start=", "demand")
        if code != 0:
            raise RuntimeError("sc create %s failed (%d): %s" % (self.name, code, text))

    def remove(self, timeout=waits.DEFAULT_TIMEOUT):
        """Lets go of every hold, stops the service if it runs, unregisters it
        and waits until the service manager no longer knows it; does nothing
        when the service is not installed."""
        for hold in (HOLD_START, HOLD_STOP, FAIL_START):
            (self.folder.unix / hold).unlink(missing_ok=True)
        state = waits.wait_for(self.state, lambda s: s != "START_PENDING", timeout)
        if state is None:
            return
        # A service whose process has gone without reporting STOPPED stays
        # RUNNING; the stop then fails and frees it for the delete.
        if state == "STOP_PENDING" or (state == "RUNNING" and self.stop() == 0):
            self.wait_state("STOPPED", timeout=timeout)
        self.sc("delete", self.name)
        state = self.wait_state(None, timeout=timeout)
        if state is not None:
            raise RuntimeError("service %s is still registered (%s)" % (self.name, state))

    def __enter__(self):
        self.install()
        return self

    def __exit__(self, *exc):
        self.remove()

    # ---- driving it ----------------------------------------------------------

    def start(self):
        """`sc start NAME`; returns its exit code."""
        return self.sc("start", self.name)[0]

    def stop(self):
        """`sc stop NAME`; returns its exit code."""
        return self.sc("stop", self.name)[0]

    def hold_start(self, on):
        """While on, a start stays in START_PENDING (checkpoint rising)."""
        self._flag(HOLD_START, on)

    def hold_stop(self, on):
        """While on, a stop request stays in STOP_PENDING."""
        self._flag(HOLD_STOP, on)

    def fail_start(self, on):
        """While on, a start ends in STOPPED with the service-specific exit code 1."""
        self._flag(FAIL_START, on)

    def _flag(self, name, on):
        path = self.folder.unix / name
        if on:
            path.touch()
        else:
            path.unlink(missing_ok=True)

    # ---- what the service manager says ---------------------------------------

    def status(self):
        """The fields of `sc query NAME` ({"STATE": "RUNNING", "CHECKPOINT":
        0, "WAIT_HINT": 2000, "WIN32_EXIT_CODE": 0, "SERVICE_EXIT_CODE": 0,
        ...}: numbers as ints, the state by its name), None when the service
        is not installed."""
        code, text = self.sc("query", self.name)
        if code != 0 or "SERVICE_NAME" not in text:
            return None
        fields = {}
        for line in text.splitlines():
            key, colon, value = line.partition(":")
            if not colon or key.strip() == "SERVICE_NAME":
                continue
            words = value.split()
            if key.strip() == "STATE":
                fields["STATE"] = words[1] if len(words) > 1 else words[0]
            elif words:
                fields[key.strip()] = int(words[0], 0)
        return fields

    def state(self):
        """"RUNNING", "STOPPED", "START_PENDING" or "STOP_PENDING"; None when
        the service is not installed."""
        status = self.status()
        return status and status.get("STATE")

    def wait_state(self, state, ready=None, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until the service is in state (None: gone), or until
        ready(state) holds when given; returns the last state read."""
        assert state is None or state in STATES, state
        return waits.wait_for(self.state, ready or (lambda s: s == state), timeout)


def installed_for(test, prefix, name="TESSARON"):
    """The service installed for the unittest test, removed in its clean-up
    (also when the test fails)."""
    service = StandinService(prefix, name)
    test.addCleanup(service.remove)
    service.install()
    return service
