"""Which Java the launcher starts under Wine: a bare wrapper.java.command is
looked for in the launcher's own folder, the system folders and PATH, and a
relative one is taken from the launcher's own folder, never from the folder
the user stands in; and a command line longer than Windows takes, in
characters in every code page, is reported, never started cut short."""
import unittest

from harness import reports
from test_launcher import FILE_NOT_FOUND, PREFIX, START_FAILED, check_box, install

LONGEST = 32766  # characters; Windows takes 32,767 with the terminating NUL


def props(home):
    return ('-Dkorvex.launcher.launcher="%s\\bin\\tessaron.exe" -Dkorvex.launcher.program="tessaron"' % home)


def report(home, tail, cause):
    return ('Impossible de lancer le programme "tessaron" \n(%s\\bin\\tessaron.exe%s)\n\nCause : %s'
            % (home, " " + tail if tail else "", cause))


class BareJava(unittest.TestCase):
    def setUp(self):
        # Where the user stands when starting the launcher copy, with a
        # planted Java stand-in of each kind.
        self.here, here = PREFIX.scratch("lhere")
        for name in ("javaw.exe", "java.exe"):
            PREFIX.copy_program("recorder.exe", here, name, PREFIX.testbin)
        self.planted = [here / "javaw.rec", here / "java.rec"]

    def tearDown(self):
        self.assertEqual([r for p in self.planted for r in reports.records(p)], [], "the planted Java ran")

    def test_the_one_on_the_path_runs_never_the_one_where_the_user_stands(self):
        home = "C:\\t\\lbare"
        unix = install(home, b"wrapper.java.command=java\r\nkorvex.tessaron.mainclass=M\r\n", java=False)
        jre, jre_unix = PREFIX.scratch("lbare jre")  # a space: the command quotes the path it found
        for name in ("javaw.exe", "java.exe"):
            PREFIX.copy_program("recorder.exe", jre_unix, name, PREFIX.testbin)
        path = {"WINEPATH": "C:\\t\\lbare-none;" + jre}
        cases = [("javaw", "-d"), ("java", "-d -L")]  # -L: the console's java
        for java, tail in cases:
            with self.subTest(java):
                run = PREFIX.run_program(home + "\\bin\\tessaron.exe " + tail, cwd=self.here, extra_env=path)
                self.assertEqual((run.exit_code, run.boxes), (0, []))
                [rec] = reports.wait_records(jre_unix / (java + ".rec"))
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
        run = PREFIX.run_program(home + "\\bin\\tessaron.exe -d", cwd=self.here)
        command = "javaw %s  M -d" % props(home)
        text = report(home, "-d", START_FAILED % (command, FILE_NOT_FOUND))
        check_box(self, run, 4, text)
        log = (unix / "bin" / "tessaron.log").read_bytes().decode("latin-1").replace("\r\n", "\n")
        self.assertTrue(log.endswith("cmd:<%s>\nERROR :\n%s\n" % (command, text)), log[-600:])


class RelativeJava(unittest.TestCase):
    """wrapper.java.command=..\\jre\\bin\\java: the Java beside the
    installation, as the service wrapper, which runs in bin, finds it."""

    def setUp(self):
        # The user stands in C:\t\lrelevil\sub, below a planted jre\bin.
        evil = PREFIX.scratch("lrelevil")
        self.here = evil / "sub"
        self.here.unix.mkdir()
        planted = evil / "jre" / "bin"
        planted.unix.mkdir(parents=True)
        for name in ("javaw.exe", "java.exe"):
            PREFIX.copy_program("recorder.exe", planted.unix, name, PREFIX.testbin)
        self.planted = [planted.unix / "javaw.rec", planted.unix / "java.rec"]

    def tearDown(self):
        self.assertEqual([r for p in self.planted for r in reports.records(p)], [], "the planted Java ran")

    def launch(self, home, tail, beside):
        """Starts home's launcher copy from the planted Java's sub folder,
        with a Java stand-in beside the installation if beside."""
        unix = install(home, b"wrapper.java.command=..\\jre\\bin\\java\r\nkorvex.tessaron.mainclass=M\r\n",
                       java=False)
        if beside:
            (unix / "jre" / "bin").mkdir(parents=True)
            for name in ("javaw.exe", "java.exe"):
                PREFIX.copy_program("recorder.exe", unix / "jre" / "bin", name, PREFIX.testbin)
        command = '"%s\\bin\\tessaron.exe"' % home + (" " + tail if tail else "")
        return unix, PREFIX.run_program(command, cwd=self.here.win)

    def test_the_one_beside_the_installation_runs_never_the_one_beside_the_current_folder(self):
        cases = [
            # (home, tail, the Java as the command names it)
            ("C:\\t\\lrel", "", "C:\\t\\lrel\\bin\\..\\jre\\bin\\javaw"),
            # A space: the full path goes in double quotes.
            ("C:\\t\\lrel space", "-L", '"C:\\t\\lrel space\\bin\\..\\jre\\bin\\java"'),
        ]
        for home, tail, java in cases:
            with self.subTest(home):
                unix, run = self.launch(home, tail, beside=True)
                self.assertEqual((run.exit_code, run.boxes), (0, []))
                name = "java" if tail else "javaw"
                [rec] = reports.wait_records(unix / "jre" / "bin" / (name + ".rec"))
                command = "%s %s  M%s" % (java, props(home), " " + tail if tail else "")
                self.assertEqual(rec.cmdline, command.encode())
                # Java runs where the launcher was started.
                self.assertEqual(rec.cwd, self.here.win.encode())

    def test_none_beside_the_installation_is_a_failed_start(self):
        home = "C:\\t\\lrelnone"
        _, run = self.launch(home, "", beside=False)
        command = "%s\\bin\\..\\jre\\bin\\javaw %s  M" % (home, props(home))
        check_box(self, run, 4, report(home, "", START_FAILED % (command, FILE_NOT_FOUND)))


def class_path(length, home):
    """Class-path entries that make the launcher's command exactly length characters."""
    fixed = len('%s\\bin\\javaw.exe %s -classpath ""  M' % (home, props(home)))
    entries = [b"l%04d.jar" % i for i in range((length - fixed + 1) // 10)]
    entries[-1] += b"x" * (length - fixed - len(b";".join(entries)))
    return entries


class LongCommandLines(unittest.TestCase):
    def test_only_what_windows_takes_is_started_and_whole(self):
        cases = [
            # (name, home, command length)
            ("the longest Windows takes", "C:\\t\\llongest", LONGEST),
            ("one character more", "C:\\t\\lonemore", LONGEST + 1),
            ("6,000 entries, which Wine refuses", "C:\\t\\lsixthou", 60000),
            ("8,000 entries, which Wine would cut", "C:\\t\\leighthou", 80000),
        ]
        pending = []
        for name, home, length in cases:
            entries = class_path(length, home)
            conf = b"".join(b"wrapper.java.classpath.%d=%s\n" % (i, e) for i, e in enumerate(entries))
            unix = install(home, conf + b"korvex.tessaron.mainclass=M\n")
            pending.append((name, home, unix, length, entries,
                            PREFIX.start_program(home + "\\bin\\tessaron.exe", timeout_ms=120000)))
        for name, home, unix, length, entries, run in pending:
            with self.subTest(name):
                run = run.wait()
                if length <= LONGEST:
                    self.assertEqual((run.exit_code, run.boxes), (0, []))
                    [rec] = reports.wait_records(unix / "bin" / "javaw.rec")
                    self.assertEqual(rec.cmdline, ('%s\\bin\\javaw.exe %s -classpath "' % (home, props(home))).encode()
                                     + b";".join(entries) + b'"  M')
                    self.assertEqual(len(rec.cmdline), length)
                    continue
                detail = "\tLa commande Java n'a pas pu \xeatre lanc\xe9e :\n" \
                         "\tElle compte %d caract\xe8res ; Windows en accepte au plus %d\n" % (length, LONGEST)
                # The launcher has ended, and its box says that it refused the
                # command before asking Windows to start it: no Java of its runs.
                check_box(self, run, 4, report(home, "", detail))
                self.assertEqual(reports.records(unix / "bin" / "javaw.rec"), [])


KANA = "\u3042"  # hiragana a: one character of two bytes in code page 932
# Wine 8 takes a program's language and ANSI code page from LC_ALL, whether
# or not the C library has the locale.
JAPANESE = {"LC_ALL": "ja_JP.UTF-8"}


def kana_arguments(characters):
    """Program arguments of kana that take characters characters on the
    command line, each with the space before it; a wrapper.conf line of
    1,023 bytes holds 400 of them."""
    count = -(-characters // 401)
    text = characters - count
    return [KANA * (text // count + (i < text % count)) for i in range(count)]


class DoubleByteCommandLines(unittest.TestCase):
    """In code page 932 (Japanese) Windows takes 32,766 characters, about
    65,000 bytes: the limit counts characters."""

    def test_the_limit_counts_the_characters_windows_receives(self):
        cases = [
            # (name, home, the arguments, or the command's length in characters)
            ("20,000 double-byte characters, 40,000 bytes", "C:\\t\\ljpkana", [KANA * 400] * 50, None),
            ("the longest Windows takes", "C:\\t\\ljplongest", None, LONGEST),
            ("one character more", "C:\\t\\ljponemore", None, LONGEST + 1),
        ]
        pending = []
        for name, home, arguments, length in cases:
            fixed = "%s\\bin\\javaw.exe %s  M" % (home, props(home))
            arguments = arguments or kana_arguments(length - len(fixed))
            command = " ".join([fixed] + arguments)
            conf = b"".join(b"korvex.tessaron.argument.%d=%s\n" % (i, a.encode("cp932"))
                            for i, a in enumerate(arguments))
            unix = install(home, conf + b"korvex.tessaron.mainclass=M\n")
            pending.append((name, home, unix, command, PREFIX.start_program(
                home + "\\bin\\tessaron.exe", timeout_ms=120000, extra_env=JAPANESE)))
        for name, home, unix, command, run in pending:
            with self.subTest(name):
                run = run.wait()
                if len(command) <= LONGEST:
                    self.assertEqual((run.exit_code, run.boxes), (0, []))
                    [rec] = reports.wait_records(unix / "bin" / "javaw.rec")
                    self.assertEqual(rec.cmdline, command.encode("cp932"))
                    continue
                # The box names the characters; Java never runs.
                detail = "\tLa commande Java n'a pas pu \xeatre lanc\xe9e :\n" \
                         "\tElle compte %d caract\xe8res ; Windows en accepte au plus %d\n" % (len(command), LONGEST)
                check_box(self, run, 4, report(home, "", detail))
                self.assertEqual(reports.records(unix / "bin" / "javaw.rec"), [])


if __name__ == "__main__":
    unittest.main()
