"""The setup's "Tessaron Agent" shortcut, made as the setup makes it: the
shortcut maker (-p tessaron) with the sample's shortcut list and
wrapper.conf, in an installation in the default folder of the setup,
%ProgramFiles%\\Tessaron, which for a 32-bit program on 64-bit Windows is
C:\\Program Files (x86)\\Tessaron. The shortcut starts the agent with no
command line; the agent finds its installation by itself, and About
starts the installation's main program there.

The maker's Start-menu folder is named by -n, one of this test's own, so
that it meets no other test's.
"""
import shutil
import unittest

import agentlib
import makerlib
import wine
from agentlib import ABOUT, choose, driver

SAMPLE = wine.ROOT / "sample"
SERVER = "E2E-AGENT-LINK"
LINK = "Tessaron Agent.lnk"


class SetupShortcut(unittest.TestCase):
    def setUp(self):
        self.home = wine.PROGRAM_FILES + "\\Tessaron"
        self.path = wine.unix_path(self.home)
        shutil.rmtree(self.path, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.path, ignore_errors=True)
        self.bin = self.path / "bin"
        self.bin.mkdir(parents=True)
        (self.path / "repository" / "conf").mkdir(parents=True)
        shutil.copyfile(SAMPLE / "repository" / "conf" / "wrapper.conf",
                        self.path / "repository" / "conf" / "wrapper.conf")
        shutil.copyfile(SAMPLE / "bin" / "shortcut.conf", self.bin / "shortcut.conf")
        for program in ("TessaronAgent.exe", makerlib.MAKER, makerlib.LIBRARY):
            wine.copy_program(program, self.bin)
        wine.copy_program("recorder.exe", self.bin, "tessaron.exe", source=wine.TESTBIN)
        self.addCleanup(makerlib.remove_menu, SERVER)
        made = wine.run_program('"%s\\bin\\%s" -p tessaron -n %s' % (self.home, makerlib.MAKER, SERVER),
                                cwd=self.home + "\\bin")
        self.assertEqual((made.exit_code, made.boxes), (0, []), made.stderr)

    def test_the_start_menu_shortcut_starts_an_agent_that_finds_its_installation(self):
        link = makerlib.programs() / SERVER / LINK
        self.assertTrue(link.is_file())
        self.assertTrue((self.bin / LINK).is_file())
        # Opened as the Start menu opens it: through the shell, from elsewhere.
        opened = wine.run_program('"C:\\windows\\system32\\start.exe" "%s"' % wine.win_path(link), cwd="C:\\")
        self.assertEqual(opened.exit_code, 0)
        code, text = driver("find", 30000)
        self.assertEqual(code, 0, "the agent's window did not appear")
        self.addCleanup(self.close_agent, int(text.split()[1]))
        self.assertEqual(driver("menu", 60000, choose(ABOUT))[0], 0, "the menu did not open and close")
        [record] = wine.wait_records(self.bin / "tessaron.rec", 1)
        self.assertEqual((record.cmdline.decode(), record.cwd.decode()),
                         ('"%s\\bin\\tessaron.exe"' % self.home, self.home + "\\bin"))

    def close_agent(self, pid):
        driver("menu", 60000, choose(agentlib.CLOSE))
        if driver("gone", 10000)[0] != 0:
            wine.wine_run(["taskkill", "/f", "/pid", str(pid)])


if __name__ == "__main__":
    unittest.main()
