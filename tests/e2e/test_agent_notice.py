"""A server's notice can never steer bin\\info.exe, the real launcher copy.

Beside the installation stands a second one, C:\\evil, with a wrapper.conf
and a Java stand-in of its own. The notices begin like the launcher's options
(-h home, -n program, -d trace, also with '/') or hide them behind fullwidth
characters that a best-fit conversion to the ANSI code page would turn into
quotes and backslashes. Whatever the notice, the launcher reads its own
installation's wrapper.conf, writes no trace log and hands the notice to the
Java program as its last argument: with one space in front when it begins
with '-' or '/', and '?' for each character that code page 1252 lacks.
"""
import shutil
import unittest

from harness import reports
from harness.standin_server import reply
from test_agent_road import PREFIX, RoadTest, driver

HOME = "C:\\t\\agent notice"
EVIL = PREFIX.drive_c / "evil"
CONF = (b"wrapper.java.command=javaw\r\n"
        b"korvex.info.mainclass=org.tessaron.tools.NoticeWindow\r\n"
        b"korvex.x.mainclass=org.tessaron.tools.WrongProgram\r\n")
EVIL_CONF = (b"wrapper.java.command=C:\\evil\\bin\\javaw\r\n"
             b"korvex.info.mainclass=org.evil.Main\r\n")
# (the poll reply's notice, what the Java program gets as its last argument)
NOTICES = [
    ("-hC:\\evil", " -hC:\\evil"),
    ("/hC:\\evil", " /hC:\\evil"),
    ("-d\r\n", " -d"),
    ("  -nX", " -nX"),
    ("\uff02 -hC:\\evil \uff02", "? -hC:\\evil ?"),
    ("\uff02-hC:\\evil\uff02", "?-hC:\\evil?"),
    ("voir C:\\evil\uff3c", "voir C:\\evil?"),
    ("Mise \u00e0 jour \u2013 \u041f\u0440\u0438\u0432\u0435\u0442 \u2713 \u65e5\u672c",
     "Mise \u00e0 jour \u2013 ?????? ? ??"),
]


def poll_reply(notice):
    return reply("OK", "", "", "", "", "", notice)


class NoticeHandOver(RoadTest):
    home = HOME
    conf = CONF
    launchers = ("info.exe",)

    def setUp(self):
        super().setUp()
        shutil.rmtree(EVIL, ignore_errors=True)
        self.addCleanup(shutil.rmtree, EVIL, ignore_errors=True)
        (EVIL / "bin").mkdir(parents=True)
        (EVIL / "repository" / "conf").mkdir(parents=True)
        (EVIL / "repository" / "conf" / "wrapper.conf").write_bytes(EVIL_CONF)
        PREFIX.copy_program("recorder.exe", EVIL / "bin", "javaw.exe", PREFIX.testbin)

    def test_notices_reach_java_and_never_steer_the_launcher(self):
        self.start_agent(poll_reply(NOTICES[0][0]), *[poll_reply(n) for n, _ in NOTICES[1:]])
        rec = self.bin / "javaw.rec"
        reports.wait_records(rec, 1)
        for count in range(2, len(NOTICES) + 1):
            # The first tick polls, then every third one; each once the last
            # notice has gone (one is shown at a time).
            self.assertEqual(driver("tick", 1 if count == 2 else 3, "info.exe", "javaw.exe")[0], 0)
            reports.wait_records(rec, count)
        records = reports.wait_records(rec, len(NOTICES))

        evil = [r.argv[-1] for r in reports.records(EVIL / "bin" / "javaw.rec")]
        self.assertEqual(evil, [], "C:\\evil's wrapper.conf was read")
        self.assertEqual(sorted(p.name for p in self.bin.iterdir()),
                         ["TessaronAgent.exe", "info.exe", "javaw.exe", "javaw.rec"], "a trace log was written")
        self.assertEqual([r.argv[-1].decode("cp1252") for r in records], [n[1] for n in NOTICES])
        for r in records:
            self.assertIn(b'-Dkorvex.launcher.program="info"', r.cmdline)
            self.assertEqual(r.argv[-2], b"org.tessaron.tools.NoticeWindow")


if __name__ == "__main__":
    unittest.main()
