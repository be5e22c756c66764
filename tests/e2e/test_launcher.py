"""The launcher under Wine: the command line that Java receives, the trace
log, and the message box of every failure with its exit code."""
import shutil
import subprocess
import tempfile
import unittest

from harness import Prefix, reports, waits

PREFIX = Prefix.from_environment()

PROPS = (b'-Dkorvex.launcher.launcher="C:\\Korvex\\bin\\tessaron.exe" '
         b'-Dkorvex.launcher.program="tessaron"')
JAVAW = b"C:\\Korvex\\bin\\javaw.exe"


def install(win_home, conf=None, program="tessaron.exe", java=True):
    """A home folder with the launcher copy and (unless java is false) a
    javaw/java stand-in in bin."""
    home = PREFIX.unix_path(win_home)
    shutil.rmtree(home, ignore_errors=True)
    (home / "bin").mkdir(parents=True)
    (home / "repository" / "conf").mkdir(parents=True)
    PREFIX.copy_program("launcher.exe", home / "bin", program)
    for name in ("javaw.exe", "java.exe") if java else ():
        PREFIX.copy_program("recorder.exe", home / "bin", name, PREFIX.testbin)
    if conf is not None:
        (home / "repository" / "conf" / "wrapper.conf").write_bytes(conf)
    return home


class JavaCommandLine(unittest.TestCase):
    def test_main_class_only(self):
        home = install("C:\\Korvex", b"korvex.tessaron.mainclass=com.example.Main\r\n")
        run = PREFIX.run_program("C:\\Korvex\\bin\\tessaron.exe")
        self.assertEqual((run.exit_code, run.boxes), (0, []))
        [rec] = reports.wait_records(home / "bin" / "javaw.rec")
        # The bare javaw is the one in the launcher's own folder, named in full.
        self.assertEqual(rec.cmdline, JAVAW + b" " + PROPS + b"  com.example.Main")
        self.assertEqual(len(rec.cmdline), 134)
        self.assertEqual(rec.argv[1:], [b"-Dkorvex.launcher.launcher=C:\\Korvex\\bin\\tessaron.exe",
                                        b"-Dkorvex.launcher.program=tessaron", b"com.example.Main"])

        # Traced, the tail -d goes to Java as well: one argument more.
        (home / "bin" / "javaw.rec").unlink()
        run = PREFIX.run_program("C:\\Korvex\\bin\\tessaron.exe -d")
        self.assertEqual(run.exit_code, 0)
        [rec] = reports.wait_records(home / "bin" / "javaw.rec")
        self.assertEqual(rec.cmdline, JAVAW + b" " + PROPS + b"  com.example.Main -d")
        log = (home / "bin" / "tessaron.log").read_bytes().decode("latin-1").splitlines()
        self.assertIn("configFileSize:<44>", log)
        self.assertIn("len:<%d>" % (len(rec.cmdline) + 1 + 3), log)
        cmds = [line for line in log if line.startswith("cmd:")]
        self.assertEqual(cmds[:3], ["cmd:<%s>" % JAVAW.decode()] * 3)
        self.assertEqual(len(cmds), 6)
        self.assertEqual(cmds[-1], "cmd:<" + rec.cmdline.decode() + ">")
        self.assertEqual(log[-1], cmds[-1])  # a start that succeeds adds nothing

    def test_every_piece_with_crlf_lines(self):
        conf = (b"# the service's Java\r\n"
                b"wrapper.java.command=C:\\jre\\bin\\java.exe\r\n"
                b"wrapper.java.classpath.1=lib\\a.jar\r\nwrapper.java.classpath.2=lib\\b.jar\r\n"
                b"wrapper.java.additional.1=-Dfile.encoding=UTF-8\r\n"
                b"wrapper.java.initmemory=16\r\nwrapper.java.maxmemory=256\r\n"
                b"korvex.tessaron.splashscreen=splash.gif\r\nkorvex.tessaron.argument.1=-gui\r\n"
                b"korvex.tessaron.java.1=user.language=fr\r\n"
                b"korvex.tessaron.mainclass=com.example.Main\r\n")
        install("C:\\Korvex", conf)
        jre = PREFIX.unix_path("C:\\jre\\bin")
        jre.mkdir(parents=True, exist_ok=True)
        PREFIX.copy_program("recorder.exe", jre, "javaw.exe", PREFIX.testbin)
        (jre / "javaw.rec").unlink(missing_ok=True)
        run = PREFIX.run_program("C:\\Korvex\\bin\\tessaron.exe x y")
        self.assertEqual(run.exit_code, 0)
        [rec] = reports.wait_records(jre / "javaw.rec")
        self.assertEqual(rec.cmdline,
                         b"C:\\jre\\bin\\javaw -Xmx256M -Xms16M -Dfile.encoding=UTF-8 -Duser.language=fr "
                         + PROPS + b' -classpath "lib\\a.jar;lib\\b.jar" '
                         b'-splash:"C:\\Korvex\\bin\\splash.gif"  com.example.Main -gui x y')
        self.assertEqual(len(rec.cmdline), 262)

    def test_console_java_with_a_space_in_its_path_is_quoted(self):
        home = install("C:\\t\\lspace",
                       b"wrapper.java.command=C:\\t\\lspace\\Java Runtime\\bin\\java\n"
                       b"korvex.tessaron.mainclass=M\n")
        jre = home / "Java Runtime" / "bin"
        jre.mkdir(parents=True)
        PREFIX.copy_program("recorder.exe", jre, "java.exe", PREFIX.testbin)
        run = PREFIX.run_program("C:\\t\\lspace\\bin\\tessaron.exe -L")
        self.assertEqual(run.exit_code, 0)
        [rec] = reports.wait_records(jre / "java.rec")
        self.assertTrue(rec.cmdline.startswith(b'"C:\\t\\lspace\\Java Runtime\\bin\\java" -Dkorvex'),
                        rec.cmdline)
        self.assertTrue(rec.cmdline.endswith(b"  M -L"))

    def test_long_class_path_and_long_tail_arrive_whole(self):
        # 2,000 entries, kept short: Windows takes at most 32767 characters.
        entries = [b"l\\%04d.jar" % i for i in range(2000)]
        conf = b"".join(b"wrapper.java.classpath.%d=%s\n" % (i, e) for i, e in enumerate(entries))
        home = install("C:\\t\\llong", conf + b"korvex.tessaron.mainclass=M\n")
        tail = b"-x " + b"t" * 3000
        run = PREFIX.run_program(b"C:\\t\\llong\\bin\\tessaron.exe " + tail)
        self.assertEqual(run.exit_code, 0)
        [rec] = reports.wait_records(home / "bin" / "javaw.rec")
        self.assertIn(b' -classpath "' + b";".join(entries) + b'"  M ' + tail, rec.cmdline)
        self.assertEqual(rec.argv[-1], b"t" * 3000)

    def test_byte_order_mark_before_the_first_key(self):
        # Saved as UTF-8 with a byte-order mark: the first line's key still counts.
        home = install("C:\\t\\lbom", b"\xef\xbb\xbfwrapper.java.command=C:\\t\\lbom\\jre\\java\r\n"
                       b"korvex.tessaron.mainclass=M\r\n")
        jre = home / "jre"
        jre.mkdir()
        PREFIX.copy_program("recorder.exe", jre, "javaw.exe", PREFIX.testbin)
        run = PREFIX.run_program("C:\\t\\lbom\\bin\\tessaron.exe")
        self.assertEqual((run.exit_code, run.boxes), (0, []))
        [rec] = reports.wait_records(jre / "javaw.rec")
        self.assertTrue(rec.cmdline.startswith(b"C:\\t\\lbom\\jre\\javaw -Dkorvex"), rec.cmdline)
        self.assertEqual(reports.records(home / "bin" / "javaw.rec"), [])

    def test_program_name_from_option_picks_its_keys(self):
        home = install("C:\\t\\lname", b"korvex.tessaron.mainclass=T\nkorvex.info.mainclass=I\n",
                       program="Launcher.exe")
        run = PREFIX.run_program("C:\\t\\lname\\bin\\Launcher.exe -n Info")
        self.assertEqual(run.exit_code, 0)
        [rec] = reports.wait_records(home / "bin" / "javaw.rec")
        self.assertTrue(rec.cmdline.endswith(b'-Dkorvex.launcher.program="info"  I -n Info'), rec.cmdline)


def temp_folder():
    """The prefix user's %TEMP%, as a Windows program there sees it."""
    with tempfile.TemporaryFile() as out:
        subprocess.run(["wine", "cmd", "/c", "echo", "%TEMP%"], env=PREFIX.env(), stdin=subprocess.DEVNULL,
                       stdout=out, stderr=subprocess.DEVNULL, timeout=120, check=True)
        out.seek(0)
        return out.read().decode("latin-1").strip()


class TraceLogPlace(unittest.TestCase):
    def test_a_folder_in_the_logs_place_sends_it_to_the_temporary_folder(self):
        # What a standard user meets in Program Files, where nothing is
        # virtualized any more: the log cannot be created beside the program.
        home = install("C:\\t\\ltemp", b"korvex.ltemplog.mainclass=M\r\n", program="ltemplog.exe")
        (home / "bin" / "ltemplog.log").mkdir()
        log_path = temp_folder().rstrip("\\") + "\\ltemplog.log"
        log_file = PREFIX.unix_path(log_path)
        log_file.unlink(missing_ok=True)
        try:
            run = PREFIX.run_program("C:\\t\\ltemp\\bin\\ltemplog.exe -d x")
            self.assertEqual((run.exit_code, run.boxes), (0, []))
            [rec] = reports.wait_records(home / "bin" / "javaw.rec")
            self.assertTrue(rec.cmdline.endswith(b"  M -d x"), rec.cmdline)
            self.assertTrue((home / "bin" / "ltemplog.log").is_dir())
            self.assertTrue(log_file.is_file(), "no trace log in " + log_path)
            log = log_file.read_bytes().decode("latin-1").split("\r\n")
        finally:
            log_file.unlink(missing_ok=True)
        self.assertEqual(log[:2], ["buffer:<%s>" % log_path, "argv[0]:<C:\\t\\ltemp\\bin\\ltemplog.exe>"])
        self.assertIn("cmd:<%s>" % rec.cmdline.decode(), log)


USAGE = ("\tUsage : tessaron [-h korvex_home] [-n program_name]\n"
         "\t\t-h korvex_home : complete path to the Korvex home directory (facultative)\n")

START_FAILED = "\tLa commande Java n'a pas pu \xeatre lanc\xe9e :\n\t%s\n\t%s\n"
FILE_NOT_FOUND = "File not found."  # Wine's text for error 2 in the tests' English locale


def check_box(test, run, exit_code, text):
    """The run ended with exit_code after showing text in its one " Erreur " box."""
    test.assertEqual(run.exit_code, exit_code)
    test.assertEqual(len(run.boxes), 1, run.boxes)
    box = run.boxes[0]
    test.assertEqual((box.caption, box.icon, box.buttons), (b" Erreur ", "error", "ok"))
    test.assertEqual(box.text, text.encode("latin-1"))


class Failures(unittest.TestCase):
    def check_box(self, run, exit_code, text):
        check_box(self, run, exit_code, text)

    def test_failures(self):
        cases = [
            # (name, home, files, command tail, exit code, cause)
            ("home option without value", "C:\\t\\lf1", b"korvex.tessaron.mainclass=M\n", "-h",
             1, USAGE),
            ("home option followed by option", "C:\\t\\lf2", b"korvex.tessaron.mainclass=M\n", "-h -d",
             1, USAGE),
            ("missing wrapper.conf", "C:\\t\\lf3", None, "a",
             1, "\tImpossible de charger le fichier C:\\t\\lf3\\repository\\conf\\wrapper.conf (stat)\n"
                "\tLe fichier n'existe pas\n"),
            ("no main class", "C:\\t\\lf4", b"korvex.other.mainclass=M\n", "",
             3, "\tLa classe principale n'est pas d\xe9finie dans le fichier de configuration\n"),
        ]
        pending = []
        for name, home, conf, tail, code, cause in cases:
            install(home, conf)
            command = home + "\\bin\\tessaron.exe" + (" " + tail if tail else "")
            pending.append((name, home, tail, code, cause, PREFIX.start_program(command)))
        for name, home, tail, code, cause, run in pending:
            with self.subTest(name):
                report = ('Impossible de lancer le programme "tessaron" \n(%s\\bin\\tessaron.exe%s)'
                          "\n\nCause : %s" % (home, " " + tail if tail else "", cause))
                self.check_box(run.wait(), code, report)
                self.assertEqual(reports.records(PREFIX.unix_path(home) / "bin" / "javaw.rec"), [])

    def test_usage_report_lands_in_the_trace_log(self):
        home = install("C:\\t\\lf5", b"")
        run = PREFIX.run_program("C:\\t\\lf5\\bin\\tessaron.exe -d -h")
        self.assertEqual(run.exit_code, 1)
        log = (home / "bin" / "tessaron.log").read_bytes().decode("latin-1")
        self.assertIn("ERROR :\nImpossible de lancer le programme", log.replace("\r\n", "\n"))

    def test_copy_in_a_drive_root(self):
        root = PREFIX.drive_c / "kxroot.exe"
        PREFIX.copy_program("launcher.exe", PREFIX.drive_c, "kxroot.exe")
        try:
            run = PREFIX.run_program("C:\\kxroot.exe")
        finally:
            root.unlink()
        usage = USAGE.replace("tessaron", "kxroot")
        self.check_box(run, 2, 'Impossible de lancer le programme "kxroot" \n(C:\\kxroot.exe)\n\nCause : '
                       + usage)

    def test_locked_wrapper_conf(self):
        home = install("C:\\t\\lf6", b"korvex.tessaron.mainclass=M\n")
        conf = "C:\\t\\lf6\\repository\\conf\\wrapper.conf"
        locker = PREFIX.start_program("%s %s C:\\t\\lf6\\ready C:\\t\\lf6\\stop"
                                    % (PREFIX.win_path(PREFIX.testbin / "locker.exe"), conf))
        try:
            self.assertTrue(waits.wait_for((home / "ready").exists), "the locker did not lock wrapper.conf")
            run = PREFIX.run_program("C:\\t\\lf6\\bin\\tessaron.exe")
        finally:
            (home / "stop").write_bytes(b"")
            locker.wait()
        self.check_box(run, 2, 'Impossible de lancer le programme "tessaron" \n(C:\\t\\lf6\\bin\\tessaron.exe)'
                       "\n\nCause : \tImpossible de charger le fichier %s (fopen)\n" % conf)

    def test_a_java_runtime_that_cannot_start(self):
        cases = [
            # (name, home, wrapper.java.command, environment, the Java command as handed over)
            ("missing runtime", "C:\\t\\ls1", "C:\\t\\ls1\\jre\\bin\\java.exe", None,
             "C:\\t\\ls1\\jre\\bin\\javaw"),
            # Not expanded, although JAVA_HOME names a runtime that would
            # start: a relative folder, taken from the launcher's own.
            ("environment reference", "C:\\t\\ls2", "%JAVA_HOME%\\bin\\java",
             {"JAVA_HOME": "C:\\t\\ls2\\jre"}, "C:\\t\\ls2\\bin\\%JAVA_HOME%\\bin\\javaw"),
        ]
        pending = []
        for name, home, command, environment, java in cases:
            unix = install(home, b"wrapper.java.command=%s\r\nkorvex.tessaron.mainclass=M\r\n"
                           % command.encode(), java=False)
            if environment:
                (unix / "jre" / "bin").mkdir(parents=True)
                PREFIX.copy_program("recorder.exe", unix / "jre" / "bin", "javaw.exe", PREFIX.testbin)
            run = PREFIX.start_program(home + "\\bin\\tessaron.exe -d", extra_env=environment)
            pending.append((name, home, unix, command, java, run))
        for name, home, unix, command, java, run in pending:
            with self.subTest(name):
                run = run.wait()
                cmd = ('%s -Dkorvex.launcher.launcher="%s\\bin\\tessaron.exe" '
                       '-Dkorvex.launcher.program="tessaron"  M -d' % (java, home))
                report = ('Impossible de lancer le programme "tessaron" \n(%s\\bin\\tessaron.exe -d)'
                          "\n\nCause : " % home + START_FAILED % (cmd, FILE_NOT_FOUND))
                self.check_box(run, 4, report)
                self.assertEqual(run.stderr, report.replace("\n", "\r\n").encode("latin-1"))
                log = (unix / "bin" / "tessaron.log").read_bytes().decode("latin-1").replace("\r\n", "\n")
                self.assertIn("javaBinDir:<%s>\n" % command[:command.rindex("\\") + 1], log)
                self.assertTrue(log.endswith("cmd:<%s>\nERROR :\n%s\n" % (cmd, report)), log[-600:])
                self.assertEqual(reports.records(unix / "jre" / "bin" / "javaw.rec"), [])


if __name__ == "__main__":
    unittest.main()
