"""What the notification area shows of the running agent, read as the
tests read it: its icon's tooltip and image, straight from the area."""
import unittest

from harness import Prefix
from harness import standin_server as ss
from harness.agent import AgentInstallation

PREFIX = Prefix.from_environment()
IDI_AGENT = 1  # the icon of the agent's ordinary state


class TrayShowsAgent(unittest.TestCase):
    def setUp(self):
        self.server = ss.StandinServer()
        self.inst = AgentInstallation(PREFIX, "agent-tray")

    def tearDown(self):
        self.inst.end()
        self.server.stop()

    def test_start_up_tooltip_and_icon(self):
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        driver = self.inst.driver
        self.assertEqual(driver.wait_tip("Tessaron 2.0"), "Tessaron 2.0")
        self.assertTrue(driver.wait_icon(self.inst.exe, IDI_AGENT), "the tray does not show the agent's icon")
        # An icon group the agent does not have is never taken for the one shown.
        self.assertFalse(driver.shows_icon(self.inst.exe, 99))
        self.assertIsNone(driver.balloon(timeout=0), "a balloon at start-up")


if __name__ == "__main__":
    unittest.main()
