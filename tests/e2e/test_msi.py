"""Tessaron-2.0.N.msi under Wine's msiexec: silent per-machine installs and
removals, the server address and the configuration kept.

The MSI is built from the programs of this build (tools/dist.py and
tools/makemsi.py) into the prefix's folder. Like the setup it writes HKLM
and Program Files, so it runs in the setup's prefix and session
($KX_WINE_DIR is build/wine-installer or build/wine64-installer), one
module at a time (ctest's lock tessaron_setup).
"""
import shutil
import unittest

import dist
import makemsi
from harness import Prefix
from harness.agent import DEFAULT_BASE_URL, Squatter, TrayDriver, logon_command
from harness.installer import MACHINE_KEY, MACHINE_URL, RUN_KEY, RUN_VALUE, UNINST_KEY

PREFIX = Prefix.from_environment()
driver = TrayDriver(PREFIX)
BUILT = PREFIX.folder / "msi"
TREE = BUILT / "Tessaron"


def setUpModule():
    global MSI, PRODUCT_CODE
    tree = dist.build(BUILT)
    MSI = makemsi.build(BUILT, tree)
    PRODUCT_CODE = makemsi.guid("product", makemsi.product_version(
        makemsi.makesetup.version_info(tree)["VERSION_NUMBERS"]))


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


def apps_entry():
    """The product's entry in Apps and features, None when there is none.
    Windows Installer writes it in the native view."""
    code, text = PREFIX.reg("query", UNINST_KEY + "\\" + PRODUCT_CODE)
    found = {}
    for line in text.splitlines() if code == 0 else []:
        parts = line.strip().split("    ", 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            found[parts[0]] = parts[2]
    return found or None


def tree_files(root):
    return sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())


def logon_entry():
    return (PREFIX.reg_values(RUN_KEY) or {}).get(RUN_VALUE)


class MsiTest(unittest.TestCase):
    """Each test starts and ends with the product removed, its folders and
    machine values gone."""
    FOLDERS = (PREFIX.program_files + "\\Tessaron", "C:\\Apps\\Tessaron MSI")

    def setUp(self):
        self.clean()

    def tearDown(self):
        self.clean()

    def clean(self):
        if apps_entry() is not None:
            msiexec("/x", PRODUCT_CODE, "/qn")
        for folder in self.FOLDERS:
            shutil.rmtree(PREFIX.unix_path(folder), ignore_errors=True)
        PREFIX.reg("delete", MACHINE_KEY, "/f")
        PREFIX.reg("delete", RUN_KEY, "/v", RUN_VALUE, "/f")

    def install(self, *properties):
        code, log = msiexec("/i", '"%s"' % PREFIX.win_path(MSI), "/qn", *properties)
        self.assertEqual(code, 0, log[-3000:])


class Msi(MsiTest):
    def assert_installed(self, folder, url=DEFAULT_BASE_URL):
        home = PREFIX.unix_path(folder)
        self.assertEqual(tree_files(home), tree_files(TREE))
        for rel in tree_files(TREE):
            self.assertEqual((home / rel).read_bytes(), (TREE / rel).read_bytes(), rel)
        entry = apps_entry()
        self.assertIsNotNone(entry)
        self.assertEqual({k: entry.get(k) for k in ("DisplayName", "DisplayVersion", "Publisher")},
                         {"DisplayName": "Tessaron 2.0", "DisplayVersion": makemsi.product_version(
                             makemsi.makesetup.version_info(TREE)["VERSION_NUMBERS"]), "Publisher": "Tessaron"})
        self.assertEqual(entry.get("InstallLocation"), folder + "\\")
        self.assertEqual(PREFIX.reg_values(MACHINE_KEY), {"MsiInstallDir": folder + "\\", MACHINE_URL: url})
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
                self.assertFalse(PREFIX.unix_path(folder).exists())
                self.assertIsNone(apps_entry())
                self.assertIsNone(PREFIX.reg_values(MACHINE_KEY))
                self.assertIsNone(logon_entry())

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
                # Windows logs the launch condition's message too; Wine's
                # msiexec logs only that the condition failed.
                self.assertRegex(log, r"Action ended [0-9:]+: LaunchConditions\. Return value 0\.")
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

    def test_repair_and_removal_close_the_running_agent(self):
        home = PREFIX.unix_path(self.FOLDERS[0])
        cases = [  # (what, msiexec's arguments, the folder there after)
            ("repair", ("/i", '"%s"' % PREFIX.win_path(MSI), "/qn", "REINSTALL=ALL", "REINSTALLMODE=amus"), True),
            ("removal", ("/x", PRODUCT_CODE, "/qn"), False),
        ]
        for what, arguments, kept in cases:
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
                self.assertEqual(home.exists(), kept)
                if kept:
                    self.assertEqual(tree_files(home), tree_files(TREE))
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
        self.assertFalse(PREFIX.unix_path(self.FOLDERS[0]).exists())


if __name__ == "__main__":
    unittest.main()
