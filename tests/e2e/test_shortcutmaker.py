"""The shortcut maker under Wine: the shortcuts a list makes, what they hold,
and what the removal takes back. Server and link names are unique to this
file, since every test of the run shares the prefix's Start menu and desktop."""
import shutil
import unittest

import makerlib
from makerlib import Installation, files_below, read_link, read_url, text

SERVER = "E2E-MAKE"
LIST = """# the shortcut list of a test installation
ignored|MkBeforeHeader||1|1
[SHORTCUT]
prog.exe|MkPlain|
tool.exe|MkTooled|Tools|1|1|-x "a b"|5|1
cmd.exe|MkShell||1|1|/k dir|0|
missing.exe|MkGhost|Ghosts|1|1
prog.exe|MkDropped
prog.exe|..\\MkEscape|
prog.exe|MkDeep|..\\..\\MkOut|
[URL]
http://example.com/a|MkSite||1|1||3|
http://example.com/b|MkDocs|Web|0|0
# a shortcut that cannot be written (Tools is a folder) goes unnoticed
http://example.com/c|Tools|
"""


class CreationAndRemoval(unittest.TestCase):
    """One installation: created once, then removed twice."""

    @classmethod
    def setUpClass(cls):
        makerlib.remove_menu("Korvex", SERVER)
        cls.inst = Installation("make", server=SERVER, shortcuts=LIST,
                                programs_in_bin=("prog.exe", "tool.exe"))
        cls.bin = cls.inst.win_bin + "\\"
        cls.menu = makerlib.programs() / "Korvex" / SERVER
        cls.desk = makerlib.desktop()
        for name in ("MkTooled", "MkSite", "MkShell", "MkGhost"):
            (cls.desk / name).unlink(missing_ok=True)
        cls.created = cls.inst.run()

    def test_1_creation_ends_with_0_and_reports_skipped_names(self):
        run = self.created
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(run.boxes, [])
        self.assertEqual(run.stdout, b"")
        self.assertEqual(text(run.stderr).splitlines(), [
            "Entr\xe9e ignor\xe9e (nom de raccourci hors de son dossier) : ..\\MkEscape",
            "Entr\xe9e ignor\xe9e (sous-dossier hors du dossier du menu) : ..\\..\\MkOut"])

    def test_2_exactly_the_expected_files(self):
        self.assertEqual(files_below(self.menu), sorted([
            "MkPlain", "Tools", "Tools\\MkTooled", "MkShell", "Ghosts", "MkSite", "Web",
            "Web\\MkDocs", SERVER + ".lnk"]))
        self.assertEqual(sorted(p.name for p in self.desk.glob("Mk*")), ["MkSite", "MkTooled"])
        self.assertEqual(sorted(p.name for p in self.inst.bin.glob("Mk*")), ["MkSite", "MkTooled"])
        for outside in (makerlib.programs() / "Korvex" / "MkEscape", makerlib.programs() / "MkOut"):
            self.assertFalse(outside.exists(), outside)

    def test_3_program_shortcuts_hold_their_settings(self):
        icon = self.bin + "KorvexShortcutMaker.exe"
        cases = [  # file, target, arguments, icon, icon index, show command
            (self.menu / "MkPlain", self.bin + "prog.exe", "", None, 0, 7),
            (self.menu / "Tools" / "MkTooled", self.bin + "tool.exe", '-x "a b"', icon, 5, 1),
            (self.desk / "MkTooled", self.bin + "tool.exe", '-x "a b"', icon, 5, 1),
            (self.inst.bin / "MkTooled", self.bin + "tool.exe", '-x "a b"', icon, 5, 1),
            (self.menu / "MkShell", "C:\\windows\\system32\\cmd.exe", "/k dir", icon, 0, 7),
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
        home = self.inst.win + "\\"
        self.assertTrue(link.local_path.lower().endswith("\\explorer.exe"), link.local_path)
        self.assertEqual(link.get("arguments"), home)
        self.assertEqual(link.get("working_dir"), home)
        self.assertEqual(link.get("icon"), "Shell32.DLL")
        self.assertEqual((link.icon_index, link.show_command), (3, 1))

    def test_5_url_shortcuts_hold_url_and_icon(self):
        icon = self.bin + "KorvexShortcutMaker.exe"
        site = {"URL": "http://example.com/a", "IconFile": icon, "IconIndex": "3"}
        for path in (self.menu / "MkSite", self.desk / "MkSite", self.inst.bin / "MkSite"):
            with self.subTest(path=str(path)):
                self.assertEqual(read_url(path), site)
        self.assertEqual(read_url(self.menu / "Web" / "MkDocs"), {"URL": "http://example.com/b"})

    def test_6_removal_takes_back_menu_folder_and_marked_desktop_copies(self):
        (self.desk / "MkShell").write_bytes(b"any file of a marked name goes")
        (self.desk / "MkGhost").write_bytes(b"")
        run = self.inst.run("-d")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual((run.boxes, run.stderr), ([], b""))
        self.assertFalse(self.menu.exists())
        self.assertEqual(list(self.desk.glob("Mk*")), [])
        self.assertTrue((makerlib.programs() / "Korvex").is_dir())
        self.assertEqual(sorted(p.name for p in self.inst.bin.glob("Mk*")), ["MkSite", "MkTooled"])

        again = self.inst.run("-d")
        self.assertEqual(again.exit_code, 1)
        self.assertEqual(again.stderr, b"")


class RemovalWithoutList(unittest.TestCase):

    def test_missing_list_still_removes_the_folder(self):
        server = "E2E-NOLIST"
        makerlib.remove_menu("Korvex", server)
        inst = Installation("nolist", server=server, shortcuts="[URL]\nhttp://n/|NlSite||1\n")
        self.assertEqual(inst.run().exit_code, 0)
        run = inst.run("-d", "-c", "none.conf")
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(text(run.stderr), "Impossible de charger le fichier none.conf (stat)\n"
                                           "Le fichier none.conf n'existe pas\n")
        self.assertEqual(run.boxes, [])
        self.assertFalse((makerlib.programs() / "Korvex" / server).exists())
        self.assertTrue((makerlib.desktop() / "NlSite").exists(), "no desktop file is touched")
        (makerlib.desktop() / "NlSite").unlink()


class TessaronLayout(unittest.TestCase):

    def test_menu_folder_sits_in_programs_and_goes_with_removal(self):
        server = "E2E-TESS"
        makerlib.remove_menu(server)
        inst = Installation("tess", server="IGNORED", shortcuts="[URL]\nhttp://t/|TsSite|\n")
        run = inst.run("-p", "tessaron", "-n", server)
        self.assertEqual(run.exit_code, 0, run.stderr)
        folder = makerlib.programs() / server
        self.assertEqual(files_below(folder), [server + ".lnk", "TsSite"])
        self.assertFalse((makerlib.programs() / "Korvex" / server).exists())

        run = inst.run("/d", "-ptessaron", "-n" + server)
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertFalse(folder.exists())
        self.assertTrue(makerlib.programs().is_dir())


class AllUsers(unittest.TestCase):
    """-a: every user's Start menu and desktop, as the setup runs it."""

    def test_everything_in_every_users_folders_and_taken_away(self):
        server = "E2E-ALLUSERS"
        common = makerlib.common_programs() / server
        shutil.rmtree(common, ignore_errors=True)
        makerlib.remove_menu(server)
        names = ("AuTool.lnk", "AuSite.url")
        for name in names:
            (makerlib.common_desktop() / name).unlink(missing_ok=True)
        inst = Installation("allusers", server=server, programs_in_bin=("tool.exe",),
                            shortcuts="[SHORTCUT]\ntool.exe|AuTool.lnk|Tools|1\n"
                                      "[URL]\nhttp://a/|AuSite.url||1\n")
        mine = lambda: ([p.name for p in makerlib.desktop().glob("Au*")],
                        (makerlib.programs() / server).exists())

        run = inst.run("-p", "tessaron", "-a", "-q")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual((run.stdout, run.stderr, run.boxes), (b"", b"", []))
        self.assertEqual(files_below(common),
                         sorted(["Tools", "Tools\\AuTool.lnk", "AuSite.url", server + ".lnk"]))
        self.assertEqual(sorted(p.name for p in makerlib.common_desktop().glob("Au*")), sorted(names))
        self.assertEqual(mine(), ([], False))

        run = inst.run("-p", "tessaron", "-a", "-q", "-d")
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual((run.stdout, run.stderr, run.boxes), (b"", b"", []))
        self.assertFalse(common.exists())
        self.assertEqual(list(makerlib.common_desktop().glob("Au*")), [])
        self.assertTrue(makerlib.common_programs().is_dir())
        self.assertEqual(mine(), ([], False))


if __name__ == "__main__":
    unittest.main()
