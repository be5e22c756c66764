"""The tray agent against Tomcat 10, the server Tessaron runs on.

An instance of Debian's tomcat10-user is made here with
tomcat10-instance-create in the tests' Wine folder, its connector on
127.0.0.1, and serves tomcat/tessaron: agent.jsp answers each kind of
request as the test writes it into the webapp's WEB-INF/answers (see the
page), and an error it does not handle gives the application's error page,
error.jsp, with status 500. Tomcat's access log, written at once, tells
which requests came and what they were answered. The connector serves one
request per connection ("Connection: close"), so that the agent's close of
its connection tells when it has read an answer (waits.agent_done).

Without tomcat10-instance-create (tools/install-deps.sh installs
tomcat10-user) the tests are skipped.
"""
import os
import re
import shutil
import subprocess
import unittest
import urllib.error
import urllib.request
from pathlib import Path

from harness import Prefix, agent, service, waits
from harness import standin_server as ss
from harness.agent import DISMISS, STOPSTART, AgentInstallation, choose

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)

CREATE = shutil.which("tomcat10-instance-create")
CATALINA = Path("/usr/share/tomcat10/bin/catalina.sh")
WEBAPP = Path(__file__).resolve().parent / "tomcat" / "tessaron"
PAGE = "/tessaron/agent.jsp"
LOOK = PAGE + "?cmd=look"  # the test's own look at the page: an empty reply
RUNNING = "RUNNING*ACTIVE*2.0*"
ACCESS = re.compile(r'"GET (\S+) HTTP/1\.[01]" (\d+) ')


@unittest.skipUnless(CREATE, "tomcat10-instance-create is missing (tools/install-deps.sh installs tomcat10-user)")
class Tomcat(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = PREFIX.folder / "tomcat"
        shutil.rmtree(cls.base, ignore_errors=True)
        cls.port = ss.refused_port()
        made = subprocess.run([CREATE, "-p", str(cls.port), "-c", str(ss.refused_port()), str(cls.base)],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        assert made.returncode == 0, made.stdout.decode() + made.stderr.decode()
        server_xml = cls.base / "conf" / "server.xml"
        xml = server_xml.read_text()
        # On 127.0.0.1 only, as the agent asks, one request per connection;
        # a webapp removed is gone within a second; every request in the
        # access log at once.
        for old, new in (('<Connector port="%d"' % cls.port,
                          '<Connector address="127.0.0.1" maxKeepAliveRequests="1" port="%d"' % cls.port),
                         ('<Engine name="Catalina" defaultHost="localhost">',
                          '<Engine name="Catalina" defaultHost="localhost" backgroundProcessorDelay="1">'),
                         ('prefix="localhost_access_log"', 'buffered="false" prefix="localhost_access_log"')):
            assert old in xml, old
            xml = xml.replace(old, new)
        server_xml.write_text(xml)
        cls.url = "http://127.0.0.1:%d/" % cls.port

    def setUp(self):
        self.webapp = self.base / "webapps" / "tessaron"
        shutil.rmtree(self.webapp, ignore_errors=True)
        shutil.copytree(WEBAPP, self.webapp)
        (self.webapp / "WEB-INF" / "answers").mkdir()
        self.answer("status", "reply " + RUNNING)
        for log in (self.base / "logs").glob("localhost_access_log*"):
            log.unlink()
        self.tomcat = None
        self.addCleanup(self.stop_tomcat)
        self.start_tomcat()
        self.inst = AgentInstallation(PREFIX, "agent-tomcat")
        self.addCleanup(self.inst.end)  # before Tomcat stops

    def answer(self, kind, text):
        (self.webapp / "WEB-INF" / "answers" / kind).write_text(text, encoding="utf-8")

    def page_status(self):
        """The status the agent page answers now, 0 when nothing listens."""
        try:
            with urllib.request.urlopen(self.url + LOOK.lstrip("/"), timeout=10) as answer:
                return answer.status
        except urllib.error.HTTPError as error:
            return error.code
        except OSError:
            return 0

    def wait_page(self, status, timeout=60):
        self.assertEqual(waits.wait_for(self.page_status, lambda now: now == status, timeout), status,
                         "the agent page does not answer %d" % status)

    def start_tomcat(self):
        env = dict(os.environ, CATALINA_BASE=str(self.base))
        with open(self.base / "logs" / "test-run.txt", "ab") as log:
            self.tomcat = subprocess.Popen([str(CATALINA), "run"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                           stderr=subprocess.STDOUT, start_new_session=True)
        self.wait_page(200)

    def stop_tomcat(self):
        """An orderly shutdown (catalina.sh run is the JVM itself): its port closes."""
        if self.tomcat is None:
            return
        self.tomcat.terminate()
        try:
            self.tomcat.wait(60)
        except subprocess.TimeoutExpired:
            self.tomcat.kill()
            self.tomcat.wait(60)
        self.tomcat = None
        self.assertEqual(self.page_status(), 0)

    def logged_requests(self):
        """(path, status) of every request of the agent in Tomcat's access log."""
        lines = []
        for log in sorted((self.base / "logs").glob("localhost_access_log*")):
            lines += log.read_text(errors="replace").splitlines()
        return [(m.group(1), int(m.group(2))) for m in map(ACCESS.search, lines) if m and m.group(1) != LOOK]

    def agent_requests(self, count):
        """The agent's requests in the access log once count have come and
        the agent has finished them."""
        found = waits.wait_for(self.logged_requests, waits.at_least(count))
        self.assertEqual(waits.agent_done(self.port), [], "the agent did not finish its requests")
        return found

    def tick(self, n):
        self.assertEqual(driver("tick", n, "vellup.exe")[0], 0, "the agent did not take the tick")

    def choose_stop_start(self):
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0, "the menu did not open and close")

    @unittest.skipUnless(waits.Refusals.available(), "watching for refusals needs CAP_NET_RAW (root)")
    def test_a_stopped_server_offers_the_start(self):
        self.stop_tomcat()
        # Started while nothing listens: the start runs net.
        with waits.Refusals(self.port) as refusals:
            self.inst.start(self.inst.main_program + "*" + self.url)
            self.assertEqual(refusals.wait(2), 2, "the start-up's requests were not refused")
        self.choose_stop_start()
        self.assertEqual(self.inst.wait_argvs("net", 1), [["start", "TESSARON"]])
        # Running: the entry stops the service.
        self.start_tomcat()
        self.choose_stop_start()
        self.assertEqual(self.agent_requests(1), [(PAGE, 200)])
        self.assertEqual(self.inst.wait_argvs("net", 2)[1:], [["stop", "TESSARON"]])
        # Shut down under the agent's eyes: the entry starts it again.
        self.stop_tomcat()
        self.choose_stop_start()
        self.assertEqual(self.inst.wait_argvs("net", 3)[2:], [["start", "TESSARON"]])

    def test_error_pages_and_a_missing_webapp_are_no_replies(self):
        self.answer("startup", "fail")
        self.answer("info", "fail")
        self.inst.start(self.inst.main_program + "*" + self.url)
        # A tick during the start-up's requests would find the client busy.
        self.assertEqual(len(self.agent_requests(2)), 2)
        self.tick(1)
        self.assertEqual(self.agent_requests(3), [(PAGE, 200), (PAGE + "?cmd=startup", 500),
                                                  (PAGE + "?cmd=info", 500)])
        # The status fails too: the server is taken as stopped.
        self.answer("status", "fail")
        self.choose_stop_start()
        self.assertEqual(self.agent_requests(4)[3:], [(PAGE, 500)])
        self.assertEqual(self.inst.wait_argvs("net", 1), [["start", "TESSARON"]])
        self.assertEqual(self.inst.settled_records("vellup") + self.inst.settled_records("info"), [])

        # The same page as a 200 answer is a reply: its fourth field asks
        # for the updater, its seventh is a notice.
        self.answer("info", "page")
        self.tick(3)
        self.assertEqual(self.agent_requests(5)[4:], [(PAGE + "?cmd=info", 200)])
        self.assertEqual(len(self.inst.settled_records("vellup")), 1)
        [notice] = self.inst.settled_records("info")
        self.assertTrue(notice.argv[1].startswith(b" / b { color: red; }\n</style></head>"), notice.argv)

        # The webapp gone: 404 for every request.
        shutil.rmtree(self.webapp)
        self.wait_page(404)
        self.tick(3)
        self.choose_stop_start()
        self.assertEqual(self.agent_requests(7)[5:], [(PAGE + "?cmd=info", 404), (PAGE, 404)])
        self.assertEqual(self.inst.wait_argvs("net", 2)[1:], [["start", "TESSARON"]])
        self.assertEqual((len(self.inst.settled_records("vellup")), len(self.inst.settled_records("info"))), (1, 1))


    def test_with_its_service_running_a_failing_webapp_can_be_restarted(self):
        svc = service.installed_for(self, PREFIX)
        self.addCleanup(self.inst.end)  # before the service goes
        self.assertEqual(svc.start(), 0)
        self.assertEqual(svc.wait_state("RUNNING"), "RUNNING")
        self.inst.start(self.inst.main_program + "*" + self.url)
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - running"), "Tessaron 2.0 - running")
        for answer, status in (("fail", 500), ("unavailable", 503)):
            with self.subTest(status=status):
                self.answer("status", answer)
                self.assertEqual(driver("menu", 60000, DISMISS)[0], 0)
                self.assertEqual(driver.wait_tip("Tessaron 2.0 - not answering"), "Tessaron 2.0 - not answering")
                self.assertEqual(self.logged_requests()[-1], (PAGE, status))
                self.choose_stop_start()
                self.assertEqual(self.inst.wait_argvs("net", 1), [["stop", "TESSARON"]])
                self.inst.rec("net").unlink()

    def test_the_menu_opens_at_once_while_tomcat_holds_the_status(self):
        self.inst.start(self.inst.main_program + "*" + self.url)
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - running"), "Tessaron 2.0 - running")
        self.answer("status", "hold 20 reply RUNNING*PASSTHRU*2.0*")
        code, text = driver("menu", 60000, DISMISS)
        self.assertEqual(code, 0)
        self.assertLess(int(text.split()[1]), 5000, "the menu waited for Tomcat")
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - spam filtering paused", timeout=40),
                         "Tessaron 2.0 - spam filtering paused")


if __name__ == "__main__":
    unittest.main()
