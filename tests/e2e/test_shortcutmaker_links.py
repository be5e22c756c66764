"""The shortcut maker under Wine with a link at a listed subfolder and at the
menu folder, leading to a folder of the user's that holds a shortcut of a
listed name and a note, and with a link at a shortcut's place. Neither pass goes through it: the creation writes
nothing behind it, and -d deletes nothing behind it and names it.

Wine 8 makes no junctions or symbolic links of its own (`mklink /j` fails
to open the link it is to make, `mklink /d` makes nothing; both exit 0);
it shows a Unix symbolic link to a folder as a reparse point, which is what
a junction is to the maker, and one to a file with the file's attributes
but the file's path as its final path. The links here are such symbolic
links, made from outside."""
import os
import shutil
import unittest

from harness import Prefix, maker
from harness.maker import MakerInstallation, files_below, text

PREFIX = Prefix.from_environment()

LISTED = "Check for updates.lnk"
# What the maker takes for a shell link: the header size and the class ID.
SHELL_LINK = b"L\0\0\0\x01\x14\x02\0\0\0\0\0\xc0\0\0\0\0\0\0F" + bytes(56)
LIST = ("[SHORTCUT]\nprog.exe|%s|Tools|\nprog.exe|LkPlain.lnk|\n[URL]\nhttp://x/|LkSite.url||1\n" % LISTED)


def win_path(folder, name):
    """folder\\name as Windows names it, without following a link at name."""
    return PREFIX.win_path(folder) + "\\" + name


def kept(folder, name):
    return ("Conserv\xe9 : %s\n" % win_path(folder, name)).lower()


class LinkedFolders(unittest.TestCase):

    def setUp(self):
        self.mine = PREFIX.user_folder("E2E-LINKS-mine")  # Documents may be a link itself
        shutil.rmtree(self.mine, ignore_errors=True)
        self.mine.mkdir(parents=True)
        # Shortcuts of the names the list gives in Tools and in the menu folder.
        self.theirs = {self.mine / LISTED: SHELL_LINK, self.mine / "LkPlain.lnk": SHELL_LINK,
                       self.mine / "note.txt": b"the user's"}
        for path, data in self.theirs.items():
            path.write_bytes(data)
        (maker.desktop(PREFIX) / "LkSite.url").unlink(missing_ok=True)

    def tearDown(self):
        shutil.rmtree(self.mine, ignore_errors=True)

    def assert_untouched(self):
        self.assertEqual({p: p.read_bytes() for p in self.mine.iterdir()}, self.theirs)

    def test_a_link_at_a_listed_subfolder(self):
        server = "E2E-LINKSUB"
        menu = maker.programs(PREFIX) / "Korvex" / server
        shutil.rmtree(menu, ignore_errors=True)
        menu.mkdir(parents=True)
        os.symlink(self.mine, menu / "Tools")
        inst = MakerInstallation(PREFIX, "linksub", server=server, shortcuts=LIST, programs_in_bin=("prog.exe",))
        try:
            run = inst.run()
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertEqual(text(run.stderr),
                             "Entr\xe9e ignor\xe9e (lien \xe0 la place du sous-dossier) : Tools\n")
            self.assertEqual(sorted(p.name for p in menu.iterdir()), sorted(["LkPlain.lnk", "LkSite.url",
                                                                               "Tools", server + ".lnk"]))
            self.assert_untouched()

            run = inst.run("-d")
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertEqual(text(run.stderr).lower(), kept(menu, "Tools"))
            self.assertEqual(os.listdir(menu), ["Tools"])
            self.assertTrue((menu / "Tools").is_symlink())
            self.assert_untouched()
            self.assertFalse((maker.desktop(PREFIX) / "LkSite.url").exists(), "the desktop copy goes")
        finally:
            (menu / "Tools").unlink(missing_ok=True)
            shutil.rmtree(menu, ignore_errors=True)

    def test_a_link_at_the_menu_folder(self):
        server = "E2E-LINKMENU"
        menu = maker.programs(PREFIX) / server
        shutil.rmtree(menu, ignore_errors=True)
        os.symlink(self.mine, menu)
        inst = MakerInstallation(PREFIX, "linkmenu", server=server, shortcuts=LIST, programs_in_bin=("prog.exe",))
        try:
            run = inst.run("-p", "tessaron", "-q")
            self.assertEqual(run.exit_code, 1, run.stderr)
            self.assertEqual(text(run.stderr).lower(),
                             ("Lien refus\xe9 comme dossier du menu : <%s>\n"
                              % win_path(maker.programs(PREFIX), server)).lower())
            self.assert_untouched()
            self.assertFalse((maker.desktop(PREFIX) / "LkSite.url").exists())

            # A desktop copy from before the link came: it alone goes.
            (maker.desktop(PREFIX) / "LkSite.url").write_bytes(b"[InternetShortcut]\r\nURL=http://x/\r\n")
            for words in (["-d"], ["-q", "-d"]):
                with self.subTest(words=words):
                    run = inst.run("-p", "tessaron", *words)
                    self.assertEqual(run.exit_code, 1, run.stderr)
                    self.assertEqual(text(run.stderr).lower(), kept(maker.programs(PREFIX), server))
                    self.assertEqual(run.boxes, [])
                    self.assertTrue(menu.is_symlink())
                    self.assert_untouched()
                    self.assertFalse((maker.desktop(PREFIX) / "LkSite.url").exists())
        finally:
            menu.unlink(missing_ok=True)


    def test_a_link_at_a_shortcuts_place(self):
        server = "E2E-LINKFILE"
        menu = maker.programs(PREFIX) / "Korvex" / server
        shutil.rmtree(menu, ignore_errors=True)
        menu.mkdir(parents=True)
        os.symlink(self.mine / "LkPlain.lnk", menu / "LkPlain.lnk")
        inst = MakerInstallation(PREFIX, "linkfile", server=server, shortcuts=LIST, programs_in_bin=("prog.exe",))
        try:
            run = inst.run()
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertTrue((menu / "LkPlain.lnk").is_symlink())
            self.assert_untouched()

            run = inst.run("-d")
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertEqual(text(run.stderr).lower(), kept(menu, "LkPlain.lnk"))
            self.assertEqual(os.listdir(menu), ["LkPlain.lnk"])
            self.assert_untouched()
        finally:
            (menu / "LkPlain.lnk").unlink(missing_ok=True)
            shutil.rmtree(menu, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
