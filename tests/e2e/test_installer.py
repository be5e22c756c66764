"""Tessaron-Setup.exe under Wine: silent installs, upgrades and uninstalls.

The setup is built from the programs of this build (tools/dist.py and
tools/makesetup.py) into the prefix's folder. It writes HKLM, every user's
Start menu and starts the agent, so its tests have a prefix and a Wine
session of their own ($KX_WINE_DIR is build/wine-installer or
build/wine64-installer) and run one after the other.
"""
import contextlib
import itertools
import os
import shutil
import subprocess
import unittest
from pathlib import Path

import dist
import makesetup
import shortcutlist
from harness import Prefix, agent, maker, reports, waits
from harness.agent import ABOUT, CLOSE, choose, logon_command, system_folder
from harness.installer import (MACHINE_KEY, MACHINE_URL, RUN_KEY, RUN_VALUE, SETUP_LOG, TESSARON_KEY, UNINST_KEY,
                               UNINSTALL_LOG, SetupInstallation, log_runs, read_log, run_setup)
from harness.standin_server import StandinServer

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)

EXIT_REFUSED, EXIT_SHORTCUTS, EXIT_BUSY = 2, 3, 4
AGENT = "TessaronAgent.exe"
BUILT = PREFIX.folder / "setup"
SETUP = BUILT / makesetup.SETUP
TREE = BUILT / "Tessaron"
# Where the uninstaller records the folder it left files in.
LEFT_FILES_KEY, LEFT_FILES_VALUE = r"HKLM\Software\Tessaron", "UninstallLeftFilesIn"


def setUpModule():
    tree = dist.build(BUILT)
    makesetup.build(BUILT, tree)


def uninstall_entries():
    """How many uninstall entries show Tessaron."""
    _, text = PREFIX.reg("query", UNINST_KEY, "/s")
    return sum(1 for line in text.splitlines() if line.split("    ")[1:] == ["DisplayName", "REG_SZ", "Tessaron 2.0"])


def sample_entries():
    return list(shortcutlist.entries((TREE / "bin" / "shortcut.conf").read_bytes()))


def sample_shortcuts():
    """The Start-menu files (relative to Programs\\TESSARON) of the sample list."""
    return [Path(fields["subfolder"], fields["name"]) for _, fields in sample_entries()]


def sample_desktop_copies():
    """The desktop files of the sample list (field 4 is 1)."""
    return [fields["name"] for _, fields in sample_entries() if fields["desktop"] == "1"]


def every_users():
    """Every user's Programs folder and desktop."""
    return maker.common_programs(PREFIX), maker.common_desktop(PREFIX)


def the_users():
    """The installing user's own Programs folder and desktop."""
    return maker.programs(PREFIX), maker.desktop(PREFIX)


def menu_folder(programs=None):
    """Programs\\TESSARON of every user's Start menu, or of the Programs folder given."""
    return (programs or maker.common_programs(PREFIX)) / "TESSARON"


def shortcuts_in(programs, desktop):
    """Which of the sample list's shortcuts a Programs folder and a desktop hold."""
    return ([name for name in sample_shortcuts() if (menu_folder(programs) / name).is_file()] +
            [name for name in sample_desktop_copies() if (desktop / name).is_file()])


def tree_files(root):
    return sorted(p.relative_to(root).as_posix() for p in Path(root).rglob("*") if p.is_file())


def end_agents():
    """Closes whatever agent runs in the session, on every desktop, and
    returns once no agent's process is left."""
    for _ in range(3):
        if driver("find", 0)[0] != 0:
            break
        driver("menu", 60000, choose(CLOSE))
        driver("gone", 10000)
    # The window goes before the process ends: an agent that is still on its
    # way out is waited for, one on another desktop (no window here) is ended.
    if driver("ended", AGENT, 10000)[0] != 0:
        PREFIX.wine_run(["taskkill", "/f", "/im", AGENT])
        driver("ended", AGENT, 30000)


def wipe():
    """No installation, Run value, uninstall entry, shortcuts or logs left."""
    end_agents()
    for key in (TESSARON_KEY, LEFT_FILES_KEY, MACHINE_KEY):
        PREFIX.reg("delete", key, "/f")
    PREFIX.reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")
    for programs, desktop in (every_users(), the_users()):
        shutil.rmtree(menu_folder(programs), ignore_errors=True)
        for name in sample_desktop_copies():
            (desktop / name).unlink(missing_ok=True)
    for folder in (PREFIX.drive_c / "t", PREFIX.drive_c / "Apps", PREFIX.drive_c / "Tess", PREFIX.drive_c / "deploy",
                   PREFIX.unix_path(PREFIX.program_files) / "Tessaron"):
        shutil.rmtree(folder, ignore_errors=True)
    for log in (SETUP_LOG, UNINSTALL_LOG):
        (PREFIX.user_folder("Temp") / log).unlink(missing_ok=True)


def refused_server_name(home):
    """Changes the installation's wrapper.conf to name a service that is no
    folder name, which the shortcut maker refuses (exit code 1)."""
    conf = home / "repository" / "conf" / "wrapper.conf"
    conf.write_bytes(conf.read_bytes().replace(b"wrapper.ntservice.name=TESSARON", b"wrapper.ntservice.name=TESSARON."))


def files_and_bytes(folder):
    return {rel: (Path(folder) / rel).read_bytes() for rel in tree_files(folder)}


def icacls_line(home):
    """The access-list command that the setup records for a folder outside Program Files."""
    return ('"C:\\windows\\system32\\icacls.exe" "%s" /inheritance:r /grant:r '
            '*S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX' % home)


@contextlib.contextmanager
def shell_stand_in():
    """The recorder in the place of C:\\windows\\explorer.exe for the
    with-block: yields the environment in which Wine runs that file (every
    other process runs Wine's own explorer) and the file of its records.
    Wine's is kept beside it and put back, also after a run cut short."""
    windows = PREFIX.drive_c / "windows"
    shell, kept, rec = windows / "explorer.exe", windows / "explorer.exe.wine", windows / "explorer.rec"
    if not kept.exists():
        os.replace(shell, kept)
    shutil.copyfile(PREFIX.testbin / "recorder.exe", shell)
    rec.unlink(missing_ok=True)
    try:
        yield {"WINEDLLOVERRIDES": PREFIX.env()["WINEDLLOVERRIDES"] + ";explorer.exe=n"}, rec
    finally:
        os.replace(kept, shell)
        rec.unlink(missing_ok=True)


def keep_desktop(test, desktop):
    """A program of the test's own on desktop for the test's time, which keeps
    the desktop, and its notification area, once an agent there has gone."""
    keeper_win, keeper_dir = PREFIX.scratch("keeper")
    PREFIX.copy_program("recorder.exe", keeper_dir, "keeper.exe", source=PREFIX.testbin)
    hold = keeper_dir / "keeper.hold"
    hold.write_bytes(b"")
    keeper = PREFIX.start_program('"%s\\keeper.exe"' % keeper_win, timeout_ms=300000, desktop=desktop)
    test.addCleanup(keeper.wait)
    test.addCleanup(hold.unlink, missing_ok=True)
    test.assertTrue(reports.wait_records(keeper_dir / "keeper.rec"), "the keeper did not start")


class InstallerTest(unittest.TestCase):
    def setUp(self):
        wipe()
        self.inst = SetupInstallation(PREFIX, "C:\\t\\Tessaron Server", SETUP)

    def tearDown(self):
        wipe()

    def assert_installed(self, inst):
        self.assertEqual(tree_files(inst.home.unix), sorted(tree_files(TREE) + [
            "Uninstall.exe", makesetup.SETUP, "bin/Tessaron Agent.lnk"]))
        for rel in tree_files(TREE):
            self.assertEqual((inst.home.unix / rel).read_bytes(), (TREE / rel).read_bytes(), rel)
        self.assertEqual(PREFIX.reg_values(RUN_KEY)[RUN_VALUE], inst.run_value)
        self.assertEqual(uninstall_entries(), 1)
        # Every user's, and none in the installing user's own folders.
        self.assertEqual(shortcuts_in(*every_users()), sample_shortcuts() + sample_desktop_copies())
        self.assertEqual(shortcuts_in(*the_users()), [])

    def assert_removed(self, inst):
        for programs, desktop in (every_users(), the_users()):
            self.assertFalse(menu_folder(programs).exists())
            self.assertEqual(shortcuts_in(programs, desktop), [])
        self.assertNotIn(RUN_VALUE, PREFIX.reg_values(RUN_KEY) or {})
        self.assertIsNone(PREFIX.reg_values(TESSARON_KEY))
        self.assertEqual(uninstall_entries(), 0)


class Install(InstallerTest):
    def test_silent_install_into_a_folder_with_a_space(self):
        self.inst.install()
        self.assert_installed(self.inst)
        home = self.inst.home.win
        tree_bytes = sum((TREE / rel).stat().st_size for rel in tree_files(TREE))
        size_kb = -(-(tree_bytes + (self.inst.home.unix / "Uninstall.exe").stat().st_size) // 1024)
        self.assertEqual((self.inst.home.unix / makesetup.SETUP).read_bytes(), SETUP.read_bytes())
        entry = PREFIX.reg_values(TESSARON_KEY)
        self.assertEqual({k: v for k, v in entry.items() if not k.startswith("Stamp:")}, {
            "DisplayName": "Tessaron 2.0",
            "DisplayVersion": "2.00.0010",
            "Publisher": "Tessaron",
            "DisplayIcon": home + "\\bin\\TessaronAgent.exe",
            "InstallLocation": home,
            "UninstallString": '"%s\\Uninstall.exe"' % home,
            "QuietUninstallString": '"%s\\Uninstall.exe" /S' % home,
            "EstimatedSize": size_kb,
            "ModifyPath": '"%s\\Tessaron-Setup.exe"' % home,
            "NoRepair": 1,
            "ParentsMade": "C:\\t",  # the tests' C:\t is made by the setup
        })
        # The sample's URL entry ends in '|', so the maker reads its icon field.
        self.assertEqual((menu_folder() / "Tessaron Administration.url").read_bytes(),
                         b"[InternetShortcut]\r\nURL=http://127.0.0.1:8080/tessaron/status.jsp\r\n"
                         b"IconFile=" + home.encode() + b"\\bin\\KorvexShortcutMaker.exe\r\nIconIndex=6\r\n")
        # Outside Program Files: the folder's own access list (Wine's icacls
        # stores none, so the command is what can be checked).
        log = read_log(PREFIX, SETUP_LOG)
        self.assertTrue(any(line.endswith(icacls_line(home)) for line in log), log)
        self.assertIn("KorvexShortcutMaker.exe -p tessaron -a -q: exit code 0", log)
        self.assertEqual(log[-1], "Exit code: 0")

    def test_the_run_value_starts_an_agent_that_finds_its_programs(self):
        # At logon the agent runs in the system folder; "C:\t\Tessaron" would
        # be the program an unquoted main program path starts.
        self.inst.install()
        trap = PREFIX.copy_program("recorder.exe", PREFIX.drive_c / "t", "Tessaron.exe", source=PREFIX.testbin)
        PREFIX.copy_program("recorder.exe", self.inst.bin.unix, "tessaron.exe", source=PREFIX.testbin)
        pending, _ = self.inst.start_agent()
        self.assertEqual(driver.wait_tray_icons(1), 1)
        self.assertEqual(driver("menu", 60000, choose(ABOUT))[0], 0)
        [record] = reports.wait_records(self.inst.bin.unix / "tessaron.rec", 1)
        self.assertEqual((record.cmdline.decode(), record.cwd.decode()),
                         ('"%s\\bin\\tessaron.exe"' % self.inst.home.win, self.inst.bin.win))
        self.assertEqual(reports.records(trap.with_suffix(".rec")), [])
        end_agents()
        self.assertEqual(pending.wait(60).exit_code, 0)

    def test_default_folder_and_a_second_install_elsewhere_leave_one_installation(self):
        first = SetupInstallation(PREFIX, PREFIX.program_files + "\\Tessaron", SETUP)
        first.install(folder=False)
        self.assert_installed(first)
        self.assertEqual([line for line in read_log(PREFIX, SETUP_LOG) if "icacls" in line], [])
        self.inst.install()
        self.assertFalse(first.home.unix.exists())
        self.assert_installed(self.inst)
        self.assertEqual(PREFIX.reg_values(TESSARON_KEY)["InstallLocation"], self.inst.home.win)

    def test_a_failing_shortcut_maker_fails_the_silent_install(self):
        # An installation whose wrapper.conf names a service the maker
        # refuses: the setup keeps it (it has been changed) and the maker fails.
        self.inst.install()
        refused_server_name(self.inst.home.unix)
        PREFIX.reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")
        self.inst.install(expect=EXIT_SHORTCUTS)
        self.assertTrue((self.inst.home.unix / "repository" / "conf" / "wrapper.conf.new").is_file())
        self.assertNotIn(RUN_VALUE, PREFIX.reg_values(RUN_KEY) or {})
        # What was installed can be uninstalled.
        self.assertEqual(PREFIX.reg_values(TESSARON_KEY)["InstallLocation"], self.inst.home.win)
        # The log says why: the maker's code and its own text.
        log = read_log(PREFIX, SETUP_LOG)
        ran = log.index("KorvexShortcutMaker.exe -p tessaron -a -q: exit code 1")
        self.assertIn("TESSARON.", log[ran + 1])
        self.assertEqual(log[-1], "Exit code: %d" % EXIT_SHORTCUTS)

    def test_a_quoted_folder_is_read(self):
        # As PowerShell and deployment tools pass a folder with spaces.
        inst = SetupInstallation(PREFIX, "C:\\Apps\\Tessaron Server", SETUP)
        inst.install(quoted=True)
        self.assert_installed(inst)


class Refusals(InstallerTest):
    def test_a_folder_that_cannot_take_the_installation_is_refused_with_nothing_written(self):
        other, other_path = PREFIX.scratch("Other")
        (other_path / "bin").mkdir()
        (other_path / "Uninstall.exe").write_bytes(b"MZ another product's uninstaller")
        (other_path / "bin" / "info.exe").write_bytes(b"MZ another product's program")
        (PREFIX.drive_c / "t" / "a file").write_bytes(b"not a folder")
        before = files_and_bytes(PREFIX.drive_c / "t"), sorted(p.name for p in PREFIX.drive_c.iterdir())
        cases = [  # /D=, what the log says of it
            (other, other + " holds files, but no installation of Tessaron"),
            ("C:\\t\\a file", "C:\\t\\a file is a file, not a folder."),
            ("C:\\", "C:\\ is the root of a drive"),
            ("C:\\t\\a file\\Tessaron", "The folder C:\\t\\a file\\Tessaron cannot be created."),
            ("Tessaron", '"Tessaron" is not the full path of a folder'),
            ("", '"" is not the full path of a folder'),  # as a script with an unset variable writes it
        ]
        for folder, reason in cases:
            with self.subTest(folder=folder):
                run_setup(PREFIX, SETUP, " /D=" + folder, expect=EXIT_REFUSED)
                log = read_log(PREFIX, SETUP_LOG)
                self.assertTrue(log[-2].startswith(reason), log)
                self.assertEqual(log[-1], "Exit code: %d" % EXIT_REFUSED)
                self.assertEqual((files_and_bytes(PREFIX.drive_c / "t"), sorted(p.name for p in PREFIX.drive_c.iterdir())),
                                 before)
                self.assertFalse((PREFIX.unix_path(PREFIX.program_files) / "Tessaron").exists())
                self.assert_removed(None)


class Uninstall(InstallerTest):
    def test_silent_uninstall_keeps_only_what_the_administrator_added(self):
        self.inst.install()
        (self.inst.bin.unix / "tessaron.log").write_bytes(b"added by hand\r\n")
        self.inst.uninstall()
        self.assert_removed(self.inst)
        self.assertEqual(tree_files(self.inst.home.unix), ["bin/tessaron.log"])
        self.assertEqual(sorted(p.name for p in self.inst.home.unix.iterdir()), ["bin"])
        log = read_log(PREFIX, UNINSTALL_LOG)
        self.assertIn("KorvexShortcutMaker.exe -p tessaron -a -q -d: exit code 0", log)
        self.assertEqual(log[-1], "Exit code: 0")

    def test_install_uninstall_and_install_again(self):
        self.inst.install()
        self.inst.uninstall()
        self.assertFalse(self.inst.home.unix.exists())
        self.assert_removed(self.inst)
        self.inst.install()
        self.assert_installed(self.inst)

    def test_upgrade_keeps_an_edited_wrapper_conf_beside_the_new_one(self):
        self.inst.install()
        conf = self.inst.home.unix / "repository" / "conf" / "wrapper.conf"
        edited = conf.read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n"
        conf.write_bytes(edited)
        self.inst.install()
        self.assertEqual(conf.read_bytes(), edited)
        self.assertEqual(conf.with_name("wrapper.conf.new").read_bytes(),
                         (TREE / "repository" / "conf" / "wrapper.conf").read_bytes())
        self.assertFalse((self.inst.bin.unix / "shortcut.conf.new").exists())
        self.assertEqual(uninstall_entries(), 1)
        # A second upgrade still tells the edit from what the setup wrote.
        self.inst.install()
        self.assertEqual(conf.read_bytes(), edited)
        self.inst.uninstall()
        self.assert_removed(self.inst)
        self.assertEqual(tree_files(self.inst.home.unix), ["repository/conf/wrapper.conf"])


class Upgrade(InstallerTest):
    def test_an_upgrade_and_a_move_keep_the_server_address_of_the_logon_entry(self):
        self.inst.install()
        address = lambda value: value.replace("*http://127.0.0.1:8080/*", "*http://127.0.0.1:18080/*")  # noqa: E731
        PREFIX.reg("add", RUN_KEY, "/v", RUN_VALUE, "/d", address(self.inst.run_value), "/f")
        self.inst.install()
        self.assertEqual(PREFIX.reg_values(RUN_KEY)[RUN_VALUE], address(self.inst.run_value))
        moved = SetupInstallation(PREFIX, "C:\\t\\Moved", SETUP)
        moved.install()
        self.assertEqual(PREFIX.reg_values(RUN_KEY)[RUN_VALUE], address(moved.run_value))

    def test_a_move_carries_an_edited_wrapper_conf_over_with_the_new_one_beside_it(self):
        first = SetupInstallation(PREFIX, "C:\\t\\A", SETUP)
        first.install()
        rel = "repository/conf/wrapper.conf"
        edited = (first.home.unix / rel).read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n"
        (first.home.unix / rel).write_bytes(edited)
        second = SetupInstallation(PREFIX, "C:\\t\\B", SETUP)
        second.install()
        self.assertEqual((second.home.unix / rel).read_bytes(), edited)
        self.assertEqual((second.home.unix / (rel + ".new")).read_bytes(), (TREE / rel).read_bytes())
        # The unchanged shortcut list is simply the new one.
        self.assertEqual((second.bin.unix / "shortcut.conf").read_bytes(), (TREE / "bin" / "shortcut.conf").read_bytes())
        self.assertFalse((second.bin.unix / "shortcut.conf.new").exists())
        self.assertFalse(first.home.unix.exists())
        self.assertIn("Carried repository\\conf\\wrapper.conf over from C:\\t\\A, where it had been changed.",
                      read_log(PREFIX, SETUP_LOG))
        self.assertEqual(uninstall_entries(), 1)

    def test_an_upgrade_removes_the_installing_users_own_shortcuts_of_an_earlier_installation(self):
        self.inst.install()
        # As an earlier setup made them: the maker without -a.
        bin_dir = self.inst.bin.win
        run = PREFIX.run_program('"%s\\KorvexShortcutMaker.exe" -p tessaron' % bin_dir, cwd=bin_dir)
        self.assertEqual(run.exit_code, 0, run.__dict__)
        self.assertEqual(shortcuts_in(*the_users()), sample_shortcuts() + sample_desktop_copies())
        self.inst.install()
        self.assert_installed(self.inst)
        self.assertIn("KorvexShortcutMaker.exe -p tessaron -q -d: exit code 0", read_log(PREFIX, SETUP_LOG))


class RunningAgent(InstallerTest):
    def test_uninstall_ends_the_running_agent_and_removes_its_icon(self):
        self.inst.install()
        pending, _ = self.inst.start_agent()
        self.assertEqual(driver.wait_tray_icons(1), 1)
        self.inst.uninstall()
        run = pending.wait(60)
        self.assertEqual((run.exit_code, run.timed_out), (0, False))
        self.assertEqual(driver.wait_tray_icons(0), 0)
        self.assertFalse(self.inst.home.unix.exists())

    def test_upgrade_replaces_the_running_agent_and_starts_the_new_one(self):
        self.inst.install()
        agent = self.inst.bin.unix / "TessaronAgent.exe"
        agent.write_bytes(agent.read_bytes() + b"an older agent")
        pending, old_pid = self.inst.start_agent()
        self.assertEqual(driver.wait_tray_icons(1), 1)  # it has started: window, close event, icon
        self.inst.install()
        run = pending.wait(60)
        self.assertEqual((run.exit_code, run.timed_out), (0, False))
        self.assertEqual(agent.read_bytes(), (TREE / "bin" / "TessaronAgent.exe").read_bytes())
        code, text = driver("find", 30000)
        self.assertEqual(code, 0, "the new agent did not start")
        self.assertNotEqual(int(text.split()[1]), old_pid)
        self.assertEqual(driver.wait_tray_icons(1), 1)
        # Started by the shell with no command line, it finds its installation by itself.
        PREFIX.copy_program("recorder.exe", self.inst.bin.unix, "tessaron.exe", source=PREFIX.testbin)
        self.assertEqual(driver("menu", 60000, choose(ABOUT))[0], 0)
        self.assertEqual(len(reports.wait_records(self.inst.bin.unix / "tessaron.rec", 1)), 1)

    def test_a_silent_upgrade_gives_the_agent_back_through_the_shell(self):
        self.inst.install()
        pending, _ = self.inst.start_agent()
        self.assertEqual(driver.wait_tray_icons(1), 1)  # it has started: window, close event, icon
        with shell_stand_in() as (env, rec):
            self.inst.install(extra_env=env)
            [record] = reports.wait_records(rec, 1)
        self.assertEqual(pending.wait(60).exit_code, 0)
        command = '"C:\\windows\\explorer.exe" "%s\\bin\\TessaronAgent.exe"' % self.inst.home.win
        self.assertEqual(record.cmdline.decode(), command)
        # The setup started no agent of its own.
        self.assertEqual(driver.running(AGENT), 0)
        self.assertIn("Starting Tessaron Agent through the shell: " + command, read_log(PREFIX, SETUP_LOG))

    def test_uninstall_ends_an_agent_on_another_desktop_and_removes_its_file(self):
        # A second desktop stands in for another user's session; a program of
        # its own keeps it, and its notification area, once the agent has gone.
        desktop = "OtherSession"
        keep_desktop(self, desktop)
        self.inst.install()
        pending = PREFIX.start_program(PREFIX.reg_values(RUN_KEY)[RUN_VALUE], cwd="C:\\windows\\system32",
                                       timeout_ms=300000, desktop=desktop)
        code, text = driver("-desktop", desktop, "find", 30000)
        self.assertEqual(code, 0, "the agent did not start on the other desktop")
        window = text.split()[3]
        self.assertEqual(driver("find", 0)[0], 1, "the agent runs on this desktop")
        # The agent shows its icon once it has opened the close event, which
        # is what the uninstaller reaches it by: its window comes before.
        shown = waits.wait_for(lambda: driver("-desktop", desktop, "hasicon", window)[0], lambda code: code == 0)
        self.assertEqual(shown, 0, "the agent's icon did not appear")
        self.inst.uninstall()
        run = pending.wait(60)
        self.assertEqual((run.exit_code, run.timed_out), (0, False))
        self.assertEqual(driver("-desktop", desktop, "hasicon", window)[0], 1, "the agent's icon is left")
        self.assertFalse(self.inst.home.unix.exists())
        self.assertIn("Tessaron Agent was closed in every session.", read_log(PREFIX, UNINSTALL_LOG))


def not_installed(log):
    """What the setup's log lists as held by the folder but not installed by it."""
    heading = next(i for i, line in enumerate(log) if line.endswith("it stays as it is:"))
    return sorted(line.strip() for line in itertools.takewhile(lambda line: line.startswith("    "), log[heading + 1:]))


def older(program):
    """Makes the installed program differ from the tree's, as an earlier version would."""
    program.write_bytes(program.read_bytes() + b"an older version")


@contextlib.contextmanager
def locked(prefix, path):
    """locker.exe holds the Windows file path open, unshared, for the with-block."""
    folder, folder_path = prefix.scratch("locker")
    ready, stop = folder_path / "locked", folder_path / "unlock"
    locker = prefix.start_program('"%s" "%s" "%s\\locked" "%s\\unlock"' % (
        prefix.win_path(prefix.testbin / "locker.exe"), path, folder, folder))
    try:
        assert waits.wait_for(ready.exists), "the locker did not lock " + path
        yield {}
    finally:
        stop.write_bytes(b"")
        locker.wait()


@contextlib.contextmanager
def failing_icacls(prefix):
    """A stand-in for the system's icacls.exe that fails, for the with-block:
    locker.exe, which cannot open the folder icacls is given as its file and
    ends with 1. Yields the environment in which Wine runs that file."""
    icacls = system_folder(prefix) / "icacls.exe"
    kept = icacls.with_name("icacls.exe.wine")
    if not kept.exists():
        os.replace(icacls, kept)
    shutil.copyfile(prefix.testbin / "locker.exe", icacls)
    try:
        yield {"WINEDLLOVERRIDES": prefix.env()["WINEDLLOVERRIDES"] + ";icacls.exe=n"}
    finally:
        os.replace(kept, icacls)


class Reinstall(InstallerTest):
    def test_a_folder_an_uninstall_left_files_in_is_taken_again(self):
        log_file, conf = self.inst.home.unix / "logs" / "server.log", self.inst.home.unix / "repository" / "conf" / "wrapper.conf"
        for edited in (True, False):  # with only the log left, the uninstall's record alone lets the folder in
            with self.subTest(edited_wrapper_conf=edited):
                wipe()
                self.inst.install()
                log_file.parent.mkdir()
                log_file.write_bytes(b"written by the server\r\n")
                kept = conf.read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n"
                if edited:
                    conf.write_bytes(kept)
                self.inst.uninstall()
                self.assertEqual(PREFIX.reg_values(LEFT_FILES_KEY), {LEFT_FILES_VALUE: self.inst.home.win})
                self.inst.install()
                self.assertEqual(log_file.read_bytes(), b"written by the server\r\n")
                self.assertEqual(conf.read_bytes(), kept if edited else (TREE / "repository" / "conf" / "wrapper.conf").read_bytes())
                self.assertEqual(not_installed(read_log(PREFIX, SETUP_LOG)), ["logs\\"])
                self.assertNotIn(LEFT_FILES_VALUE, PREFIX.reg_values(LEFT_FILES_KEY) or {})
                self.assertEqual(uninstall_entries(), 1)

    def test_a_server_tree_takes_the_programs_beside_its_files(self):
        home = self.inst.home.unix
        conf = home / "repository" / "conf" / "wrapper.conf"
        conf.parent.mkdir(parents=True)
        own = (TREE / "repository" / "conf" / "wrapper.conf").read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n"
        conf.write_bytes(own)
        (home / "lib").mkdir()
        (home / "lib" / "tessaron-server.jar").write_bytes(b"PK the server")
        (home / "bin").mkdir()
        (home / "bin" / "tessaron-native.dll").write_bytes(b"MZ the server's library")
        self.inst.install()
        self.assertEqual(conf.read_bytes(), own)
        self.assertEqual(conf.with_name("wrapper.conf.new").read_bytes(), (TREE / "repository" / "conf" / "wrapper.conf").read_bytes())
        self.assertTrue((home / "lib" / "tessaron-server.jar").is_file())
        log = read_log(PREFIX, SETUP_LOG)
        self.assertEqual(not_installed(log), ["bin\\tessaron-native.dll", "lib\\"])
        # Whoever could write the folder before keeps no right in its tree.
        win = self.inst.home.win
        self.assertIn('    "C:\\windows\\system32\\icacls.exe" "%s" /setowner *S-1-5-32-544 /T /Q' % win, log)
        self.assertTrue(any(line.endswith(icacls_line(win)) for line in log), log)
        self.assertIn('    "C:\\windows\\system32\\icacls.exe" "%s\\*" /reset /T /Q' % win, log)
        self.assertEqual(log[-1], "Exit code: 0")

    def test_a_folder_with_an_agent_nobody_recorded_is_refused(self):
        home = self.inst.home.unix
        (home / "bin").mkdir(parents=True)
        shutil.copyfile(TREE / "bin" / AGENT, home / "bin" / AGENT)
        (home / "bin" / "shortcut.conf").write_bytes(
            (TREE / "bin" / "shortcut.conf").read_bytes().replace(b"127.0.0.1:8080", b"elsewhere.example:80"))
        (home / "bin" / "helper.dll").write_bytes(b"MZ a stray library")
        before = files_and_bytes(home)
        self.inst.install(expect=EXIT_REFUSED)
        log = read_log(PREFIX, SETUP_LOG)
        self.assertTrue(log[-2].startswith(self.inst.home.win + " holds bin\\TessaronAgent.exe, but no installation"), log)
        self.assertEqual(files_and_bytes(home), before)
        self.assert_removed(None)


class Repair(InstallerTest):
    def test_the_same_setup_again_brings_back_what_was_deleted(self):
        self.inst.install()
        conf = self.inst.home.unix / "repository" / "conf" / "wrapper.conf"
        edited = conf.read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n"
        conf.write_bytes(edited)
        home = self.inst.home.win
        modify = PREFIX.reg_values(TESSARON_KEY)["ModifyPath"]
        self.assertEqual(modify, '"%s\\Tessaron-Setup.exe"' % home)
        # Again with the setup, then with the copy that Apps and features' Modify runs.
        for again in (lambda: self.inst.install(), lambda: run_setup(PREFIX, self.inst.home.unix / makesetup.SETUP, "")):
            (self.inst.bin.unix / "info.exe").unlink()
            (menu_folder() / "Tessaron Administration.url").unlink()
            PREFIX.reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")
            again()
            self.assertEqual((self.inst.bin.unix / "info.exe").read_bytes(), (TREE / "bin" / "info.exe").read_bytes())
            self.assertTrue((menu_folder() / "Tessaron Administration.url").is_file())
            self.assertEqual(PREFIX.reg_values(RUN_KEY)[RUN_VALUE], self.inst.run_value)
            self.assertEqual(conf.read_bytes(), edited)
            self.assertEqual(uninstall_entries(), 1)
            self.assertEqual(PREFIX.reg_values(TESSARON_KEY)["ModifyPath"], modify)


class FailedUpgrade(InstallerTest):
    def test_a_check_that_fails_leaves_every_agent_running(self):
        self.inst.install()
        conf = self.inst.bin.unix / "shortcut.conf"
        conf.write_bytes(conf.read_bytes() + b"# edited: the setup keeps it\r\n")
        pending, pid = self.inst.start_agent()
        self.addCleanup(pending.wait, 60)  # once tearDown has closed it
        self.assertEqual(driver.wait_tray_icons(1), 1)
        list_win = self.inst.bin.win + "\\shortcut.conf"
        cases = [  # what fails, the line of the log that says so
            (lambda: failing_icacls(PREFIX), "The access list of %s could not be set: icacls ended with code 1." % self.inst.home.win),
            (lambda: locked(PREFIX, list_win), "The shortcut list %s cannot be read: another program holds it." % list_win),
        ]
        for failing, reason in cases:
            with self.subTest(reason=reason):
                with failing() as env:
                    self.inst.install(expect=EXIT_REFUSED, extra_env=env)
                log = read_log(PREFIX, SETUP_LOG)
                self.assertTrue(log[-2].startswith(reason), log)
                self.assertEqual(log[-1], "Exit code: %d" % EXIT_REFUSED)
                # Never closed: the same agent still runs.
                self.assertEqual(driver.window(), pid)

    def test_a_failure_after_the_agents_closed_gives_the_agent_back(self):
        self.inst.install()
        refused_server_name(self.inst.home.unix)
        pending, _ = self.inst.start_agent()
        self.assertEqual(driver.wait_tray_icons(1), 1)
        with shell_stand_in() as (env, rec):
            self.inst.install(expect=EXIT_SHORTCUTS, extra_env=env)
            [record] = reports.wait_records(rec, 1)
        self.assertEqual(pending.wait(60).exit_code, 0)
        self.assertEqual(record.cmdline.decode(), '"C:\\windows\\explorer.exe" "%s\\bin\\TessaronAgent.exe"' % self.inst.home.win)

    def test_an_agent_that_does_not_close_is_ended_and_its_file_replaced(self):
        # Its menu held open on another desktop, where no window message of
        # the setup reaches it, for longer than the setup waits.
        desktop = "OtherSession"
        keep_desktop(self, desktop)
        self.inst.install()
        agent_file = self.inst.bin.unix / AGENT
        older(agent_file)
        pending = PREFIX.start_program(self.inst.run_value, cwd="C:\\windows\\system32", timeout_ms=300000, desktop=desktop)
        code, text = driver("-desktop", desktop, "find", 30000)
        self.assertEqual(code, 0, "the agent did not start on the other desktop")
        window = text.split()[3]
        shown = waits.wait_for(lambda: driver("-desktop", desktop, "hasicon", window)[0], lambda code: code == 0)
        self.assertEqual(shown, 0, "the agent's icon did not appear")
        out = PREFIX.folder / "held-menu.txt"
        with open(out, "wb") as o:
            held = subprocess.Popen(["wine", PREFIX.win_path(PREFIX.testbin / "traydriver.exe"), "-desktop", desktop,
                                     "menu", "60000", "w" * 25 + "e"], env=PREFIX.env(), stdin=subprocess.DEVNULL,
                                    stdout=o, stderr=subprocess.DEVNULL)
        self.addCleanup(out.unlink, missing_ok=True)
        self.addCleanup(held.wait, 180)
        self.assertTrue(waits.wait_for(lambda: "opened" in out.read_text(errors="replace")), "the menu did not open")
        self.inst.install()
        self.assertEqual(agent_file.read_bytes(), (TREE / "bin" / AGENT).read_bytes())
        self.assertFalse(pending.wait(60).timed_out)
        self.assertTrue(any(line.endswith("did not close: it has been ended.") for line in read_log(PREFIX, SETUP_LOG)))

    def test_an_agent_file_held_by_another_program_fails_the_upgrade(self):
        self.inst.install()
        agent_file = self.inst.bin.unix / AGENT
        older(agent_file)
        old = agent_file.read_bytes()
        with locked(PREFIX, self.inst.bin.win + "\\" + AGENT):
            self.inst.install(expect=EXIT_REFUSED)
        self.assertEqual(agent_file.read_bytes(), old)
        log = read_log(PREFIX, SETUP_LOG)
        self.assertTrue(log[-2].startswith("%s\\%s cannot be replaced: another program holds it." % (self.inst.bin.win, AGENT)), log)


def setup_command(arguments):
    return '"%s"%s' % (PREFIX.win_path(SETUP), arguments)


def drive_c_state():
    """What a refused or waiting setup must leave as it was: C:\\t's files
    and the folders on C:\\."""
    return files_and_bytes(PREFIX.drive_c / "t"), sorted(p.name for p in PREFIX.drive_c.iterdir())


class CommandLines(InstallerTest):
    def test_folders_as_deployment_scripts_write_them_are_installed_in_their_canonical_form(self):
        cases = [  # /D= as given, the folder installed
            (" /D=C:/Apps/Tessaron", "C:\\Apps\\Tessaron"),
            (' /D="C:\\Apps\\Tessaron Two"', "C:\\Apps\\Tessaron Two"),
            # Outside Program Files, whatever the text says: it gets its access list.
            (" /D=C:\\Program Files\\..\\Tess", "C:\\Tess"),
            (" /D=C:\\t\\.\\Tessaron Server\\", "C:\\t\\Tessaron Server"),
        ]
        for arguments, home in cases:
            with self.subTest(arguments=arguments):
                wipe()
                inst = SetupInstallation(PREFIX, home, SETUP)
                run_setup(PREFIX, SETUP, arguments)
                self.assert_installed(inst)
                self.assertEqual(PREFIX.reg_values(TESSARON_KEY)["InstallLocation"], home)
                self.assertIn(icacls_line(home), "\n".join(read_log(PREFIX, SETUP_LOG)))

    def test_lower_case_s_is_silent(self):
        run = PREFIX.run_program(setup_command(" /s /D=" + self.inst.home.win), timeout_ms=180000)
        self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
        self.assert_installed(self.inst)

    def test_refused_command_lines_quote_the_folder_as_given_and_write_nothing(self):
        (PREFIX.drive_c / "t").mkdir()
        (PREFIX.drive_c / "t" / "a file").write_bytes(b"not a folder")
        long_folder = "C:\\t\\" + "y" * 240
        cases = [  # the arguments after /S, what the log says, whether the console says it too
            (" /D=C:\\Apps\\x /quiet", ['The folder "C:\\Apps\\x /quiet" ends in /quiet, which looks like a switch'], True),
            (" /quiet /D=C:\\Apps\\x", ["Unknown switch: /quiet", "", "Tessaron-Setup.exe [/S] [/D=<folder>]"], True),
            (" /D=" + long_folder, ['The folder "%s" is too long: the deepest path of the installation in it would '
                                    'hold 278 characters, more than the 259' % long_folder], False),
            (' "/D=C:/t/a file"', ['The folder "C:/t/a file" is C:\\t\\a file.', "C:\\t\\a file is a file, not a folder."],
             False),
        ]
        before = drive_c_state()
        for arguments, said, on_console in cases:
            with self.subTest(arguments=arguments):
                run = run_setup(PREFIX, SETUP, arguments, expect=EXIT_REFUSED)
                log = log_runs(read_log(PREFIX, SETUP_LOG))[-1]
                at = next(i for i, line in enumerate(log) if line.startswith(said[0]))
                self.assertEqual([line[:len(text)] for line, text in zip(log[at:], said)], said, log)
                self.assertEqual(log[-1], "Exit code: %d" % EXIT_REFUSED)
                self.assertEqual(run.stdout.decode("latin-1").startswith(said[0]), on_console, run.stdout)
                self.assertEqual(drive_c_state(), before)
                self.assert_removed(None)

    def test_usage(self):
        run = PREFIX.run_program(setup_command(" /?"))
        self.assertEqual(run.exit_code, 0)
        [box] = run.boxes
        text = box.text.decode("latin-1")
        for switch in ("[/S]", "/s too", "/D=<folder>", "/URL=<base URL>", "/LOG=<file>", "/?", "4 another setup"):
            self.assertIn(switch, text)
        self.assertEqual(box.icon, "information")
        self.assertEqual(run.stdout.decode("latin-1"), text + "\r\n")
        # Asked for the usage, it writes nothing, not even its log.
        self.assertEqual(read_log(PREFIX, SETUP_LOG), [])


class OneSetupAtATime(InstallerTest):
    def test_a_setup_and_an_uninstaller_started_while_a_setup_runs_end_at_once(self):
        self.inst.install()
        # A move that waits for the earlier installation's uninstaller: a
        # recorder in its place, which runs until the test lets go of it.
        # The real uninstaller, kept elsewhere, is the one that tries its luck.
        home = self.inst.home.unix
        real = PREFIX.scratch("real-uninstaller")
        shutil.copyfile(home / "Uninstall.exe", real.unix / "Uninstall.exe")
        shutil.copyfile(PREFIX.testbin / "recorder.exe", home / "Uninstall.exe")
        hold = home / "Uninstall.hold"
        hold.write_bytes(b"")
        self.addCleanup(hold.unlink, missing_ok=True)
        moved = SetupInstallation(PREFIX, "C:\\t\\Moved", SETUP)
        first_log = PREFIX.drive_c / "deploy" / "first.log"
        first = PREFIX.start_program(setup_command(" /S /LOG=%s /D=%s" % (PREFIX.win_path(first_log), moved.home.win)),
                                     timeout_ms=180000)
        reports.wait_records(home / "Uninstall.rec", 1)  # the first setup holds the lock and waits
        (PREFIX.user_folder("Temp") / SETUP_LOG).unlink(missing_ok=True)
        (PREFIX.user_folder("Temp") / UNINSTALL_LOG).unlink(missing_ok=True)
        entry, before = PREFIX.reg_values(TESSARON_KEY), drive_c_state()
        other = SetupInstallation(PREFIX, "C:\\t\\Other", SETUP)
        for command in (setup_command(" /S /D=" + other.home.win),
                        '"%s\\Uninstall.exe" /S _?=%s' % (real.win, self.inst.home.win)):
            with self.subTest(command=command):
                run = PREFIX.run_program(command, timeout_ms=60000)
                self.assertEqual((run.exit_code, run.boxes), (EXIT_BUSY, []))
                self.assertEqual(drive_c_state(), before)
                self.assertEqual(PREFIX.reg_values(TESSARON_KEY), entry)
                self.assertEqual((read_log(PREFIX, SETUP_LOG), read_log(PREFIX, UNINSTALL_LOG)), ([], []))
        hold.unlink()
        self.assertEqual(first.wait().exit_code, 0)
        self.assert_installed(moved)
        self.assertEqual(log_runs(first_log.read_bytes().decode("utf-16").splitlines())[-1][-1], "Exit code: 0")


class Logs(InstallerTest):
    def test_a_log_named_on_the_command_line(self):
        run_setup(PREFIX, SETUP, " /LOG=C:\\deploy\\t.log /D=" + self.inst.home.win)
        log = (PREFIX.drive_c / "deploy" / "t.log").read_bytes().decode("utf-16").splitlines()
        self.assertIn("These details are also written to C:\\deploy\\t.log.", log)
        self.assertEqual(log[-1], "Exit code: 0")
        self.assertEqual(read_log(PREFIX, SETUP_LOG), [])

    def test_each_run_is_added_to_the_default_log_after_the_one_before(self):
        self.inst.install()
        run_setup(PREFIX, SETUP, " /D=", expect=EXIT_REFUSED)
        first, second = log_runs(read_log(PREFIX, SETUP_LOG))
        self.assertIn("Tessaron 2.0 setup, started as: ", first[0])
        self.assertTrue(first[0].endswith(self.inst.home.win), first[0])
        self.assertEqual(first[-1], "Exit code: 0")
        self.assertTrue(second[0].endswith(" /S /D="), second[0])
        self.assertEqual(second[-1], "Exit code: %d" % EXIT_REFUSED)
        self.assertLessEqual(first[0][:19], second[0][:19])

    def test_the_uninstall_log_names_each_kept_file_once(self):
        self.inst.install()
        conf = self.inst.home.unix / "repository" / "conf" / "wrapper.conf"
        conf.write_bytes(conf.read_bytes() + b"wrapper.java.command=D:\\Java\\bin\\java.exe\r\n")
        (self.inst.home.unix / "logs").mkdir()
        (self.inst.home.unix / "logs" / "server.log").write_bytes(b"written by the server\r\n")
        self.inst.uninstall()
        log = log_runs(read_log(PREFIX, UNINSTALL_LOG))[-1]
        home = self.inst.home.win
        self.assertEqual([line for line in log if "wrapper.conf" in line],
                         ["Kept %s\\repository\\conf\\wrapper.conf: it has been changed since it was installed." % home])
        self.assertEqual([line for line in log if "logs" in line], ["    logs"])
        self.assertIn("Kept the folder %s: it holds files that setup did not install:" % home, log)

    def test_the_uninstaller_and_a_move_remove_the_parent_folders_the_setup_made(self):
        apps = PREFIX.drive_c / "Apps"
        (PREFIX.drive_c / "t").mkdir()
        deep = SetupInstallation(PREFIX, "C:\\Apps\\Deep\\Tessaron", SETUP)
        deep.install()
        deep.uninstall()
        self.assertFalse(apps.exists())
        self.assertTrue((PREFIX.drive_c / "t").exists())
        deep.install()
        self.inst.install()
        self.assertFalse(apps.exists())
        self.assert_installed(self.inst)
        # C:\\t was there before: it stays.
        self.inst.uninstall()
        self.assertEqual(sorted(p.name for p in (PREFIX.drive_c / "t").iterdir()), [])


ADDRESS = "http://127.0.0.1:18080/"
DEFAULT_ADDRESS = agent.DEFAULT_BASE_URL


def machine_address():
    """ServerUrl of the machine, None when it is not set."""
    return (PREFIX.reg_values(MACHINE_KEY) or {}).get(MACHINE_URL)


def listed_with(address):
    """The sample list as the setup installs it for address."""
    return (TREE / "bin" / "shortcut.conf").read_bytes().replace(b"\n" + DEFAULT_ADDRESS.encode(),
                                                                  b"\n" + address.encode())


class ServerAddress(InstallerTest):
    def assert_address(self, inst, address):
        """The machine's setting, the logon entry and every user's
        Administration shortcuts (menu and desktop) name address."""
        self.assertEqual(machine_address(), address)
        self.assertEqual(PREFIX.reg_values(RUN_KEY)[RUN_VALUE], logon_command(inst.home.win, address))
        for url in (menu_folder(), maker.common_desktop(PREFIX)):
            self.assertEqual(maker.read_url(url / "Tessaron Administration.url")["URL"],
                             address + "tessaron/status.jsp", url)

    def test_the_address_given_goes_everywhere_and_an_upgrade_keeps_it(self):
        self.inst.install(url=ADDRESS)
        self.assert_address(self.inst, ADDRESS)
        conf = self.inst.bin.unix / "shortcut.conf"
        self.assertEqual(conf.read_bytes(), listed_with(ADDRESS))
        self.assertIn("Server address: %s (HKLM\\Software\\Tessaron ServerUrl, the logon entry, the shortcut list)."
                      % ADDRESS, read_log(PREFIX, SETUP_LOG))
        self.inst.install()
        self.assert_address(self.inst, ADDRESS)
        self.assertEqual(conf.read_bytes(), listed_with(ADDRESS))
        # The list it wrote is still told from an edited one, which stays as
        # it is; the new one beside it gets the address (given without its
        # last slash).
        edited = conf.read_bytes() + b"# ours\r\n"
        conf.write_bytes(edited)
        self.inst.install(url="http://127.0.0.1:28080")
        self.assertEqual(conf.read_bytes(), edited)
        self.assertEqual(conf.with_name("shortcut.conf.new").read_bytes(), listed_with("http://127.0.0.1:28080/"))
        self.assertEqual(machine_address(), "http://127.0.0.1:28080/")
        self.inst.uninstall()
        self.assert_removed(self.inst)
        # The key may go on recording the folder that the kept list stays in.
        self.assertIsNone(machine_address())

    def test_an_upgrade_keeps_an_address_set_by_hand_on_the_machine(self):
        self.inst.install()
        self.assert_address(self.inst, DEFAULT_ADDRESS)
        PREFIX.reg("add", MACHINE_KEY, "/v", MACHINE_URL, "/d", ADDRESS, "/f")
        self.inst.install()
        self.assert_address(self.inst, ADDRESS)

    def test_the_agent_the_setup_gives_back_asks_the_address_given(self):
        server = StandinServer()
        self.addCleanup(server.stop)
        self.inst.install(url=server.base_url)
        pending, old_pid = self.inst.start_agent()
        self.assertEqual(server.wait_done(2)[:2], ["status", "startup"])
        self.assertEqual(driver.wait_tray_icons(1), 1)  # it has started: window, close event, icon
        server.clear()
        # The agent given back has no command line: the machine's setting is its address.
        self.inst.install()
        self.assertEqual(pending.wait(60).exit_code, 0)
        code, text = driver("find", 30000)
        self.assertEqual(code, 0, "the agent was not given back")
        self.assertNotEqual(int(text.split()[1]), old_pid)
        self.assertEqual(server.wait_done(2)[:2], ["status", "startup"])

    def test_an_address_that_is_none_is_refused_with_nothing_written(self):
        cases = [  # /URL= as the command line has it, the address as the message quotes it
            (" /URL=ftp://127.0.0.1:18080/", "ftp://127.0.0.1:18080/"),
            (" /URL=127.0.0.1:18080", "127.0.0.1:18080"),
            (" /URL=http://", "http://"),
            (" /URL=https://:18080/", "https://:18080/"),
            (" /URL=http:///tessaron/", "http:///tessaron/"),
            (' "/URL=http://127.0.0.1:18080/a b/"', "http://127.0.0.1:18080/a b/"),
            (" /URL=http://127.0.0.1:18080/a*b/", "http://127.0.0.1:18080/a*b/"),
            (" /URL=http://127.0.0.1:18080/?page=1", "http://127.0.0.1:18080/?page=1"),
            (" /URL=", ""),  # as a script with an unset variable writes it
        ]
        def refused(arguments, given):
            run_setup(PREFIX, SETUP, arguments + " /D=" + self.inst.home.win, expect=EXIT_REFUSED)
            log = read_log(PREFIX, SETUP_LOG)
            self.assertTrue(log[-2].startswith('"%s" is not the address of a Tessaron server' % given), log)
            self.assertEqual(log[-1], "Exit code: %d" % EXIT_REFUSED)

        for arguments, given in cases:
            with self.subTest(arguments=arguments):
                refused(arguments, given)
                self.assertFalse(self.inst.home.unix.exists())
                self.assertIsNone(PREFIX.reg_values(MACHINE_KEY))
                self.assert_removed(None)
        # Over an installation: it stays as it was.
        self.inst.install(url=ADDRESS)
        before = files_and_bytes(self.inst.home.unix), PREFIX.reg_values(TESSARON_KEY)
        refused(" /URL=ftp://127.0.0.1:28080/", "ftp://127.0.0.1:28080/")
        self.assertEqual((files_and_bytes(self.inst.home.unix), PREFIX.reg_values(TESSARON_KEY)), before)
        self.assert_address(self.inst, ADDRESS)


# The first version's list renames a shortcut in a subfolder, one with a
# desktop copy and the Internet shortcut (the current names, the first's).
RENAMED = [("Latest notice.lnk", "Notice.lnk"), ("Tessaron Console.lnk", "Console.lnk"),
           ("Tessaron Administration.url", "Administration.url")]


def first_version_setup():
    """A setup like this one whose shortcut list names the shortcuts of RENAMED by their first names."""
    tree = BUILT / "v1" / "Tessaron"
    shutil.rmtree(tree.parent, ignore_errors=True)
    shutil.copytree(TREE, tree)
    conf = tree / "bin" / "shortcut.conf"
    listed = conf.read_bytes()
    for name, first in RENAMED:
        listed = listed.replace(b"|%s|" % name.encode(), b"|%s|" % first.encode())
    conf.write_bytes(listed)
    return makesetup.build(tree.parent, tree)


class OldShortcuts(InstallerTest):
    def test_an_upgrade_whose_list_renames_shortcuts_leaves_only_the_new_ones(self):
        first_names = [Path(first) for _, first in RENAMED]
        desktop = maker.common_desktop(PREFIX)
        for name in first_names:
            self.addCleanup((desktop / name).unlink, missing_ok=True)
        SetupInstallation(PREFIX, self.inst.home.win, first_version_setup()).install()
        made = [p.name for p in menu_folder().rglob("*") if p.is_file()]
        self.assertEqual(sorted(n for n in made if Path(n) in first_names), sorted(n.name for n in first_names))
        self.assertTrue((desktop / "Console.lnk").is_file())

        self.inst.install()
        # The list's shortcuts and the menu folder's own link, nothing else.
        self.assertEqual(sorted(p.relative_to(menu_folder()) for p in menu_folder().rglob("*") if p.is_file()),
                         sorted(sample_shortcuts() + [Path("TESSARON.lnk")]))
        self.assertEqual([name for name in first_names if (desktop / name).exists()], [])
        self.assert_installed(self.inst)
        log = log_runs(read_log(PREFIX, SETUP_LOG))[-1]  # the upgrade's run
        removed = log.index("KorvexShortcutMaker.exe -p tessaron -a -q -d: exit code 0")
        self.assertLess(removed, log.index("KorvexShortcutMaker.exe -p tessaron -a -q: exit code 0"))
        self.assertEqual([line for line in log if "Conserv" in line], [])

        self.inst.uninstall()
        self.assert_removed(self.inst)
        self.assertEqual([name for name in first_names if (desktop / name).exists()], [])
        self.assertEqual([line for line in read_log(PREFIX, UNINSTALL_LOG) if "Conserv" in line], [])


if __name__ == "__main__":
    unittest.main()
