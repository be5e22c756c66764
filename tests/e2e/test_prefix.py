"""The tests' prefix as our 32-bit programs see it, on 32-bit Windows and on
64-bit Windows (WoW64): a file that a test puts at PREFIX.unix_path(P) is the
one a program opens as P, and the other way round, system32 included (which
is syswow64 for 32-bit programs on 64-bit Windows, but for a few folders);
and such a program gets the environment of the Windows the prefix is."""
import unittest

from harness import Prefix, reports

PREFIX = Prefix.from_environment()

PATHS = [
    "C:\\t\\prefix\\kxprobe.exe",
    "C:\\windows\\system32\\kxprobe.exe",
    "C:\\WINDOWS\\System32\\kxprobe.exe",
    "C:\\windows\\system32\\drivers\\etc\\kxprobe.exe",  # not redirected
    "C:\\windows\\system32\\spool\\kxprobe.exe",
]


class Prefix(unittest.TestCase):
    def setUp(self):
        self.scratch = PREFIX.scratch("prefix")

    def probe(self, win_exe):
        """Puts a recorder at win_exe; returns its record file's Unix path."""
        exe = PREFIX.copy_program("recorder.exe", PREFIX.unix_path(win_exe).parent, "kxprobe.exe", source=PREFIX.testbin)
        rec = PREFIX.unix_path(win_exe[:-4] + ".rec")
        rec.unlink(missing_ok=True)
        self.addCleanup(rec.unlink, missing_ok=True)
        self.addCleanup(exe.unlink, missing_ok=True)
        return rec

    def test_a_program_runs_and_writes_where_unix_path_says(self):
        for path in PATHS:
            with self.subTest(path):
                rec = self.probe(path)
                run = PREFIX.run_program('"%s" x' % path, timeout_ms=30000)
                self.assertEqual(run.exit_code, 0)
                [record] = reports.records(rec)
                self.assertEqual(record.argv, [path.encode(), b"x"])

    def test_a_program_gets_the_environment_of_its_windows(self):
        rec = self.probe((self.scratch / "kxprobe.exe").win)
        run = PREFIX.run_program('cmd /c call "%s\\kxprobe.exe" %%PROCESSOR_ARCHITECTURE%% '
                               '%%PROCESSOR_ARCHITEW6432%% "%%ProgramFiles%%"' % self.scratch.win,
                               timeout_ms=30000)
        self.assertEqual(run.exit_code, 0)
        [record] = reports.records(rec)
        on_64_bit = [b"x86", b"AMD64", b"C:\\Program Files (x86)"]
        on_32_bit = [b"x86", b"%PROCESSOR_ARCHITEW6432%", b"C:\\Program Files"]
        self.assertEqual(record.argv[1:], on_64_bit if PREFIX.win64 else on_32_bit)
        self.assertEqual(record.argv[3], PREFIX.program_files.encode())


if __name__ == "__main__":
    unittest.main()
