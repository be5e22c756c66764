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

from harness import ROOT, Installation, Prefix, agent, maker, reports
from harness.agent import ABOUT, CLOSE, choose

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)
SAMPLE = ROOT / "sample"
SERVER = "E2E-AGENT-LINK"
LINK = "Tessaron Agent.lnk"


class SetupShortcut(unittest.TestCase):
    def setUp(self):
        self.inst = Installation(PREFIX, PREFIX.folder_at(PREFIX.program_files + "\\Tessaron"))
        home, self.bin = self.inst.home.unix, self.inst.bin.unix
        shutil.rmtree(home, ignore_errors=True)
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        self.bin.mkdir(parents=True)
        (home / "repository" / "conf").mkdir(parents=True)
        shutil.copyfile(SAMPLE / "repository" / "conf" / "wrapper.conf", home / "repository" / "conf" / "wrapper.conf")
        shutil.copyfile(SAMPLE / "bin" / "shortcut.conf", self.bin / "shortcut.conf")
        for program in ("TessaronAgent.exe", maker.MAKER, maker.LIBRARY):
            PREFIX.copy_program(program, self.bin)
        PREFIX.copy_program("recorder.exe", self.bin, "tessaron.exe", source=PREFIX.testbin)
        self.addCleanup(maker.remove_menu, PREFIX, SERVER)
        made = PREFIX.run_program('"%s" -p tessaron -n %s' % ((self.inst.bin / maker.MAKER).win, SERVER),
                                  cwd=self.inst.bin.win)
        self.assertEqual((made.exit_code, made.boxes), (0, []), made.stderr)

    def test_the_start_menu_shortcut_starts_an_agent_that_finds_its_installation(self):
        link = maker.programs(PREFIX) / SERVER / LINK
        self.assertTrue(link.is_file())
        self.assertTrue((self.bin / LINK).is_file())
        # Opened as the Start menu opens it: through the shell, from elsewhere.
        opened = PREFIX.run_program('"C:\\windows\\system32\\start.exe" "%s"' % PREFIX.win_path(link), cwd="C:\\")
        self.assertEqual(opened.exit_code, 0)
        self.addCleanup(self.close_agent, driver.window())
        self.assertEqual(driver("menu", 60000, choose(ABOUT))[0], 0, "the menu did not open and close")
        [record] = reports.wait_records(self.bin / "tessaron.rec", 1)
        self.assertEqual((record.cmdline.decode(), record.cwd.decode()),
                         ('"%s"' % (self.inst.bin / "tessaron.exe").win, self.inst.bin.win))

    def close_agent(self, pid):
        driver("menu", 60000, choose(CLOSE))
        if driver("gone", 10000)[0] != 0:
            PREFIX.wine_run(["taskkill", "/f", "/pid", str(pid)])


if __name__ == "__main__":
    unittest.main()
