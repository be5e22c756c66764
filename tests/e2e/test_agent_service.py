"""The tray agent beside the server's Windows service: our stand-in service
registered as TESSARON in the test prefix (harness.service), started,
stopped and held in a pending state, with the stand-in server as its web
server. What the agent has made of them is read from what it shows: its
icon's tooltip and picture, and its balloons."""
import unittest

from harness import Prefix, agent, service
from harness import standin_server as ss
from harness.agent import DISMISS, STATUS, STOPSTART, AgentInstallation, choose

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)
NAME = "Tessaron 2.0"
IDI_AGENT, IDI_AGENT_STOPPED, IDI_AGENT_PENDING, IDI_AGENT_NOANSWER = 1, 3, 4, 5
# The agent gives its icon a balloon as it changes the tooltip, and Wine
# shows it 2 s later: a balloon not up this long after the tooltip changed
# never came.
LATEST_BALLOON_S = 5


def tip(state):
    return "%s - %s" % (NAME, state)


class ServiceTest(unittest.TestCase):
    def setUp(self):
        self.server = ss.StandinServer()
        self.addCleanup(self.server.stop)
        self.service = service.installed_for(self, PREFIX)
        self.inst = AgentInstallation(PREFIX, "agent-" + self._testMethodName[5:])
        self.addCleanup(self.inst.end)

    def start_agent(self, state):
        """Starts the agent; returns once its tooltip shows state."""
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        self.assert_shows(state)

    def assert_shows(self, state, icon=None):
        self.assertEqual(driver.wait_tip(tip(state)), tip(state))
        if icon is not None:
            self.assertTrue(driver.wait_icon(self.inst.exe, icon), "the icon's picture is not the %s one" % state)

    def start_service(self):
        self.assertEqual(self.service.start(), 0)
        self.assertEqual(self.service.wait_state("RUNNING"), "RUNNING")


class States(ServiceTest):
    def test_a_failing_server_whose_service_runs_can_be_stopped(self):
        self.start_service()
        for code in (500, 503):  # the webapp throws; it is being redeployed
            with self.subTest(code=code):
                self.server.script("status", ss.RUNNING)
                self.start_agent("running")
                self.server.script("status", ss.body("<html>error</html>", code=code))
                self.assertEqual(driver("menu", 60000, DISMISS)[0], 0)
                self.assert_shows("not answering", IDI_AGENT_NOANSWER)
                # Filtering cannot be changed: the entry is disabled, Return on it runs nothing.
                self.assertEqual(driver("menu", 60000, choose(STATUS))[0], 0)
                self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0)
                self.assertEqual(self.inst.wait_argvs("net", 1), [["stop", "TESSARON"]])
                self.assertNotIn("PASSTHRU", self.server.kinds())
                self.inst.end()
                self.inst.rec("net").unlink()

    def test_stopped_and_start_pending_services(self):
        self.server.script("status", ss.RUNNING)  # a server of a console's may answer: the service decides
        self.start_agent("stopped")
        self.assertTrue(driver.wait_icon(self.inst.exe, IDI_AGENT_STOPPED))
        self.service.hold_start(True)
        self.assertEqual(self.service.start(), 0)
        self.assert_shows("starting\u2026", IDI_AGENT_PENDING)
        # Nothing to choose while the service manager works.
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0)
        self.assertEqual(driver.settled(self.inst.rec("net")), [])
        self.service.hold_start(False)
        self.assert_shows("running", IDI_AGENT)
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0)
        self.assertEqual(self.inst.wait_argvs("net", 1), [["stop", "TESSARON"]])

    def test_a_service_stopped_from_outside_changes_the_icon_with_one_balloon(self):
        self.start_service()
        self.server.script("status", ss.RUNNING)
        self.start_agent("running")
        self.assertEqual(self.service.stop(), 0)
        self.assert_shows("stopped", IDI_AGENT_STOPPED)
        stopped = driver.balloon()
        self.assertEqual((stopped.title, stopped.text), (NAME, "Tessaron has stopped."))
        self.start_service()
        self.assert_shows("running", IDI_AGENT)
        back = driver.balloon(after=stopped)
        self.assertEqual((back.title, back.text), (NAME, "Tessaron is running again."))
        self.assertIsNone(driver.balloon(timeout=LATEST_BALLOON_S, after=back), "a second balloon")

    def test_a_stop_from_the_menu_shows_no_balloon(self):
        self.start_service()
        self.server.script("status", ss.RUNNING)
        self.start_agent("running")
        self.assertEqual(driver("menu", 60000, choose(STOPSTART))[0], 0)
        self.assertEqual(self.inst.wait_argvs("net", 1), [["stop", "TESSARON"]])
        self.assertEqual(self.service.stop(), 0)  # as net would
        self.assert_shows("stopped", IDI_AGENT_STOPPED)
        self.assertIsNone(driver.balloon(timeout=LATEST_BALLOON_S), "a balloon for the user's own stop")


class Menu(ServiceTest):
    def test_the_menu_opens_at_once_while_the_server_holds_the_status(self):
        self.start_service()
        self.server.script("status", ss.RUNNING)
        self.start_agent("running")
        self.server.script("status", ss.delay(20, ss.PAUSED))
        code, text = driver("menu", 60000, DISMISS)
        self.assertEqual(code, 0)
        self.assertLess(int(text.split()[1]), 5000, "the menu waited for the server")
        # The answer, when it comes, sets the state.
        self.assert_shows("spam filtering paused")


if __name__ == "__main__":
    unittest.main()
