"""Tessaron-2.0.N.msi under Wine's msiexec: silent per-machine installs and
removals, the server address and the configuration kept.

The MSI is built from the programs of this build (tools/dist.py and
tools/makemsi.py) into the prefix's folder. Like the setup it writes HKLM
and Program Files, so it runs in the setup's prefix and session
($KX_WINE_DIR is build/wine-installer or build/wine64-installer), one
module at a time (ctest's lock tessaron_setup).
"""
import shutil
import struct
import unittest

import dist
import makemsi
import makesetup
import shortcutlist
from harness import Prefix, maker
from harness.agent import DEFAULT_BASE_URL, Squatter, TrayDriver, logon_command
from harness.installer import (MACHINE_KEY, MACHINE_URL, RUN_KEY, RUN_VALUE, TESSARON_KEY, UNINST_KEY,
                               SetupInstallation)
from harness.resources import fixed_file_version_at

PREFIX = Prefix.from_environment()
driver = TrayDriver(PREFIX)
BUILT = PREFIX.folder / "msi"
TREE = BUILT / "Tessaron"


def next_release(tree, dest):
    """A copy of the tree as the next release has it: each program's file
    version one higher in its last field, which raises the package's."""
    shutil.copytree(tree, dest)
    for path in (dest / "bin").iterdir():
        if path.suffix.lower() in (".exe", ".dll"):
            data = bytearray(path.read_bytes())
            at = fixed_file_version_at(data) + 4  # dwFileVersionLS
            struct.pack_into("<I", data, at, struct.unpack_from("<I", data, at)[0] + 1)
            path.write_bytes(bytes(data))
    return dest


def product_code(tree):
    return makemsi.product_code(makemsi.product_version(makesetup.version_info(tree)["VERSION_NUMBERS"]))


def setUpModule():
    global MSI, PRODUCT_CODE, NEXT_TREE, NEXT_MSI, NEXT_CODE, SETUP
    tree = dist.build(BUILT)
    MSI = makemsi.build(BUILT, tree)
    PRODUCT_CODE = product_code(tree)
    NEXT_TREE = next_release(tree, BUILT / "next" / "Tessaron")
    NEXT_MSI = makemsi.build(BUILT / "next", NEXT_TREE)
    NEXT_CODE = product_code(NEXT_TREE)
    SETUP = makesetup.build(BUILT, tree)


def msiexec(*arguments):
    """Runs msiexec with the arguments (and a verbose log) as a deployment
    tool does and returns its real exit code: Wine hands Linux only its low
    8 bits, so a batch file writes %ERRORLEVEL% down."""
    work = PREFIX.scratch("msiexec")
    log = work.unix / "msiexec.log"
    (work.unix / "run.cmd").write_text("start /wait msiexec %s /l*v \"%s\"\r\necho %%ERRORLEVEL%%> \"%s\"\r\n" % (
        " ".join(arguments), work.win + "\\msiexec.log", work.win + "\\code.txt"))
    PREFIX.wine_run(["cmd", "/c", work.win + "\\run.cmd"], timeout=300)
    code = (work.unix / "code.txt").read_text().strip()
    return int(code), log.read_bytes().decode("latin-1") if log.exists() else ""


def apps_entry(product=None):
    """The product's entry in Apps and features (this build's by default),
    None when there is none. Windows Installer writes it in the native view."""
    code, text = PREFIX.reg("query", UNINST_KEY + "\\" + (product or PRODUCT_CODE))
    found = {}
    for line in text.splitlines() if code == 0 else []:
        parts = line.strip().split("    ", 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            found[parts[0]] = parts[2]
    return found or None


def tree_files(root):
    return sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())


def bin_copies():
    """The shortcuts that the list puts into bin."""
    return ["bin/" + s.name for s in shortcutlist.of_tree(TREE) if s.place == shortcutlist.BIN]


def logon_entry():
    return (PREFIX.reg_values(RUN_KEY) or {}).get(RUN_VALUE)


def shortcut_fields(folders):
    """What a user sees of every shortcut file below each folder (a dict of
    place to folder), by place and path: a link's target, arguments,
    working folder, window state and icon, a .url file's keys."""
    found = {}
    for place, folder in folders.items():
        for path in sorted(folder.rglob("*")) if folder.is_dir() else ():
            rel = (place, path.relative_to(folder).as_posix())
            if path.suffix.lower() == ".lnk":
                link = maker.read_link(path)
                found[rel] = {"target": link.local_path, "arguments": link.get("arguments") or "",
                              "working_dir": link.get("working_dir"), "show": link.show_command,
                              "icon": (link.get("icon"), link.icon_index)}
            elif path.suffix.lower() == ".url":
                found[rel] = maker.read_url(path)
    return found


def msi_shortcut_folders(home):
    """Where Wine's msiexec puts a per-machine package's shortcuts: in the
    installing user's folders (Windows: every user's)."""
    return {"menu": maker.programs(PREFIX) / "TESSARON", "desktop": maker.desktop(PREFIX), "bin": home / "bin"}


def maker_shortcut_folders(home):
    return {"menu": maker.common_programs(PREFIX) / "TESSARON", "desktop": maker.common_desktop(PREFIX),
            "bin": home / "bin"}


class MsiTest(unittest.TestCase):
    """Each test starts and ends with the product removed, its folders and
    machine values gone."""
    FOLDERS = (PREFIX.program_files + "\\Tessaron", "C:\\Apps\\Tessaron MSI")

    def setUp(self):
        self.clean()

    def tearDown(self):
        self.clean()

    def clean(self):
        for product in (PRODUCT_CODE, NEXT_CODE):
            if apps_entry(product) is not None:
                msiexec("/x", product, "/qn")
        if PREFIX.reg_values(TESSARON_KEY) is not None:
            SetupInstallation(PREFIX, self.FOLDERS[0], SETUP).uninstall()
        for folder in self.FOLDERS:
            shutil.rmtree(PREFIX.unix_path(folder), ignore_errors=True)
        PREFIX.reg("delete", MACHINE_KEY, "/f")
        PREFIX.reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")
        # What a test's own run of the maker left.
        home = PREFIX.unix_path(self.FOLDERS[0])
        for place, folder in maker_shortcut_folders(home).items():
            if place == "menu":
                shutil.rmtree(folder, ignore_errors=True)
            elif place == "desktop":
                for shortcut in shortcutlist.of_tree(TREE):
                    if shortcut.place == shortcutlist.DESKTOP:
                        (folder / shortcut.name).unlink(missing_ok=True)

    def install(self, *properties, package=None):
        code, log = msiexec("/i", '"%s"' % PREFIX.win_path(package or MSI), "/qn", *properties)
        self.assertEqual(code, 0, log[-3000:])

    def edit_configuration(self, folder):
        """Adds a line to each configuration file; returns their new bytes."""
        home = PREFIX.unix_path(folder)
        edited = {}
        for rel in makemsi.CONFIGURATION:
            edited[rel] = (home / rel).read_bytes() + b"# edited\r\n"
            (home / rel).write_bytes(edited[rel])
        return edited

    def assert_files(self, folder, tree, edited):
        """The tree's files in folder, but the edited ones as edited."""
        home = PREFIX.unix_path(folder)
        for rel in tree_files(tree):
            self.assertEqual((home / rel).read_bytes(), edited.get(rel, (tree / rel).read_bytes()), rel)

    def start_agent(self):
        """Starts the logon entry's agent as logon does; returns the pending
        run and its process id once its icon shows (it has opened the close
        event by then)."""
        pending = PREFIX.start_program(logon_entry(), cwd="C:\\windows\\system32", timeout_ms=300000)
        pid = driver.window()
        self.addCleanup(self.end_agent, pending, pid)
        self.assertEqual(driver.wait_tray_icons(1), 1)
        return pending, pid

    @staticmethod
    def end_agent(pending, pid):
        """Ends an agent that a failed test left running: the next test's
        agent would end at once beside it."""
        if pending.proc.poll() is None:
            PREFIX.wine_run(["taskkill", "/f", "/pid", str(pid)])
            pending.wait(60)


class Msi(MsiTest):
    def assert_installed(self, folder, url=DEFAULT_BASE_URL):
        home = PREFIX.unix_path(folder)
        self.assertEqual(tree_files(home), sorted(tree_files(TREE) + bin_copies()))
        for rel in tree_files(TREE):
            self.assertEqual((home / rel).read_bytes(), (TREE / rel).read_bytes(), rel)
        entry = apps_entry()
        self.assertIsNotNone(entry)
        self.assertEqual({k: entry.get(k) for k in ("DisplayName", "DisplayVersion", "Publisher")},
                         {"DisplayName": "Tessaron 2.0", "DisplayVersion": makemsi.product_version(
                             makesetup.version_info(TREE)["VERSION_NUMBERS"]), "Publisher": "Tessaron"})
        self.assertEqual(entry.get("InstallLocation"), folder + "\\")
        self.assertEqual(PREFIX.reg_values(MACHINE_KEY), {
            "MsiInstallDir": folder + "\\", MACHINE_URL: url,
            "MsiShortcuts": PREFIX.win_path(msi_shortcut_folders(PREFIX.unix_path(folder))["menu"]) + "\\"})
        self.assertEqual(logon_entry(), logon_command(folder, url) + "\\")
        # Wine's msiexec writes no DisplayIcon of ARPPRODUCTICON (Windows
        # does): tests/build/test_msi.py checks that the package names the icon.

    def test_silent_install_and_removal(self):
        cases = [("the default folder and address", (), self.FOLDERS[0], DEFAULT_BASE_URL, ("/x", PRODUCT_CODE)),
                 ("INSTALLDIR with a space and SERVERURL, removed through the package",
                  ('INSTALLDIR="%s"' % self.FOLDERS[1], "SERVERURL=http://127.0.0.1:18080/"),
                  self.FOLDERS[1], "http://127.0.0.1:18080/", ("/x", '"%s"' % PREFIX.win_path(MSI)))]
        for name, properties, folder, url, removal in cases:
            with self.subTest(name):
                self.install(*properties)
                self.assert_installed(folder, url)
                code, log = msiexec(*removal, "/qn")
                self.assertEqual(code, 0, log[-3000:])
                # The configuration stays, for the next install to keep.
                self.assertEqual(tree_files(PREFIX.unix_path(folder)), sorted(makemsi.CONFIGURATION))
                self.assertIsNone(apps_entry())
                self.assertIsNone(PREFIX.reg_values(MACHINE_KEY))
                self.assertIsNone(logon_entry())
                places = msi_shortcut_folders(PREFIX.unix_path(folder))
                self.assertFalse(places["menu"].exists())
                self.assertEqual([s.name for s in shortcutlist.of_tree(TREE) if s.place == shortcutlist.DESKTOP
                                  and (places["desktop"] / s.name).exists()], [])

    def test_shortcuts_are_those_the_maker_makes_of_the_list(self):
        self.install()
        home = PREFIX.unix_path(self.FOLDERS[0])
        made = shortcut_fields(msi_shortcut_folders(home))
        run = PREFIX.start_program('"%s\\bin\\%s" -p tessaron -a -q' % (self.FOLDERS[0], maker.MAKER),
                                   cwd=self.FOLDERS[0] + "\\bin").wait()
        self.assertEqual(run.exit_code, 0, maker.text(run.stderr))
        expected = shortcut_fields(maker_shortcut_folders(home))
        self.assertEqual(sorted(made), sorted(expected))
        home_link = ("menu", "TESSARON.lnk")
        for rel, fields in made.items():
            if rel[1].endswith(".lnk") and rel != home_link:
                # The same pictures at the same index, from the package's
                # copy of the maker, which Windows Installer keeps.
                location, index = fields["icon"]
                self.assertEqual(index, expected[rel]["icon"][1], rel)
                self.assertEqual(PREFIX.unix_path(location).read_bytes(), (home / "bin" / maker.MAKER).read_bytes())
                fields["icon"] = expected[rel]["icon"]
        # A package's shortcut takes its icon from the package alone: the
        # home-folder shortcut shows Explorer's own, not Shell32.DLL's.
        self.assertEqual(expected[home_link]["icon"], ("Shell32.DLL", 3))
        self.assertEqual(made[home_link]["icon"], (None, 0))
        made[home_link]["icon"] = expected[home_link]["icon"]
        # The maker's bare explorer.exe is found by a search, which finds
        # Wine's copy in system32 first; Windows has one in its own folder.
        self.assertEqual(made[home_link]["target"], "C:\\windows\\explorer.exe")
        self.assertRegex(expected[home_link]["target"], r"^C:\\windows\\(system32\\)?explorer\.exe$")
        made[home_link]["target"] = expected[home_link]["target"]
        self.maxDiff = None
        self.assertEqual(made, expected)

    def test_repair_brings_back_what_was_deleted_and_keeps_the_edits(self):
        url = "http://127.0.0.1:18080/"
        self.install("SERVERURL=" + url)
        folder = self.FOLDERS[0]
        home = PREFIX.unix_path(folder)
        edited = self.edit_configuration(folder)
        (home / "bin" / "vellup.exe").unlink()
        (msi_shortcut_folders(home)["menu"] / "Tessaron Console.lnk").unlink()
        PREFIX.reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")
        # What msiexec /f does; Wine's msiexec has no /f.
        self.install("REINSTALL=ALL", "REINSTALLMODE=omus")
        self.assert_files(folder, TREE, edited)
        self.assertTrue((msi_shortcut_folders(home)["menu"] / "Tessaron Console.lnk").is_file())
        self.assertEqual(logon_entry(), logon_command(folder, url) + "\\")

    def test_upgrade_ends_the_agent_replaces_the_programs_and_keeps_address_and_edits(self):
        url = "http://127.0.0.1:18080/"
        self.install("SERVERURL=" + url)
        folder = self.FOLDERS[0]
        edited = self.edit_configuration(folder)
        pending, _ = self.start_agent()
        self.install(package=NEXT_MSI)
        self.assertEqual(pending.wait(60).exit_code, 0)
        self.assert_files(folder, NEXT_TREE, edited)
        self.assertIsNone(apps_entry(PRODUCT_CODE))
        self.assertIsNotNone(apps_entry(NEXT_CODE))
        self.assertEqual(PREFIX.reg_values(MACHINE_KEY)[MACHINE_URL], url)
        self.assertEqual(logon_entry(), logon_command(folder, url) + "\\")
        self.assertTrue((msi_shortcut_folders(PREFIX.unix_path(folder))["menu"] / "Tessaron Console.lnk").is_file())

    def test_the_older_package_over_the_newer_is_refused(self):
        # Over a newer one installed afresh: once Wine's msiexec has removed
        # an older product after an upgrade, it knows the newer one by its
        # upgrade code no more (it deletes the code's whole key).
        self.install(package=NEXT_MSI)
        folder = self.FOLDERS[0]
        edited = self.edit_configuration(folder)
        code, log = msiexec("/i", '"%s"' % PREFIX.win_path(MSI), "/qn")
        self.assertEqual(code, 1603, log[-3000:])
        self.assertIn(": RefuseDowngrade. A newer version of Tessaron 2.0 is installed", log)
        self.assert_files(folder, NEXT_TREE, edited)
        self.assertIsNone(apps_entry(PRODUCT_CODE))
        self.assertIsNotNone(apps_entry(NEXT_CODE))

    def test_an_installation_by_the_setup_is_refused_until_removed(self):
        setup = SetupInstallation(PREFIX, self.FOLDERS[0], SETUP)
        setup.install()
        before = tree_files(setup.home.unix)
        code, log = msiexec("/i", '"%s"' % PREFIX.win_path(MSI), "/qn")
        self.assertEqual(code, 1603, log[-3000:])
        self.assertIn(": RefuseSetupInstallation. Tessaron 2.0 is installed by Tessaron-Setup.exe in %s"
                      % self.FOLDERS[0], log)
        self.assertIsNone(apps_entry())
        self.assertEqual(tree_files(setup.home.unix), before)
        setup.uninstall()
        self.install()
        self.assert_installed(self.FOLDERS[0])

    def test_address_preset_by_group_policy_is_kept(self):
        preset = "https://tessaron.example:8443/"
        PREFIX.reg("add", MACHINE_KEY, "/v", MACHINE_URL, "/d", preset, "/f")
        self.install()
        self.assert_installed(self.FOLDERS[0], preset)

    def test_address_that_is_not_http_ends_the_install(self):
        for url in ("ftp://127.0.0.1/", "127.0.0.1:8080"):
            with self.subTest(url):
                code, log = msiexec("/i", '"%s"' % PREFIX.win_path(MSI), "/qn", "SERVERURL=" + url)
                self.assertEqual(code, 1603, log[-3000:])
                # The refusal's action text says why (Windows logs its message too).
                self.assertIn(": RefuseServerUrl. SERVERURL must be an http:// or https:// address, not %s." % url,
                              log)
                self.assertIsNone(apps_entry())
                self.assertIsNone(logon_entry())
                self.assertFalse(PREFIX.unix_path(self.FOLDERS[0]).exists())

    def test_configuration_present_before_install_is_kept(self):
        home = PREFIX.unix_path(self.FOLDERS[0])
        edited = {rel: (TREE / rel).read_bytes() + b"# edited\r\n" for rel in makemsi.CONFIGURATION}
        for rel, data in edited.items():
            (home / rel).parent.mkdir(parents=True, exist_ok=True)
            (home / rel).write_bytes(data)
        self.install()
        for rel, data in edited.items():
            self.assertEqual((home / rel).read_bytes(), data, rel)
        self.assertEqual(logon_entry(), logon_command(self.FOLDERS[0], DEFAULT_BASE_URL) + "\\")


class RunningAgents(MsiTest):
    """The package's CloseAgents action closes the installation's agents
    before their files change, as the setup does."""

    def test_repair_and_removal_close_the_running_agent(self):
        home = PREFIX.unix_path(self.FOLDERS[0])
        installed = sorted(tree_files(TREE) + bin_copies())
        cases = [  # (what, msiexec's arguments, the files there after)
            ("repair", ("/i", '"%s"' % PREFIX.win_path(MSI), "/qn", "REINSTALL=ALL", "REINSTALLMODE=amus"), installed),
            ("removal", ("/x", PRODUCT_CODE, "/qn"), sorted(makemsi.CONFIGURATION)),
        ]
        for what, arguments, files in cases:
            with self.subTest(what):
                self.install()
                pending, _ = self.start_agent()
                code, log = msiexec(*arguments)
                self.assertEqual(code, 0, log[-3000:])
                run = pending.wait(60)
                # Ended as its Close entry ends it: exit code 0, its icon removed.
                self.assertEqual((run.exit_code, run.timed_out), (0, False))
                self.assertEqual(driver.wait_tray_icons(0), 0)
                self.assertIn("CloseAgents: agents closed: %s\\bin\\TessaronAgent.exe" % self.FOLDERS[0], log)
                self.assertEqual(tree_files(home), files)
                self.clean()

    def test_an_agent_that_ignores_the_event_is_ended_through_its_process(self):
        # A program made the close event first, open to everyone: the agent
        # does not trust it and waits on none; the action sets that event,
        # and the agent runs on until the wait is over.
        self.install()
        with Squatter(PREFIX, "D:(A;;GA;;;WD)") as squatter:
            squatter.made()
            pending, pid = self.start_agent()
            code, log = msiexec("/x", PRODUCT_CODE, "/qn")
            self.assertEqual(code, 0, log[-3000:])
            run = pending.wait(60)
        self.assertEqual((run.exit_code, run.timed_out), (1, False))
        self.assertIn("CloseAgents: agent ended: pid %d" % pid, log)
        # The notification area drops the icon of a window that has gone.
        self.assertEqual(driver.wait_tray_icons(0), 0)
        self.assertEqual(tree_files(PREFIX.unix_path(self.FOLDERS[0])), sorted(makemsi.CONFIGURATION))


if __name__ == "__main__":
    unittest.main()
