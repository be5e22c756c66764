"""Which Java the launcher starts under Wine: a bare wrapper.java.command is
looked for in the launcher's own folder, the system folders and PATH, never
in the folder the user stands in."""
import unittest

import wine
from test_launcher import FILE_NOT_FOUND, START_FAILED, check_box, install


def props(home):
    return ('-Dkorvex.launcher.launcher="%s\\bin\\tessaron.exe" -Dkorvex.launcher.program="tessaron"' % home)


def report(home, tail, cause):
    return ('Impossible de lancer le programme "tessaron" \n(%s\\bin\\tessaron.exe%s)\n\nCause : %s'
            % (home, " " + tail if tail else "", cause))


class BareJava(unittest.TestCase):
    def setUp(self):
        # Where the user stands when starting the launcher copy, with a
        # planted Java stand-in of each kind.
        self.here, here = wine.scratch("lhere")
        for name in ("javaw.exe", "java.exe"):
            wine.copy_program("recorder.exe", here, name, wine.TESTBIN)
        self.planted = [here / "javaw.rec", here / "java.rec"]

    def tearDown(self):
        self.assertEqual([r for p in self.planted for r in wine.records(p)], [], "the planted Java ran")

    def test_the_one_on_the_path_runs_never_the_one_where_the_user_stands(self):
        home = "C:\\t\\lbare"
        unix = install(home, b"wrapper.java.command=java\r\nkorvex.tessaron.mainclass=M\r\n", java=False)
        jre, jre_unix = wine.scratch("lbare jre")  # a space: the command quotes the path it found
        for name in ("javaw.exe", "java.exe"):
            wine.copy_program("recorder.exe", jre_unix, name, wine.TESTBIN)
        path = {"WINEPATH": "C:\\t\\lbare-none;" + jre}
        cases = [("javaw", "-d"), ("java", "-d -L")]  # -L: the console's java
        for java, tail in cases:
            with self.subTest(java):
                run = wine.run_program(home + "\\bin\\tessaron.exe " + tail, cwd=self.here, extra_env=path)
                self.assertEqual((run.exit_code, run.boxes), (0, []))
                [rec] = wine.wait_records(jre_unix / (java + ".rec"))
                command = '"%s\\%s.exe" %s  M %s' % (jre, java, props(home), tail)
                self.assertEqual(rec.cmdline, command.encode())
                self.assertEqual(rec.argv[0], ("%s\\%s.exe" % (jre, java)).encode())
                # Java runs where the launcher was started.
                self.assertEqual(rec.cwd, self.here.encode())
                # The trace shows the command as it was started.
                log = (unix / "bin" / "tessaron.log").read_bytes().decode("latin-1").split("\r\n")
                self.assertEqual([line for line in log if line.startswith("cmd:")][-1], "cmd:<%s>" % command)

    def test_one_found_nowhere_is_a_failed_start(self):
        home = "C:\\t\\lnone"
        unix = install(home, b"korvex.tessaron.mainclass=M\r\n", java=False)
        run = wine.run_program(home + "\\bin\\tessaron.exe -d", cwd=self.here)
        command = "javaw %s  M -d" % props(home)
        text = report(home, "-d", START_FAILED % (command, FILE_NOT_FOUND))
        check_box(self, run, 4, text)
        log = (unix / "bin" / "tessaron.log").read_bytes().decode("latin-1").replace("\r\n", "\n")
        self.assertTrue(log.endswith("cmd:<%s>\nERROR :\n%s\n" % (command, text)), log[-600:])


if __name__ == "__main__":
    unittest.main()
