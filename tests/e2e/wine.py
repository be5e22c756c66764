"""Runs the Windows programs under Wine: the one Wine set-up of the
end-to-end tests, the demo and the bench.

Each works in a Wine folder of its own (configure(wine_dir, arch)): the
prefix (<wine folder>/prefix) with a HOME of its own, so Desktop, Start Menu
and the rest are real folders inside the prefix and nothing reaches the real
home, and one wineserver and one Xvfb that live for the whole run (start()
before, stop() after; `python3 wine.py start|stop` for ctest's fixtures).
The prefix is 32-bit Windows, the default, or 64-bit Windows running our
32-bit programs through WoW64. Without configure() the module takes what
ctest sets: $KX_WINE_DIR (else build/wine) and $KX_WINE_ARCH (or $WINEARCH).

Programs under test are started by our watcher, which answers and records
their message boxes, so a test never hangs on a box and can check its text.
"""
import contextlib
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
# The scaling of every Wine process started after it is set: LogPixels 96 is 100 %.
SCALING_KEY = r"HKCU\Control Panel\Desktop"


def configure(wine_dir=None, arch=None, build=None):
    """Points the module at a Wine folder and the Windows it holds (win32
    or win64), and at the programs of a build folder (its bin and testbin).
    Each one left out comes from the environment (KX_WINE_DIR, KX_WINE_ARCH
    or WINEARCH, KX_BIN_DIR, KX_TESTBIN_DIR), else from build/."""
    global BIN, TESTBIN, WINE_DIR, PREFIX, DRIVE_C, DISPLAY_FILE, ARCH, WIN64, PROGRAM_FILES
    build = Path(build or ROOT / "build")
    BIN = Path(os.environ.get("KX_BIN_DIR") or build / "bin")
    TESTBIN = Path(os.environ.get("KX_TESTBIN_DIR") or build / "testbin")
    WINE_DIR = Path(wine_dir or os.environ.get("KX_WINE_DIR") or build / "wine")
    PREFIX = WINE_DIR / "prefix"
    DRIVE_C = PREFIX / "drive_c"
    DISPLAY_FILE = WINE_DIR / "display"
    ARCH = arch or os.environ.get("KX_WINE_ARCH") or os.environ.get("WINEARCH") or "win32"
    assert ARCH in ("win32", "win64"), "the Wine arch is win32 or win64, not " + ARCH
    WIN64 = ARCH == "win64"
    # %ProgramFiles% of a 32-bit program (a 64-bit program's is C:\Program Files).
    PROGRAM_FILES = "C:\\Program Files (x86)" if WIN64 else "C:\\Program Files"


configure()


def env(extra=None):
    """The environment every Wine process of the run gets, with extra's
    variables added (Windows programs see them too)."""
    e = dict(os.environ)
    e.update(
        WINEPREFIX=str(PREFIX),
        WINEARCH=ARCH,
        HOME=str(WINE_DIR / "home"),
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        WINEDEBUG="-all",
        LC_ALL="C.UTF-8",
    )
    if DISPLAY_FILE.exists():
        e["DISPLAY"] = DISPLAY_FILE.read_text().strip()
    e.update(extra or {})
    return e


def _log(name):
    return open(WINE_DIR / name, "ab")


def start():
    """Starts Xvfb and a persistent wineserver, creating the prefix if needed."""
    if ARCH == "win64" and not (shutil.which("wine64") or Path("/usr/lib/wine/wine64").exists()):
        raise RuntimeError("a 64-bit prefix needs Wine's 64-bit half: apt-get install wine64")
    WINE_DIR.mkdir(parents=True, exist_ok=True)
    (WINE_DIR / "home").mkdir(exist_ok=True)
    stop()
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_fd], stdin=subprocess.DEVNULL, stdout=_log("xvfb.log"),
        stderr=subprocess.STDOUT, start_new_session=True)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start; see " + str(WINE_DIR / "xvfb.log"))
        number += chunk
    os.close(read_fd)
    DISPLAY_FILE.write_text(":" + number.decode().strip() + "\n")
    (WINE_DIR / "xvfb.pid").write_text(str(xvfb.pid))

    # Every process started here outlives this script or may: none of them
    # may hold a pipe of the caller's (ctest waits for its pipes to close).
    quiet = dict(env=env(), stdin=subprocess.DEVNULL, stdout=_log("wine.log"), stderr=subprocess.STDOUT)
    made = PREFIX / "system.reg"
    if made.exists() and ("#arch=" + ARCH) not in made.read_text(errors="replace")[:4096]:
        raise RuntimeError("%s is not a %s prefix: remove it or choose another KX_WINE_DIR" % (PREFIX, ARCH))
    if not made.exists():
        subprocess.run(["wineboot", "-i"], check=True, timeout=600, **quiet)
        subprocess.run(["wineserver", "-w"], timeout=600, **quiet)
    if ("#arch=" + ARCH) not in made.read_text(errors="replace")[:4096]:
        raise RuntimeError("wineboot did not make a %s prefix in %s; see %s" % (ARCH, PREFIX, WINE_DIR / "wine.log"))
    subprocess.run(["wineserver", "-p"], check=True, **quiet)
    # The first program of a session boots it (services, explorer).
    subprocess.run(["wine", "cmd", "/c", "exit"], timeout=300, **quiet)


def running():
    """Whether this Wine folder's session is up (its Xvfb lives)."""
    pid_file = WINE_DIR / "xvfb.pid"
    try:
        os.kill(int(pid_file.read_text()), 0)
    except (OSError, ValueError):
        return False
    return DISPLAY_FILE.exists()


@contextlib.contextmanager
def session(reuse=False):
    """A fresh Wine session for the with-block, stopped after it; with reuse,
    a session already running in this Wine folder is taken as it is and left
    running."""
    if reuse and running():
        yield
        return
    start()
    try:
        yield
    finally:
        stop()


def stop():
    if PREFIX.exists():
        subprocess.run(["wineserver", "-k"], env=env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid_file = WINE_DIR / "xvfb.pid"
    if pid_file.exists():
        try:
            os.kill(int(pid_file.read_text()), 15)
        except (ProcessLookupError, ValueError):
            pass
        pid_file.unlink()
    if DISPLAY_FILE.exists():
        DISPLAY_FILE.unlink()


# ---- paths ---------------------------------------------------------------

# Folders of system32 that 64-bit Windows shows 32-bit programs as they are
# (the others it takes from syswow64).
SYSTEM32_SHARED = ("catroot", "catroot2", "driverstore", "drivers\\etc", "logfiles", "spool")


def unix_path(win_path):
    """C:\\a\\b -> <prefix>/drive_c/a/b, the file that a 32-bit program opens
    by that name: each part matched regardless of case where it exists, and in
    a 64-bit prefix C:\\windows\\system32\\x is <prefix>/drive_c/windows/syswow64/x."""
    assert win_path[1:3] == ":\\" and win_path[0] in "cC", win_path
    parts = [p for p in win_path[3:].split("\\") if p]
    lower = [p.lower() for p in parts]
    if WIN64 and lower[:2] == ["windows", "system32"]:
        rest = "\\".join(lower[2:])
        if not any(rest == d or rest.startswith(d + "\\") for d in SYSTEM32_SHARED):
            parts[:2] = ["windows", "syswow64"]
    path = DRIVE_C
    for part in parts:
        if not (path / part).exists() and path.is_dir():
            part = next((p.name for p in path.iterdir() if p.name.lower() == part.lower()), part)
        path = path / part
    return path


def win_path(path):
    """A path inside drive_c, or anywhere (through Z:), as Windows sees it."""
    path = Path(path).resolve()
    try:
        return "C:\\" + "\\".join(path.relative_to(DRIVE_C.resolve()).parts)
    except ValueError:
        return "Z:" + str(path).replace("/", "\\")


def scratch(name):
    """A fresh folder C:\\t\\<name> of one test, as (windows path, unix path)."""
    unix = DRIVE_C / "t" / name
    shutil.rmtree(unix, ignore_errors=True)
    unix.mkdir(parents=True)
    return "C:\\t\\" + name, unix


def user_folder(name):
    """A folder of the prefix's user profile (Desktop, Start Menu\\Programs, ...)."""
    users = DRIVE_C / "users"
    user = next(p for p in users.iterdir() if p.name not in ("Public",) and p.is_dir())
    return user.joinpath(*name.split("\\"))


# ---- records -------------------------------------------------------------

def parse_fields(data):
    """Parses "name length\\n<bytes>\\n" fields and bare "word value" lines."""
    items = []
    pos = 0
    while pos < len(data):
        end = data.index(b"\n", pos)
        head = data[pos:end].decode("latin-1")
        pos = end + 1
        name, _, rest = head.partition(" ")
        if name in ("cmdline", "arg", "cwd", "caption", "text", "icon", "buttons"):
            n = int(rest)
            items.append((name, data[pos:pos + n]))
            pos += n + 1
        else:
            items.append((name, rest))
    return items


class Record:
    """One start of a recorder stand-in."""

    def __init__(self, fields):
        self.cmdline = next(v for k, v in fields if k == "cmdline")
        self.argv = [v for k, v in fields if k == "arg"]
        self.cwd = next(v for k, v in fields if k == "cwd")


def records(rec_file):
    path = Path(rec_file)
    if not path.exists():
        return []
    out, current = [], None
    for name, value in parse_fields(path.read_bytes()):
        if name == "record":
            current = []
        elif name == "end":
            out.append(Record(current))
            current = None
        elif current is not None:
            current.append((name, value))
    return out


def wait_records(rec_file, count=1, timeout=20.0):
    """Waits until the stand-in has been started count times; returns its records."""
    deadline = time.time() + timeout
    while True:
        found = records(rec_file)
        if len(found) >= count or time.time() > deadline:
            return found
        time.sleep(0.05)


class Box:
    def __init__(self, fields):
        d = dict(fields)
        self.caption = d["caption"]
        self.text = d["text"]
        self.icon = d["icon"].decode()
        self.buttons = d["buttons"].decode()

    def __repr__(self):
        return "Box(%r, %r, %s, %s)" % (self.caption, self.text, self.icon, self.buttons)


class Run:
    """The outcome of one program run under the watcher."""

    def __init__(self, report, stdout, stderr):
        self.exit_code = None
        self.timed_out = False
        self.boxes = []
        box = None
        for name, value in parse_fields(report):
            if name == "box":
                box = []
                self.boxes.append(box)
            elif name in ("caption", "text", "icon", "buttons"):
                box.append((name, value))
            elif name == "exit":
                self.exit_code = int(value)
            elif name == "timeout":
                self.timed_out = True
            elif name == "startfailed":
                raise RuntimeError("the watcher could not start the program: error " + value)
        self.boxes = [Box(b) for b in self.boxes]
        self.stdout = stdout
        self.stderr = stderr


def copy_program(name, dest_dir, as_name=None, source=None):
    """Copies build/bin/<name> (or a stand-in of testbin) into a prefix folder."""
    dest = Path(dest_dir) / (as_name or name)
    shutil.copyfile(Path(source or BIN) / name, dest)
    return dest


def start_program(command_line, cwd=None, timeout_ms=60000, work=None, extra_env=None, desktop=None):
    """Starts command_line (bytes or str, passed to CreateProcessA as it is)
    under the watcher without waiting; returns a handle with wait().
    extra_env adds environment variables, which Windows programs see too.
    desktop: a desktop of that name (made by Wine's explorer, 800x600, or
    joined when it exists), a stand-in for another session: the default
    desktop's windows and notification area see nothing of it."""
    work = Path(work or (WINE_DIR / "runs"))
    work.mkdir(parents=True, exist_ok=True)
    stamp = "%d-%d" % (os.getpid(), time.monotonic_ns())
    report = work / ("watch-%s.txt" % stamp)
    out = work / ("out-%s.txt" % stamp)
    err = work / ("err-%s.txt" % stamp)
    command = work / ("cmd-%s.txt" % stamp)
    if isinstance(command_line, str):
        command_line = command_line.encode("latin-1")
    command.write_bytes(command_line)  # passed on byte for byte, with no quoting by wine
    args = ["wine"] + (["explorer", "/desktop=%s,800x600" % desktop] if desktop else []) + [
        win_path(TESTBIN / "watcher.exe"), win_path(report), str(timeout_ms), cwd or "-", win_path(command)]
    with open(out, "wb") as o, open(err, "wb") as e:
        proc = subprocess.Popen(args, env=env(extra_env), stdin=subprocess.DEVNULL,
                                stdout=o, stderr=e)

    class Pending:
        def wait(self, timeout=None):
            proc.wait(timeout=timeout or (timeout_ms / 1000 + 60))
            data = report.read_bytes() if report.exists() else b""
            return Run(data, out.read_bytes(), err.read_bytes())
    return Pending()


def run_program(command_line, cwd=None, timeout_ms=60000, extra_env=None):
    return start_program(command_line, cwd, timeout_ms, extra_env=extra_env).wait()


def set_scaling(dpi):
    """The display scaling of the Wine processes started after (96: 100 %)."""
    return wine_run(["reg", "add", SCALING_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"])


def wine_run(args, timeout=120):
    """Runs a plain `wine ...` command (for set-up steps); returns its exit code."""
    return subprocess.run(["wine"] + list(args), env=env(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout).returncode


if __name__ == "__main__":
    {"start": start, "stop": stop}[sys.argv[1]]()
