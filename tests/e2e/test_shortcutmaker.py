"""The shortcut maker under Wine: the shortcuts a list makes, what they hold,
and what the removal takes back. Server and link names are unique to this
file, since every test of the run shares the prefix's Start menu and desktop."""
import shutil
import unittest

from harness import Prefix, maker
from harness.maker import MakerInstallation, files_below, read_link, read_url, text

PREFIX = Prefix.from_environment()

SERVER = "E2E-MAKE"
LIST = """# the shortcut list of a test installation
ignored|MkBeforeHeader||1|1
[SHORTCUT]
prog.exe|MkPlain.lnk|
tool.exe|MkTooled.lnk|Tools|1|1|-x "a b"|5|1
cmd.exe|MkShell.lnk||1|1|/k dir|0|
missing.exe|MkGhost.lnk|Ghosts.url|1|1
prog.exe|MkDropped.lnk
prog.exe|..\\MkEscape.lnk|
prog.exe|MkDeep.lnk|..\\..\\MkOut|
[URL]
http://example.com/a|MkSite.url||1|1||3|
http://example.com/b|MkDocs.url|Web|0|0
# a shortcut whose place is a folder is not written, and nothing is said
http://example.com/c|Ghosts.url|
# a name that is no shortcut's name is passed over
http://example.com/d|Tools|
"""


class CreationAndRemoval(unittest.TestCase):
    """One installation: created once, then removed twice."""

    @classmethod
    def setUpClass(cls):
        maker.remove_menu(PREFIX, "Korvex", SERVER)
        cls.inst = MakerInstallation(PREFIX, "make", server=SERVER, shortcuts=LIST,
                                programs_in_bin=("prog.exe", "tool.exe"))
        cls.bin = cls.inst.bin.win + "\\"
        cls.menu = maker.programs(PREFIX) / "Korvex" / SERVER
        cls.desk = maker.desktop(PREFIX)
        for name in ("MkTooled.lnk", "MkSite.url", "MkShell.lnk", "MkGhost.lnk"):
            (cls.desk / name).unlink(missing_ok=True)
        cls.created = cls.inst.run()

    def test_1_creation_ends_with_0_and_reports_skipped_names(self):
        run = self.created
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(run.boxes, [])
        self.assertEqual(run.stdout, b"")
        self.assertEqual(text(run.stderr).splitlines(), [
            "Entr\xe9e ignor\xe9e (nom de raccourci hors de son dossier) : ..\\MkEscape.lnk",
            "Entr\xe9e ignor\xe9e (sous-dossier hors du dossier du menu) : ..\\..\\MkOut",
            "Entr\xe9e ignor\xe9e (nom de raccourci sans .url) : Tools"])

    def test_2_exactly_the_expected_files(self):
        self.assertEqual(files_below(self.menu), sorted([
            "MkPlain.lnk", "Tools", "Tools\\MkTooled.lnk", "MkShell.lnk", "Ghosts.url", "MkSite.url", "Web",
            "Web\\MkDocs.url", SERVER + ".lnk"]))
        self.assertEqual(sorted(p.name for p in self.desk.glob("Mk*")), ["MkSite.url", "MkTooled.lnk"])
        self.assertEqual(sorted(p.name for p in self.inst.bin.unix.glob("Mk*")),
                         ["MkSite.url", "MkTooled.lnk"])
        for outside in (maker.programs(PREFIX) / "Korvex" / "MkEscape.lnk", maker.programs(PREFIX) / "MkOut"):
            self.assertFalse(outside.exists(), outside)

    def test_3_program_shortcuts_hold_their_settings(self):
        icon = self.bin + "KorvexShortcutMaker.exe"
        cases = [  # file, target, arguments, icon, icon index, show command
            (self.menu / "MkPlain.lnk", self.bin + "prog.exe", "", None, 0, 7),
            (self.menu / "Tools" / "MkTooled.lnk", self.bin + "tool.exe", '-x "a b"', icon, 5, 1),
            (self.desk / "MkTooled.lnk", self.bin + "tool.exe", '-x "a b"', icon, 5, 1),
            (self.inst.bin.unix / "MkTooled.lnk", self.bin + "tool.exe", '-x "a b"', icon, 5, 1),
            (self.menu / "MkShell.lnk", "C:\\windows\\system32\\cmd.exe", "/k dir", icon, 0, 7),
        ]
        for path, target, arguments, icon_file, index, show in cases:
            with self.subTest(path=path.name, folder=path.parent.name):
                link = read_link(path)
                self.assertEqual(link.local_path.lower(), target.lower())
                self.assertEqual(link.get("arguments"), arguments)
                self.assertEqual(link.get("working_dir"), self.bin)
                self.assertEqual(link.get("icon"), icon_file)
                self.assertEqual(link.icon_index, index)
                self.assertEqual(link.show_command, show)

    def test_4_home_folder_shortcut_opens_home_in_explorer(self):
        link = read_link(self.menu / (SERVER + ".lnk"))
        home = self.inst.home.win + "\\"
        self.assertTrue(link.local_path.lower().endswith("\\explorer.exe"), link.local_path)
        self.assertEqual(link.get("arguments"), home)
        self.assertEqual(link.get("working_dir"), home)
        self.assertEqual(link.get("icon"), "Shell32.DLL")
        self.assertEqual((link.icon_index, link.show_command), (3, 1))

    def test_5_url_shortcuts_hold_url_and_icon(self):
        icon = self.bin + "KorvexShortcutMaker.exe"
        site = {"URL": "http://example.com/a", "IconFile": icon, "IconIndex": "3"}
        for path in (self.menu / "MkSite.url", self.desk / "MkSite.url", self.inst.bin.unix / "MkSite.url"):
            with self.subTest(path=str(path)):
                self.assertEqual(read_url(path), site)
        self.assertEqual(read_url(self.menu / "Web" / "MkDocs.url"), {"URL": "http://example.com/b"})

    def test_6_removal_takes_back_menu_folder_and_marked_desktop_copies(self):
        # A marked name goes when a shortcut stands there, made by this run or not.
        for name in ("MkShell.lnk", "MkGhost.lnk"):
            shutil.copyfile(self.desk / "MkTooled.lnk", self.desk / name)
        run = self.inst.run("-d")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(run.boxes, [])
        self.assertEqual(text(run.stderr), text(self.created.stderr), "the same entries passed over")
        self.assertFalse(self.menu.exists())
        self.assertEqual(list(self.desk.glob("Mk*")), [])
        self.assertTrue((maker.programs(PREFIX) / "Korvex").is_dir())
        self.assertEqual(sorted(p.name for p in self.inst.bin.unix.glob("Mk*")),
                         ["MkSite.url", "MkTooled.lnk"])

        again = self.inst.run("-d")
        self.assertEqual(again.exit_code, 1)
        self.assertEqual(text(again.stderr), text(self.created.stderr))


class RemovalWithoutList(unittest.TestCase):

    def test_missing_list_removes_only_the_folders_own_link(self):
        server = "E2E-NOLIST"
        maker.remove_menu(PREFIX, "Korvex", server)
        inst = MakerInstallation(PREFIX, "nolist", server=server, shortcuts="[URL]\nhttp://n/|NlSite.url||1\n")
        self.assertEqual(inst.run().exit_code, 0)
        menu = maker.programs(PREFIX) / "Korvex" / server
        run = inst.run("-d", "-c", "none.conf")
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(text(run.stderr).lower(), (
            "Impossible de charger le fichier none.conf (stat)\n"
            "Le fichier none.conf n'existe pas\n"
            "Conserv\xe9 : %s\\NlSite.url\n" % PREFIX.win_path(menu)).lower())
        self.assertEqual(run.boxes, [])
        self.assertEqual(files_below(menu), ["NlSite.url"])
        self.assertTrue((maker.desktop(PREFIX) / "NlSite.url").exists(), "no desktop file is touched")

        run = inst.run("-d")
        self.assertEqual((run.exit_code, run.stderr), (0, b""))
        self.assertFalse(menu.exists())
        self.assertFalse((maker.desktop(PREFIX) / "NlSite.url").exists())


class TessaronLayout(unittest.TestCase):

    def test_menu_folder_sits_in_programs_and_goes_with_removal(self):
        server = "E2E-TESS"
        maker.remove_menu(PREFIX, server)
        inst = MakerInstallation(PREFIX, "tess", server="IGNORED", shortcuts="[URL]\nhttp://t/|TsSite.url|\n")
        run = inst.run("-p", "tessaron", "-n", server)
        self.assertEqual(run.exit_code, 0, run.stderr)
        folder = maker.programs(PREFIX) / server
        self.assertEqual(files_below(folder), [server + ".lnk", "TsSite.url"])
        self.assertFalse((maker.programs(PREFIX) / "Korvex" / server).exists())

        run = inst.run("/d", "-ptessaron", "-n" + server)
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertFalse(folder.exists())
        self.assertTrue(maker.programs(PREFIX).is_dir())


class RemovalKeepsTheUsersItems(unittest.TestCase):
    """Only what the creation makes goes; every item that stays is named."""

    def kept(self, *paths):
        return "".join("Conserv\xe9 : %s\n" % PREFIX.win_path(p) for p in paths).lower()

    def test_a_users_note_and_folder_stay_and_every_link_goes(self):
        server = "E2E-KEEP"
        maker.remove_menu(PREFIX, "Korvex", server)
        inst = MakerInstallation(PREFIX, "keep", server=server, programs_in_bin=("prog.exe",),
                            shortcuts="[SHORTCUT]\nprog.exe|KpPlain.lnk|\nprog.exe|KpTool.lnk|Tools|\n"
                                      "[URL]\nhttp://k/|KpSite.url||1\n")
        self.assertEqual(inst.run().exit_code, 0)
        menu = maker.programs(PREFIX) / "Korvex" / server
        (menu / "Note.txt").write_bytes(b"the user's")
        (menu / "Scripts").mkdir()
        (menu / "Scripts" / "run.cmd").write_bytes(b"@echo the user's")
        (menu / "Tools" / "mine.txt").write_bytes(b"the user's")
        shutil.copyfile(menu / "KpPlain.lnk", menu / "Other.lnk")  # a link the list does not name

        run = inst.run("-d")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(run.boxes, [])
        self.assertEqual(files_below(menu), ["Note.txt", "Other.lnk", "Scripts", "Scripts\\run.cmd",
                                             "Tools", "Tools\\mine.txt"])
        self.assertEqual(sorted(text(run.stderr).lower().splitlines(keepends=True)), sorted(
            self.kept(menu / "Tools" / "mine.txt", menu / "Note.txt", menu / "Other.lnk",
                      menu / "Scripts").splitlines(keepends=True)))
        self.assertFalse((maker.desktop(PREFIX) / "KpSite.url").exists())
        shutil.rmtree(menu)

    def test_the_users_startup_folder_is_refused_and_keeps_its_items(self):
        # A server named Startup would make its shortcuts in the user's logon folder.
        startup = maker.programs(PREFIX) / "Startup"
        if not startup.exists():
            startup = next(p for p in maker.programs(PREFIX).iterdir() if p.name.lower() == "startup")
        mine = startup / "E2E-STARTUP-user.keep"  # no program opens it at logon
        inst = MakerInstallation(PREFIX, "startup", server="Startup",
                            shortcuts="[SHORTCUT]\ncmd.exe|E2E-Startup.lnk||0|0|/c exit\n")
        try:
            mine.write_bytes(b"the user's")
            run = inst.run("-p", "tessaron", "-q")
            self.assertEqual(run.exit_code, 1, run.stderr)
            self.assertIn("dossier du menu", text(run.stderr))
            self.assertFalse((startup / "E2E-Startup.lnk").exists())
            run = inst.run("-p", "tessaron", "-d")
            self.assertEqual(run.exit_code, 1, run.stderr)
            self.assertTrue(mine.is_file())
        finally:
            for p in (mine, startup / "E2E-Startup.lnk", startup / "Startup.lnk"):
                p.unlink(missing_ok=True)


class UsersFilesAtAShortcutsPlace(unittest.TestCase):
    """A name that is no shortcut's name, or a file there that is no
    shortcut, is neither written over nor deleted."""

    def test_the_users_files_stay_as_they_were(self):
        server = "E2E-PLACES"
        maker.remove_menu(PREFIX, "Korvex", server)
        budget, notes = maker.desktop(PREFIX) / "Budget.xlsx", maker.desktop(PREFIX) / "E2E-Notes.url"
        inst = MakerInstallation(PREFIX, "places", server=server,
                            shortcuts="[URL]\nhttp://b/|Budget.xlsx||1\nhttp://n/|E2E-Notes.url||1\n")
        refused = "Entr\xe9e ignor\xe9e (nom de raccourci sans .url) : Budget.xlsx\n"
        try:
            budget.write_bytes(b"the user's figures")
            notes.write_bytes(b"the user's notes")
            run = inst.run()
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertEqual(text(run.stderr), refused)
            menu = maker.programs(PREFIX) / "Korvex" / server
            self.assertEqual(files_below(menu), ["E2E-Notes.url", server + ".lnk"])

            run = inst.run("-d")
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertEqual(text(run.stderr).lower(),
                             (refused + "Conserv\xe9 : %s\\Desktop\\%s\n"  # Desktop is a link to HOME
                              % (PREFIX.win_path(maker.desktop(PREFIX).parent), notes.name)).lower())
            self.assertFalse(menu.exists())
            self.assertEqual((budget.read_bytes(), notes.read_bytes()),
                             (b"the user's figures", b"the user's notes"))
        finally:
            budget.unlink(missing_ok=True)
            notes.unlink(missing_ok=True)


class AllUsers(unittest.TestCase):
    """-a: every user's Start menu and desktop, as the setup runs it."""

    def test_everything_in_every_users_folders_and_taken_away(self):
        server = "E2E-ALLUSERS"
        common = maker.common_programs(PREFIX) / server
        shutil.rmtree(common, ignore_errors=True)
        maker.remove_menu(PREFIX, server)
        names = ("AuTool.lnk", "AuSite.url")
        for name in names:
            (maker.common_desktop(PREFIX) / name).unlink(missing_ok=True)
        inst = MakerInstallation(PREFIX, "allusers", server=server, programs_in_bin=("tool.exe",),
                            shortcuts="[SHORTCUT]\ntool.exe|AuTool.lnk|Tools|1\n"
                                      "[URL]\nhttp://a/|AuSite.url||1\n")
        mine = lambda: ([p.name for p in maker.desktop(PREFIX).glob("Au*")],
                        (maker.programs(PREFIX) / server).exists())

        run = inst.run("-p", "tessaron", "-a", "-q")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual((run.stdout, run.stderr, run.boxes), (b"", b"", []))
        self.assertEqual(files_below(common),
                         sorted(["Tools", "Tools\\AuTool.lnk", "AuSite.url", server + ".lnk"]))
        self.assertEqual(sorted(p.name for p in maker.common_desktop(PREFIX).glob("Au*")), sorted(names))
        self.assertEqual(mine(), ([], False))

        run = inst.run("-p", "tessaron", "-a", "-q", "-d")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual((run.stdout, run.stderr, run.boxes), (b"", b"", []))
        self.assertFalse(common.exists())
        self.assertEqual(list(maker.common_desktop(PREFIX).glob("Au*")), [])
        self.assertTrue(maker.common_programs(PREFIX).is_dir())
        self.assertEqual(mine(), ([], False))


if __name__ == "__main__":
    unittest.main()
