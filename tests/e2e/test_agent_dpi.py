"""The tray agent on a screen at 200 % (LogPixels 192). Wine reads the
scaling when a process starts, its notification area when the session
starts, so this runs in a Wine session and prefix of its own beside the
tests' one: the prefix is made once, and its session restarted once after
the scaling is set."""
import unittest

from harness import Prefix, agent
from harness import standin_server as ss
from harness.agent import AgentInstallation

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)


def log_pixels():
    """The prefix's LogPixels as its user.reg holds it (None: not set)."""
    reg = PREFIX.wineprefix / "user.reg"
    text = reg.read_text(errors="replace") if reg.exists() else ""
    head = "[Control Panel\\\\Desktop]"
    for line in text.split(head, 1)[1].split("\n[", 1)[0].splitlines() if head in text else []:
        if line.startswith('"LogPixels"=dword:'):
            return int(line.split(":", 1)[1], 16)
    return None


class AgentAt200Percent(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if log_pixels() != 192:
            PREFIX.set_scaling(192)
            PREFIX.start()  # the notification area starts again at 200 %

    def setUp(self):
        self.server = ss.StandinServer()
        self.inst = AgentInstallation(PREFIX, "agent-dpi")

    def tearDown(self):
        self.inst.end()
        self.server.stop()

    def test_icon_has_the_small_icon_size_of_200_percent(self):
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        steps = [  # what the agent is told, the image the tray then shows
            ([], 32),
            ([("dpi", 96)], 16),  # moved to a monitor at 100 %
        ]
        driver.check_tray_images(self, self.inst.exe, 32, steps)


if __name__ == "__main__":
    unittest.main()
