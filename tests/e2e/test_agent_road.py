"""The road of a notice, end to end: the server's poll reply, the agent,
bin\\info.exe (a real launcher copy), wrapper.conf and the Java stand-in.
The text that reaches the Java program as its last argument is the notice,
unchanged but for the agent's trimming."""
import unittest

from harness import Prefix, agent, reports
from harness.agent import CLOSE, choose
from harness.standin_server import StandinServer, reply

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)

HOME = "C:\\t\\agent road"  # a space in every path on the way
CONF = (b"wrapper.java.command=javaw\r\nwrapper.java.classpath.1=..\\lib\\tessaron.jar\r\n"
        b"korvex.info.mainclass=org.tessaron.tools.NoticeWindow\r\n"
        b"korvex.vellup.mainclass=org.tessaron.update.Updater\r\n")
NOTICES = [
    ('  Maintenance tonight at 22:00, see "Notes"\r\n', 'Maintenance tonight at 22:00, see "Notes"'),
    ('C:\\Program Files\\Tessaron\\ is full \\"really\\"', 'C:\\Program Files\\Tessaron\\ is full \\"really\\"'),
    ('ends in a backslash \\\\', 'ends in a backslash \\\\'),
]


def poll_reply(notice, update=""):
    return reply("OK", "", "", update, "", "", notice)


class RoadTest(unittest.TestCase):
    """An installation whose launcher copies are the real launcher, with a
    Java stand-in in bin, and the agent started in it against a stand-in
    server whose polls bring the notices."""
    home = HOME
    conf = CONF
    launchers = ("info.exe", "vellup.exe")

    def setUp(self):
        home = PREFIX.scratch(self.home.rsplit("\\", 1)[1]).unix
        self.bin = home / "bin"
        self.bin.mkdir()
        (home / "repository" / "conf").mkdir(parents=True)
        (home / "repository" / "conf" / "wrapper.conf").write_bytes(self.conf)
        PREFIX.copy_program("TessaronAgent.exe", self.bin)
        for program in self.launchers:
            PREFIX.copy_program("launcher.exe", self.bin, program)
        PREFIX.copy_program("recorder.exe", self.bin, "javaw.exe", PREFIX.testbin)
        self.server = StandinServer()

    def start_agent(self, startup, *info):
        """Starts the agent with these replies to its start-up and info polls."""
        self.server.script("startup", startup)
        self.server.script("info", *info)
        tail = "%s\\bin\\tessaron.exe*%s*%s" % (self.home, self.server.base_url, self.home)
        self.agent = PREFIX.start_program('"%s\\bin\\TessaronAgent.exe" %s' % (self.home, tail),
                                        cwd=self.home + "\\bin", timeout_ms=300000)
        driver.window()

    def tearDown(self):
        if getattr(self, "agent", None):
            if driver("find", 0)[0] == 0:
                driver("menu", 60000, choose(CLOSE))
            self.agent.wait(60)
        self.server.stop()


class NoticeRoad(RoadTest):
    def test_each_notice_reaches_java_as_its_last_argument(self):
        self.start_agent(poll_reply(NOTICES[0][0]), poll_reply(NOTICES[1][0]), poll_reply("", "UPDATE"),
                         poll_reply(NOTICES[2][0]))
        rec = self.bin / "javaw.rec"
        self.assertEqual(len(reports.wait_records(rec, 1)), 1, "the start-up poll's notice did not arrive")
        # Each tick once the notice before has gone: one is shown at a time.
        shown = ("info.exe", "javaw.exe")
        self.assertEqual(driver("tick", 1, *shown)[0], 0)   # the first tick polls: notice 2
        reports.wait_records(rec, 2)
        self.assertEqual(driver("tick", 3, *shown)[0], 0)   # the third tick after it: an update
        reports.wait_records(rec, 3)
        self.assertEqual(driver("tick", 3, *shown)[0], 0)   # and again: notice 3
        records = reports.wait_records(rec, 4)
        self.assertEqual(len(records), 4)

        notices = [r for r in records if b"NoticeWindow" in r.cmdline]
        self.assertEqual([r.argv[-1].decode("latin-1") for r in notices], [n[1] for n in NOTICES])
        for r in notices:
            self.assertIn(b'-Dkorvex.launcher.launcher="C:\\t\\agent road\\bin\\info.exe"', r.cmdline)
            self.assertEqual(r.argv[-2], b"org.tessaron.tools.NoticeWindow")
        [update] = [r for r in records if b"Updater" in r.cmdline]
        self.assertTrue(update.cmdline.endswith(b"  org.tessaron.update.Updater"), update.cmdline)


class UpdaterRoad(RoadTest):
    def test_no_second_updater_while_the_java_updater_runs(self):
        # bin\vellup.exe, a launcher copy, ends as soon as Java runs: the
        # agent goes on watching the Java updater it started.
        hold = self.bin / "javaw.hold"  # the Java stand-in runs while it exists
        hold.write_bytes(b"")
        self.addCleanup(hold.unlink, missing_ok=True)
        self.start_agent(poll_reply("", "UPDATE"), poll_reply("", "UPDATE"))
        rec = self.bin / "javaw.rec"
        self.assertEqual(len(reports.wait_records(rec, 1)), 1, "the start-up poll's update did not start")
        self.assertEqual(driver("ended", "vellup.exe", 30000)[0], 0, "the launcher copy did not end")
        self.assertEqual(driver("tick", 4)[0], 0)  # two polls, both asking for the updater
        self.assertEqual(self.server.kinds().count("info"), 2)
        # A second updater would show as its launcher copy or, once that has
        # started it, as a second Java.
        self.assertEqual(driver.running("vellup.exe") + driver.running("javaw.exe"), 1)
        self.assertEqual(len(reports.records(rec)), 1)
        hold.unlink()
        self.assertEqual(driver("tick", 3, "javaw.exe")[0], 0)  # once Java has ended
        records = reports.wait_records(rec, 2)
        self.assertEqual(len(records), 2)
        self.assertTrue(records[1].cmdline.endswith(b"  org.tessaron.update.Updater"), records[1].cmdline)


if __name__ == "__main__":
    unittest.main()
