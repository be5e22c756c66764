"""The tray agent on a screen at 200 % (LogPixels 192). Wine reads the
scaling when a process starts, its notification area when the session
starts, so this runs in a Wine session and prefix of its own beside the
tests' one: the prefix is made once, and its session restarted once after
the scaling is set."""
import unittest

import agentlib
import standin_server as ss
import wine
from agentlib import driver

# build/wine-192dpi beside build/wine, build/wine64-192dpi beside build/wine64
wine.configure(wine.WINE_DIR.with_name(wine.WINE_DIR.name + "-192dpi"))


def log_pixels():
    """The prefix's LogPixels as its user.reg holds it (None: not set)."""
    reg = wine.PREFIX / "user.reg"
    text = reg.read_text(errors="replace") if reg.exists() else ""
    head = "[Control Panel\\\\Desktop]"
    for line in text.split(head, 1)[1].split("\n[", 1)[0].splitlines() if head in text else []:
        if line.startswith('"LogPixels"=dword:'):
            return int(line.split(":", 1)[1], 16)
    return None


class AgentAt200Percent(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        wine.start()
        if log_pixels() != 192:
            wine.set_scaling(192)
            wine.start()  # the notification area starts again at 200 %

    @classmethod
    def tearDownClass(cls):
        wine.stop()

    def setUp(self):
        self.server = ss.StandinServer()
        self.inst = agentlib.Installation("agent-dpi")

    def tearDown(self):
        self.inst.end()
        self.server.stop()

    def test_icon_has_the_small_icon_size_of_200_percent(self):
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        steps = [  # what the agent is told, the image the tray then shows
            ([], 32),
            ([("dpi", 96)], 16),  # moved to a monitor at 100 %
        ]
        agentlib.check_tray_images(self, self.inst.exe, 32, steps)


if __name__ == "__main__":
    unittest.main()
