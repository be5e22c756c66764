"""A Wine folder and the Windows it holds: the one Wine set-up of the
end-to-end tests, the demo and the bench.

Each Prefix is a Wine folder of its own: the prefix (<folder>/prefix) with a
HOME of its own, so Desktop, Start Menu and the rest are real folders inside
the prefix and nothing reaches the real home, and one wineserver and one
Xvfb that live for the whole run (start() before, stop() after;
`python3 -m harness start|stop` for ctest's fixtures). The prefix is 32-bit
Windows, the default, or 64-bit Windows running our 32-bit programs through
WoW64. Prefix.from_environment() takes the folder ctest sets: $KX_WINE_DIR
(else build/wine) and $KX_WINE_ARCH (or $WINEARCH).

Programs under test are started by our watcher, which answers and records
their message boxes, so a test never hangs on a box and can check its text.
"""
import contextlib
import os
import shutil
import subprocess
import time
from pathlib import Path
from typing import NamedTuple

from harness.reports import Run

ROOT = Path(__file__).resolve().parent.parent.parent
# The scaling of every Wine process started after it is set: LogPixels 96 is 100 %.
SCALING_KEY = r"HKCU\Control Panel\Desktop"
# Folders of system32 that 64-bit Windows shows 32-bit programs as they are
# (the others it takes from syswow64).
SYSTEM32_SHARED = ("catroot", "catroot2", "driverstore", "drivers\\etc", "logfiles", "spool")


class Folder(NamedTuple):
    """A file or folder of the prefix as Windows names it (win) and as the
    tests reach it (unix); folder / "name" is the one inside it."""
    win: str
    unix: Path

    def __truediv__(self, name):
        return Folder(self.win + "\\" + name, self.unix / name)


class Installation:
    """An installation in a prefix: its home folder and the bin folder in it."""

    def __init__(self, prefix, home):
        self.prefix = prefix
        self.home = home
        self.bin = home / "bin"


class Prefix:
    """A Wine folder (folder), the Windows of its prefix (arch: win32 or
    win64) and the programs of a build that run there (bin, testbin)."""

    def __init__(self, folder, arch="win32", bin=None, testbin=None):
        assert arch in ("win32", "win64"), "the Wine arch is win32 or win64, not " + arch
        self.folder = Path(folder)
        self.arch = arch
        self.win64 = arch == "win64"
        self.bin = Path(bin or ROOT / "build" / "bin")
        self.testbin = Path(testbin or ROOT / "build" / "testbin")
        self.wineprefix = self.folder / "prefix"
        self.drive_c = self.wineprefix / "drive_c"
        self.display_file = self.folder / "display"
        # %ProgramFiles% of a 32-bit program (a 64-bit program's is C:\Program Files).
        self.program_files = "C:\\Program Files (x86)" if self.win64 else "C:\\Program Files"

    @classmethod
    def from_environment(cls, folder=None, arch=None, build=None):
        """The Wine folder given, else $KX_WINE_DIR, else <build>/wine; the
        arch given, else $KX_WINE_ARCH or $WINEARCH, else win32; the programs
        of $KX_BIN_DIR and $KX_TESTBIN_DIR, else of <build> (default build/)."""
        build = Path(build or ROOT / "build")
        return cls(folder or os.environ.get("KX_WINE_DIR") or build / "wine",
                   arch or os.environ.get("KX_WINE_ARCH") or os.environ.get("WINEARCH") or "win32",
                   os.environ.get("KX_BIN_DIR") or build / "bin",
                   os.environ.get("KX_TESTBIN_DIR") or build / "testbin")

    def beside(self, suffix):
        """The same Windows and programs in the Wine folder <folder><suffix> next to this one."""
        return Prefix(self.folder.with_name(self.folder.name + suffix), self.arch, self.bin, self.testbin)

    def __repr__(self):
        return "Prefix(%r, %r)" % (str(self.folder), self.arch)

    # ---- the session -----------------------------------------------------

    def env(self, extra=None):
        """The environment every Wine process of this prefix gets, with
        extra's variables added (Windows programs see them too)."""
        e = dict(os.environ)
        e.update(
            WINEPREFIX=str(self.wineprefix),
            WINEARCH=self.arch,
            HOME=str(self.folder / "home"),
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
            WINEDEBUG="-all",
            LC_ALL="C.UTF-8",
        )
        if self.display_file.exists():
            e["DISPLAY"] = self.display_file.read_text().strip()
        e.update(extra or {})
        return e

    def _log(self, name):
        return open(self.folder / name, "ab")

    def start(self):
        """Starts Xvfb and a persistent wineserver, creating the prefix if needed."""
        if self.win64 and not (shutil.which("wine64") or Path("/usr/lib/wine/wine64").exists()):
            raise RuntimeError("a 64-bit prefix needs Wine's 64-bit half: apt-get install wine64")
        (self.folder / "home").mkdir(parents=True, exist_ok=True)
        self.stop()
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write_fd], stdin=subprocess.DEVNULL, stdout=self._log("xvfb.log"),
            stderr=subprocess.STDOUT, start_new_session=True)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start; see " + str(self.folder / "xvfb.log"))
            number += chunk
        os.close(read_fd)
        self.display_file.write_text(":" + number.decode().strip() + "\n")
        (self.folder / "xvfb.pid").write_text(str(xvfb.pid))

        # Every process started here outlives this script or may: none of them
        # may hold a pipe of the caller's (ctest waits for its pipes to close).
        quiet = dict(env=self.env(), stdin=subprocess.DEVNULL, stdout=self._log("wine.log"),
                     stderr=subprocess.STDOUT)
        made = self.wineprefix / "system.reg"
        mark = "#arch=" + self.arch
        if made.exists() and mark not in made.read_text(errors="replace")[:4096]:
            raise RuntimeError("%s is not a %s prefix: remove it or choose another KX_WINE_DIR"
                               % (self.wineprefix, self.arch))
        if not made.exists():
            subprocess.run(["wineboot", "-i"], check=True, timeout=600, **quiet)
            subprocess.run(["wineserver", "-w"], timeout=600, **quiet)
        if mark not in made.read_text(errors="replace")[:4096]:
            raise RuntimeError("wineboot did not make a %s prefix in %s; see %s"
                               % (self.arch, self.wineprefix, self.folder / "wine.log"))
        subprocess.run(["wineserver", "-p"], check=True, **quiet)
        # The first program of a session boots it (services, explorer).
        subprocess.run(["wine", "cmd", "/c", "exit"], timeout=300, **quiet)

    def running(self):
        """Whether this Wine folder's session is up (its Xvfb lives)."""
        try:
            os.kill(int((self.folder / "xvfb.pid").read_text()), 0)
        except (OSError, ValueError):
            return False
        return self.display_file.exists()

    @contextlib.contextmanager
    def session(self, reuse=False):
        """A fresh Wine session for the with-block, stopped after it; with
        reuse, a session already running in this Wine folder is taken as it
        is and left running."""
        if reuse and self.running():
            yield self
            return
        self.start()
        try:
            yield self
        finally:
            self.stop()

    def stop(self):
        if self.wineprefix.exists():
            subprocess.run(["wineserver", "-k"], env=self.env(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pid_file = self.folder / "xvfb.pid"
        if pid_file.exists():
            try:
                os.kill(int(pid_file.read_text()), 15)
            except (ProcessLookupError, ValueError):
                pass
            pid_file.unlink()
        self.display_file.unlink(missing_ok=True)

    # ---- paths -----------------------------------------------------------

    def unix_path(self, win_path):
        """C:\\a\\b -> <prefix>/drive_c/a/b, the file that a 32-bit program
        opens by that name: each part matched regardless of case where it
        exists, and in a 64-bit prefix C:\\windows\\system32\\x is
        <prefix>/drive_c/windows/syswow64/x."""
        assert win_path[1:3] == ":\\" and win_path[0] in "cC", win_path
        parts = [p for p in win_path[3:].split("\\") if p]
        lower = [p.lower() for p in parts]
        if self.win64 and lower[:2] == ["windows", "system32"]:
            rest = "\\".join(lower[2:])
            if not any(rest == d or rest.startswith(d + "\\") for d in SYSTEM32_SHARED):
                parts[:2] = ["windows", "syswow64"]
        path = self.drive_c
        for part in parts:
            if not (path / part).exists() and path.is_dir():
                part = next((p.name for p in path.iterdir() if p.name.lower() == part.lower()), part)
            path = path / part
        return path

    def win_path(self, path):
        """A path inside drive_c, or anywhere (through Z:), as Windows sees it."""
        path = Path(path).resolve()
        try:
            return "C:\\" + "\\".join(path.relative_to(self.drive_c.resolve()).parts)
        except ValueError:
            return "Z:" + str(path).replace("/", "\\")

    def folder_at(self, win_path):
        """The Folder of a Windows path."""
        return Folder(win_path, self.unix_path(win_path))

    def scratch(self, name):
        """A fresh folder C:\\t\\<name> of one test."""
        unix = self.drive_c / "t" / name
        shutil.rmtree(unix, ignore_errors=True)
        unix.mkdir(parents=True)
        return Folder("C:\\t\\" + name, unix)

    def user_folder(self, name):
        """A folder of the prefix's user profile (Desktop, Start Menu\\Programs, ...)."""
        users = self.drive_c / "users"
        user = next(p for p in users.iterdir() if p.name not in ("Public",) and p.is_dir())
        return user.joinpath(*name.split("\\"))

    # ---- programs ----------------------------------------------------------

    def copy_program(self, name, dest_dir, as_name=None, source=None):
        """Copies <bin>/<name> (or a stand-in of testbin) into a prefix folder."""
        dest = Path(dest_dir) / (as_name or name)
        shutil.copyfile(Path(source or self.bin) / name, dest)
        return dest

    def start_program(self, command_line, cwd=None, timeout_ms=60000, work=None, extra_env=None, desktop=None):
        """Starts command_line (bytes or str, passed to CreateProcessA as it
        is) under the watcher without waiting; returns a Started, whose
        wait() gives the Run. extra_env adds environment variables, which
        Windows programs see too. desktop: a desktop of that name (made by
        Wine's explorer, 800x600, or joined when it exists), a stand-in for
        another session: the default desktop's windows and notification area
        see nothing of it."""
        work = Path(work or (self.folder / "runs"))
        work.mkdir(parents=True, exist_ok=True)
        stamp = "%d-%d" % (os.getpid(), time.monotonic_ns())
        started = Started(work / ("watch-%s.txt" % stamp), work / ("out-%s.txt" % stamp),
                          work / ("err-%s.txt" % stamp), timeout_ms)
        command = work / ("cmd-%s.txt" % stamp)
        if isinstance(command_line, str):
            command_line = command_line.encode("latin-1")
        command.write_bytes(command_line)  # passed on byte for byte, with no quoting by wine
        args = ["wine"] + (["explorer", "/desktop=%s,800x600" % desktop] if desktop else []) + [
            self.win_path(self.testbin / "watcher.exe"), self.win_path(started.report), str(timeout_ms), cwd or "-",
            self.win_path(command)]
        with open(started.out, "wb") as o, open(started.err, "wb") as e:
            started.proc = subprocess.Popen(args, env=self.env(extra_env), stdin=subprocess.DEVNULL,
                                            stdout=o, stderr=e)
        return started

    def run_program(self, command_line, cwd=None, timeout_ms=60000, extra_env=None):
        return self.start_program(command_line, cwd, timeout_ms, extra_env=extra_env).wait()

    def wine_run(self, args, timeout=120, extra_env=None):
        """Runs a plain `wine ...` command (for set-up steps); returns its exit code."""
        return subprocess.run(["wine"] + list(args), env=self.env(extra_env), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout).returncode

    def wine_output(self, args, timeout=180):
        """Runs `wine args...`; returns (exit code, its standard output as
        text). The output goes through a file: a pipe would stay open as long
        as anything the program started lives."""
        out = self.folder / ("%s-%d-%d.txt" % (Path(str(args[0])).stem, os.getpid(), time.monotonic_ns()))
        try:
            with open(out, "wb") as o:
                code = subprocess.run(["wine"] + [str(a) for a in args], env=self.env(), stdin=subprocess.DEVNULL,
                                      stdout=o, stderr=subprocess.DEVNULL, timeout=timeout).returncode
            return code, out.read_text(errors="replace")
        finally:
            out.unlink(missing_ok=True)

    def tool_output(self, tool, *args, timeout=180):
        """Runs a test tool of testbin with the given words; returns (exit
        code, its standard output as text)."""
        return self.wine_output([self.win_path(self.testbin / tool)] + list(args), timeout)

    # ---- the registry --------------------------------------------------------

    def set_scaling(self, dpi):
        """The display scaling of the Wine processes started after (96: 100 %)."""
        return self.wine_run(["reg", "add", SCALING_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"])

    def reg(self, *args):
        """Runs reg.exe on the 32-bit view of the registry, the one our
        32-bit programs see (Wow6432Node on 64-bit Windows); returns (exit
        code, output)."""
        done = subprocess.run(["wine", "reg"] + list(args) + ["/reg:32"], env=self.env(), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def reg_values(self, key):
        """{name: data} of a key of the 32-bit view (REG_DWORD as an int), None when it is missing."""
        code, text = self.reg("query", key)
        if code != 0:
            return None
        found = {}
        for line in text.splitlines():
            parts = line.strip().split("    ", 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                found[parts[0]] = int(parts[2], 16) if parts[1] == "REG_DWORD" else parts[2]
        return found


class Started:
    """A program started under the watcher; wait() gives its Run."""

    def __init__(self, report, out, err, timeout_ms):
        self.report, self.out, self.err = report, out, err
        self.timeout_ms = timeout_ms
        self.proc = None

    def wait(self, timeout=None):
        self.proc.wait(timeout=timeout or (self.timeout_ms / 1000 + 60))
        data = self.report.read_bytes() if self.report.exists() else b""
        return Run(data, self.out.read_bytes(), self.err.read_bytes())
