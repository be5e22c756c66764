"""The tray agent against a real HTTP server that is not ours: the JDK's own
(com.sun.net.httpserver), serving java/AgentPage.java on 127.0.0.1.

The agent is given a base URL whose pages have moved (/old/ answers 302), so
every request of the agent reaches the page through a redirect. The status,
the start-up poll, a timer tick's poll and its notice go from the JDK server
through the agent to the programs it starts. The status goes out with a
Content-Length, the polls in chunks, with the JDK server's own headers. A
server without a status page (404), and then one that has ended, is a
stopped server: the menu offers its start.

AgentPage.java is compiled here with javac into the tests' Wine folder;
without javac (tools/install-deps.sh installs it) the test is skipped.
"""
import os
import select
import shutil
import subprocess
import unittest
from pathlib import Path

from harness import Prefix, agent, reports, waits
from harness.agent import STOPSTART, AgentInstallation, choose

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)

SOURCE = Path(__file__).resolve().parent / "java" / "AgentPage.java"
JAVAC = shutil.which("javac")
NOTICE = 'Maintenance tonight at 22:00, see "Notes" in C:\\Program Files\\Tessaron\\ caf\u00e9 cr\u00e8me'
REPLIES = [  # (kind, body)
    ("status", "RUNNING*ACTIVE*2.0*"),
    ("startup", "OK***UPDATE***"),
    ("info", "OK***UPDATE***  " + NOTICE + "\r\n"),
]


def escape(body):
    return body.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


@unittest.skipUnless(JAVAC, "javac is missing, so there is no JDK HTTP server to run "
                            "(tools/install-deps.sh installs default-jdk-headless)")
class JdkServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = PREFIX.folder / "jdk-agent-page"
        shutil.rmtree(cls.work, ignore_errors=True)
        (cls.work / "classes").mkdir(parents=True)
        made = subprocess.run([JAVAC, "-d", str(cls.work / "classes"), str(SOURCE)], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=300)
        if made.returncode != 0:
            raise AssertionError("javac failed:\n" + made.stdout.decode() + made.stderr.decode())
        cls.java = str(Path(os.path.realpath(JAVAC)).parent / "java")

    def setUp(self):
        self.log = self.work / "requests.txt"
        self.java_server = None
        self.addCleanup(self.stop_java_server)
        self.start_java_server(REPLIES)
        self.inst = AgentInstallation(PREFIX, "agent-jdk")
        self.addCleanup(self.inst.end)  # before the server stops

    def start_java_server(self, replies):
        """The JDK server with these (kind, body) replies, on a port of its own."""
        listed = self.work / "replies.txt"
        listed.write_text("".join("%s %s\n" % (kind, escape(body)) for kind, body in replies), encoding="utf-8")
        with open(self.work / "java-stderr.txt", "wb") as err:
            self.java_server = subprocess.Popen([self.java, "-cp", str(self.work / "classes"), "AgentPage",
                                                 str(listed), str(self.log)],
                                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err)
        ready, _, _ = select.select([self.java_server.stdout], [], [], 60)
        line = self.java_server.stdout.readline() if ready else b""
        self.assertTrue(line.strip().isdigit(), "the JDK server did not start; see %s" % (self.work / "java-stderr.txt"))
        self.base = "http://127.0.0.1:%d/" % int(line)

    def stop_java_server(self):
        if self.java_server is None:
            return
        self.java_server.stdin.close()  # AgentPage ends when its input closes
        try:
            self.java_server.wait(20)
        except subprocess.TimeoutExpired:
            self.java_server.kill()
            self.java_server.wait(20)
        self.java_server.stdout.close()
        self.java_server = None

    def requests(self, count):
        """Waits until the JDK server has logged count requests; returns them all."""
        return waits.wait_for(lambda: self.log.read_text().splitlines() if self.log.exists() else [],
                              waits.at_least(count))

    def test_status_polls_and_notice_come_through_a_redirect(self):
        def moved(query=""):
            return ["/old/tessaron/agent.jsp" + query, "/tessaron/agent.jsp" + query]

        self.inst.start(self.inst.main_program + "*" + self.base + "old/")
        self.assertEqual(self.requests(4), moved() + moved("?cmd=startup"))
        vellup = reports.wait_records(self.inst.rec("vellup"), 1)
        self.assertEqual([r.cmdline.decode() for r in vellup], [(self.inst.bin / "vellup.exe").win])

        # Opening the menu asks for the status again: running, so the entry stops the service.
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0, "the menu did not open and close")
        self.assertEqual([r.cmdline.decode() for r in reports.wait_records(self.inst.rec("net"), 1)],
                         [driver.net_command_line("stop TESSARON")])
        self.assertEqual(self.requests(6)[4:], moved())

        # The first tick polls "info": an update again, and the notice without its line end.
        self.assertEqual(driver("tick", 1)[0], 0, "the agent did not take the tick")
        self.assertEqual(self.requests(8)[6:], moved("?cmd=info"))
        info = reports.wait_records(self.inst.rec("info"), 1)
        self.assertEqual([[a.decode("cp1252") for a in r.argv[1:]] for r in info], [[NOTICE]])
        self.assertEqual(len(reports.wait_records(self.inst.rec("vellup"), 2)), 2)
        self.assertEqual(len(self.requests(8)), 8)

    def test_a_missing_page_and_a_stopped_server_offer_the_start(self):
        # No status line: the page answers 404, which is no status reply.
        self.stop_java_server()
        self.start_java_server([(kind, body) for kind, body in REPLIES if kind != "status"])
        self.inst.start(self.inst.main_program + "*" + self.base)
        self.assertEqual(self.requests(2), ["/tessaron/agent.jsp", "/tessaron/agent.jsp?cmd=startup"])
        # The server logs the start-up poll before the agent has read its
        # answer; a menu opened before that would find the client busy. The
        # updater that the answer asks for shows that it has been read.
        reports.wait_records(self.inst.rec("vellup"), 1)
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0, "the menu did not open and close")
        self.assertEqual(self.requests(3)[2:], ["/tessaron/agent.jsp"])
        # The server ended: nothing listens on its port.
        self.stop_java_server()
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0, "the menu did not open and close")
        self.assertEqual(self.inst.wait_argvs("net", 2), [["start", "TESSARON"]] * 2)


if __name__ == "__main__":
    unittest.main()
