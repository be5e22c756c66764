"""Tessaron-Setup.exe under Wine: silent installs, upgrades and uninstalls.

The setup is built from the programs of this build (tools/dist.py and
tools/makesetup.py) into the prefix's folder. It writes HKLM, the installing
user's Start menu and starts the agent, so its tests have a prefix and a
Wine session of their own ($KX_WINE_DIR is build/wine-installer or
build/wine64-installer) and run one after the other.
"""
import shutil
import sys
import time
import unittest
from pathlib import Path

import makerlib
import wine
from agentlib import ABOUT, CLOSE, choose, driver
from setuplib import RUN_KEY, RUN_VALUE, TESSARON_KEY, UNINST_KEY, Installation, reg, values

sys.path.insert(0, str(wine.ROOT / "tools"))
import dist  # noqa: E402
import makesetup  # noqa: E402

EXIT_SHORTCUTS = 3
BUILT = wine.WINE_DIR / "setup"
SETUP = BUILT / makesetup.SETUP
TREE = BUILT / "Tessaron"


def setUpModule():
    tree = dist.build(BUILT)
    makesetup.build(BUILT, tree)


def uninstall_entries():
    """How many uninstall entries show Tessaron."""
    _, text = reg("query", UNINST_KEY, "/s")
    return sum(1 for line in text.splitlines() if line.split("    ")[1:] == ["DisplayName", "REG_SZ", "Tessaron 2.0"])


def sample_shortcuts():
    """The Start-menu files (relative to Programs\\TESSARON) of the sample list."""
    return [Path(fields[2], fields[1]) if fields[2] else Path(fields[1])
            for section, fields in makesetup.list_entries((TREE / "bin" / "shortcut.conf").read_bytes())
            if section in ("[SHORTCUT]", "[URL]")]


def menu_folder():
    return makerlib.programs() / "TESSARON"


def tree_files(root):
    return sorted(p.relative_to(root).as_posix() for p in Path(root).rglob("*") if p.is_file())


def tray_icons(count, timeout=10):
    """Waits until the notification area shows count icons; returns how many it shows."""
    deadline = time.monotonic() + timeout
    while True:
        shown = int(driver("tray")[1].split()[1])
        if shown == count or time.monotonic() > deadline:
            return shown
        time.sleep(0.1)


def end_agents():
    """Closes whatever agent runs in the session."""
    for _ in range(3):
        if driver("find", 0)[0] != 0:
            return
        driver("menu", 60000, choose(CLOSE))
        driver("gone", 10000)


def wipe():
    """No installation, Run value, uninstall entry or shortcuts left."""
    end_agents()
    for key in (TESSARON_KEY,):
        reg("delete", key, "/f")
    reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")
    shutil.rmtree(menu_folder(), ignore_errors=True)
    shutil.rmtree(wine.DRIVE_C / "t", ignore_errors=True)
    shutil.rmtree(wine.unix_path(wine.PROGRAM_FILES) / "Tessaron", ignore_errors=True)


class InstallerTest(unittest.TestCase):
    def setUp(self):
        wipe()
        self.inst = Installation("C:\\t\\Tessaron Server", SETUP)

    def tearDown(self):
        wipe()

    def assert_installed(self, inst):
        self.assertEqual(tree_files(inst.path), sorted(tree_files(TREE) + ["Uninstall.exe", "bin/Tessaron Agent.lnk"]))
        for rel in tree_files(TREE):
            self.assertEqual((inst.path / rel).read_bytes(), (TREE / rel).read_bytes(), rel)
        self.assertEqual(values(RUN_KEY)[RUN_VALUE], inst.run_value)
        self.assertEqual(uninstall_entries(), 1)
        for name in sample_shortcuts():
            self.assertTrue((menu_folder() / name).is_file(), name)

    def assert_removed(self, inst):
        self.assertFalse(menu_folder().exists())
        self.assertNotIn(RUN_VALUE, values(RUN_KEY) or {})
        self.assertIsNone(values(TESSARON_KEY))
        self.assertEqual(uninstall_entries(), 0)


class Install(InstallerTest):
    def test_silent_install_into_a_folder_with_a_space(self):
        self.inst.install()
        self.assert_installed(self.inst)
        home = self.inst.win
        tree_bytes = sum((TREE / rel).stat().st_size for rel in tree_files(TREE))
        size_kb = -(-(tree_bytes + (self.inst.path / "Uninstall.exe").stat().st_size) // 1024)
        entry = values(TESSARON_KEY)
        self.assertEqual({k: v for k, v in entry.items() if not k.startswith("Stamp:")}, {
            "DisplayName": "Tessaron 2.0",
            "DisplayVersion": "2.00.0010",
            "Publisher": "Tessaron",
            "DisplayIcon": home + "\\bin\\TessaronAgent.exe",
            "InstallLocation": home,
            "UninstallString": '"%s\\Uninstall.exe"' % home,
            "QuietUninstallString": '"%s\\Uninstall.exe" /S' % home,
            "EstimatedSize": size_kb,
            "NoModify": 1,
            "NoRepair": 1,
        })
        # The sample's URL entry ends in '|', so the maker reads its icon field.
        self.assertEqual((menu_folder() / "Tessaron Administration.url").read_bytes(),
                         b"[InternetShortcut]\r\nURL=http://127.0.0.1:8080/tessaron/status.jsp\r\n"
                         b"IconFile=" + home.encode() + b"\\bin\\KorvexShortcutMaker.exe\r\nIconIndex=6\r\n")

    def test_the_run_value_starts_an_agent_that_finds_its_programs(self):
        # At logon the agent runs in the system folder; "C:\t\Tessaron" would
        # be the program an unquoted main program path starts.
        self.inst.install()
        trap = wine.copy_program("recorder.exe", wine.DRIVE_C / "t", "Tessaron.exe", source=wine.TESTBIN)
        wine.copy_program("recorder.exe", self.inst.path / "bin", "tessaron.exe", source=wine.TESTBIN)
        pending, _ = self.inst.start_agent()
        self.assertEqual(tray_icons(1), 1)
        self.assertEqual(driver("menu", 60000, choose(ABOUT))[0], 0)
        [record] = wine.wait_records(self.inst.path / "bin" / "tessaron.rec", 1)
        self.assertEqual((record.cmdline.decode(), record.cwd.decode()),
                         ('"%s\\bin\\tessaron.exe"' % self.inst.win, self.inst.win + "\\bin"))
        self.assertEqual(wine.records(trap.with_suffix(".rec")), [])
        end_agents()
        self.assertEqual(pending.wait(60).exit_code, 0)

    def test_default_folder_and_a_second_install_elsewhere_leave_one_installation(self):
        first = Installation(wine.PROGRAM_FILES + "\\Tessaron", SETUP)
        first.install(folder=False)
        self.assert_installed(first)
        self.inst.install()
        self.assertFalse(first.path.exists())
        self.assert_installed(self.inst)
        self.assertEqual(values(TESSARON_KEY)["InstallLocation"], self.inst.win)

    def test_a_failing_shortcut_maker_fails_the_silent_install(self):
        # An earlier shortcut list that no program can open: the setup keeps
        # it (it did not write it) and the maker cannot read it.
        conf = self.inst.path / "bin" / "shortcut.conf"
        conf.parent.mkdir(parents=True)
        shutil.copyfile(TREE / "bin" / "shortcut.conf", conf)
        ready, stop = self.inst.path / "locked", self.inst.path / "unlock"
        locker = wine.start_program('"%s" "%s\\bin\\shortcut.conf" "%s" "%s"' % (
            wine.win_path(wine.TESTBIN / "locker.exe"), self.inst.win, wine.win_path(ready), wine.win_path(stop)))
        deadline = time.monotonic() + 30
        while not ready.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(ready.exists(), "the locker did not lock the list")
        try:
            self.inst.install(expect=EXIT_SHORTCUTS)
        finally:
            stop.write_bytes(b"")
            locker.wait()
        self.assertTrue((self.inst.path / "bin" / "shortcut.conf.new").is_file())
        self.assertNotIn(RUN_VALUE, values(RUN_KEY) or {})
        # What was installed can be uninstalled.
        self.assertEqual(values(TESSARON_KEY)["InstallLocation"], self.inst.win)


class Uninstall(InstallerTest):
    def test_silent_uninstall_keeps_only_what_the_administrator_added(self):
        self.inst.install()
        (self.inst.path / "bin" / "tessaron.log").write_bytes(b"added by hand\r\n")
        self.inst.uninstall()
        self.assert_removed(self.inst)
        self.assertEqual(tree_files(self.inst.path), ["bin/tessaron.log"])
        self.assertEqual(sorted(p.name for p in self.inst.path.iterdir()), ["bin"])

    def test_install_uninstall_and_install_again(self):
        self.inst.install()
        self.inst.uninstall()
        self.assertFalse(self.inst.path.exists())
        self.assert_removed(self.inst)
        self.inst.install()
        self.assert_installed(self.inst)

    def test_upgrade_keeps_an_edited_wrapper_conf_beside_the_new_one(self):
        self.inst.install()
        conf = self.inst.path / "repository" / "conf" / "wrapper.conf"
        edited = conf.read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n"
        conf.write_bytes(edited)
        self.inst.install()
        self.assertEqual(conf.read_bytes(), edited)
        self.assertEqual(conf.with_name("wrapper.conf.new").read_bytes(),
                         (TREE / "repository" / "conf" / "wrapper.conf").read_bytes())
        self.assertFalse((self.inst.path / "bin" / "shortcut.conf.new").exists())
        self.assertEqual(uninstall_entries(), 1)
        # A second upgrade still tells the edit from what the setup wrote.
        self.inst.install()
        self.assertEqual(conf.read_bytes(), edited)
        self.inst.uninstall()
        self.assert_removed(self.inst)
        self.assertEqual(tree_files(self.inst.path), ["repository/conf/wrapper.conf"])


class RunningAgent(InstallerTest):
    def test_uninstall_ends_the_running_agent_and_removes_its_icon(self):
        self.inst.install()
        pending, _ = self.inst.start_agent()
        self.assertEqual(tray_icons(1), 1)
        self.inst.uninstall()
        run = pending.wait(60)
        self.assertEqual((run.exit_code, run.timed_out), (0, False))
        self.assertEqual(tray_icons(0), 0)
        self.assertFalse(self.inst.path.exists())

    def test_upgrade_replaces_the_running_agent_and_starts_the_new_one(self):
        self.inst.install()
        agent = self.inst.path / "bin" / "TessaronAgent.exe"
        agent.write_bytes(agent.read_bytes() + b"an older agent")
        pending, old_pid = self.inst.start_agent()
        self.inst.install()
        run = pending.wait(60)
        self.assertEqual((run.exit_code, run.timed_out), (0, False))
        self.assertEqual(agent.read_bytes(), (TREE / "bin" / "TessaronAgent.exe").read_bytes())
        code, text = driver("find", 30000)
        self.assertEqual(code, 0, "the new agent did not start")
        self.assertNotEqual(int(text.split()[1]), old_pid)
        self.assertEqual(tray_icons(1), 1)


if __name__ == "__main__":
    unittest.main()
