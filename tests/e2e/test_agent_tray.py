"""What the notification area shows of the running agent, read as the
tests read it: its icon's tooltip and image, straight from the area."""
import unittest

from harness import Prefix
from harness import standin_server as ss
from harness.agent import DISMISS, AgentInstallation

PREFIX = Prefix.from_environment()
IDI_AGENT, IDI_AGENT_STOPPED = 1, 3  # the icons of the running and the stopped server


class TrayShowsAgent(unittest.TestCase):
    def setUp(self):
        self.server = ss.StandinServer()
        self.inst = AgentInstallation(PREFIX, "agent-tray")

    def tearDown(self):
        self.inst.end()
        self.server.stop()

    def test_the_icon_shows_the_state_and_a_balloon_its_change(self):
        # No service of the server's name: the status request alone decides.
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        driver = self.inst.driver
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - running"), "Tessaron 2.0 - running")
        self.assertTrue(driver.wait_icon(self.inst.exe, IDI_AGENT), "the tray does not show the agent's icon")
        # An icon group the agent does not have is never taken for the one shown.
        self.assertFalse(driver.shows_icon(self.inst.exe, 99))
        self.assertIsNone(driver.balloon(timeout=0), "a balloon at start-up")

        self.server.script("status", ss.STOPPED)
        self.assertEqual(driver("menu", 60000, DISMISS)[0], 0)
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - stopped"), "Tessaron 2.0 - stopped")
        self.assertTrue(driver.wait_icon(self.inst.exe, IDI_AGENT_STOPPED), "the icon does not show the stop")
        stopped = driver.balloon()
        self.assertEqual((stopped.title, stopped.text), ("Tessaron 2.0", "Tessaron has stopped."))

        self.server.script("status", ss.RUNNING)
        self.assertEqual(driver("menu", 60000, DISMISS)[0], 0)
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - running"), "Tessaron 2.0 - running")
        back = driver.balloon(after=stopped)
        self.assertEqual((back.title, back.text), ("Tessaron 2.0", "Tessaron is running again."))


if __name__ == "__main__":
    unittest.main()
