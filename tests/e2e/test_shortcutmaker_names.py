"""The shortcut maker under Wine with names that are no names of their own:
DOS devices as link names and server names, subfolders that end in a dot or
a space, and server names that make the menu folder one of the shell's own
folders (StartUp, Administrative Tools). Each run ends with its refusal
lines and its usual exit code; nothing is made that the removal could not
take back, and the shell's folders keep what they hold."""
import shutil
import unittest

from harness import Prefix, maker
from harness.maker import MakerInstallation, files_below, text

PREFIX = Prefix.from_environment()

IGNORED = "Entr\xe9e ignor\xe9e (%s) : %s\n"
OUTSIDE = "nom de raccourci hors de son dossier"
DEVICES = """[SHORTCUT]
tessaron.exe|AUX.lnk||0|0||8|1
tessaron.exe|nul.LNK||1|1
tessaron.exe|LPT1 .lnk|
tessaron.exe|DvPlain.lnk|
[URL]
http://x/|COM1.url||0|0||6|
"""
# What the maker takes for a shell link: the header size and the class ID.
SHELL_LINK = b"L\0\0\0\x01\x14\x02\0\0\0\0\0\xc0\0\0\0\0\0\0F" + bytes(56)
DEVICE_LINES = "".join(IGNORED % (OUTSIDE, name) for name in ("AUX.lnk", "nul.LNK", "LPT1 .lnk", "COM1.url"))


def menu_of(server, every_user=False):
    return (maker.common_programs(PREFIX) if every_user else maker.programs(PREFIX)) / "Korvex" / server


# A run that hangs is ended by the watcher and reported as timed out; every
# run here ends on its own, at once.
def check_ended(test, run, code, stderr):
    test.assertFalse(run.timed_out, "the maker hangs")
    test.assertEqual(run.exit_code, code, run.stderr)
    test.assertEqual(text(run.stderr), stderr)


class DeviceNames(unittest.TestCase):
    """AUX.lnk, COM1.url, nul.LNK and LPT1 .lnk open a device in any folder:
    each is passed over, by the creation, -d and -a -q alike."""

    def test_link_names_are_passed_over(self):
        server = "E2E-DEVICES"
        for every_user in (False, True):
            shutil.rmtree(menu_of(server, every_user), ignore_errors=True)
        inst = MakerInstallation(PREFIX, "devices", server=server, shortcuts=DEVICES,
                                 programs_in_bin=("tessaron.exe",))
        runs = [("create", [], [server + ".lnk", "DvPlain.lnk"], False),
                ("remove", ["-d"], None, False),
                ("create every user's", ["-a", "-q"], [server + ".lnk", "DvPlain.lnk"], True),
                ("remove every user's", ["-a", "-q", "-d"], None, True)]
        for name, words, left, every_user in runs:
            with self.subTest(name):
                run = inst.run(*words)
                check_ended(self, run, 0, DEVICE_LINES)
                self.assertEqual(run.boxes, [])
                menu = menu_of(server, every_user)
                if left is None:
                    self.assertFalse(menu.exists())
                else:
                    self.assertEqual(files_below(menu), sorted(left))
        self.assertEqual(sorted(p.name for p in inst.bin.unix.iterdir()),
                         sorted([maker.MAKER, maker.LIBRARY, "shortcut.conf", "tessaron.exe"]))

    def test_a_device_as_server_name_is_refused(self):
        inst = MakerInstallation(PREFIX, "devname", shortcuts="[URL]\nhttp://x/|DvSite.url||1\n")
        refused = "Nom de serveur invalide : <%s>"
        for server in ("AUX", "com1", "Nul.srv", "LPT1 "):
            for words, tail, boxes in (([], "", True), (["-d"], ", rien n'est supprim\xe9", False),
                                       (["-a", "-q"], "", False), (["-a", "-q", "-d"], ", rien n'est supprim\xe9", False)):
                with self.subTest(server=server, words=words):
                    run = inst.run("-n", server, *words)
                    check_ended(self, run, 1, refused % server + tail + "\n")
                    self.assertEqual([b.text.decode("latin-1") for b in run.boxes],
                                     [refused % server] if boxes else [])
        self.assertFalse((maker.programs(PREFIX) / "Korvex" / "AUX").exists())


class SubfolderEnds(unittest.TestCase):
    """A subfolder whose end Windows drops on the way to some paths: the
    creation refuses it, so -d has nothing to leave behind."""

    def test_trailing_space_and_dot_are_refused(self):
        server = "E2E-TRAILING"
        menu = menu_of(server)
        shutil.rmtree(menu, ignore_errors=True)
        inst = MakerInstallation(PREFIX, "trailing", server=server,
                                 shortcuts="[URL]\nhttp://x/|TrSpace.url|Tools |\nhttp://x/|TrDot.url|Tools.|\n"
                                           "http://x/|TrSite.url|Tools|\n")
        lines = IGNORED % ("sous-dossier hors du dossier du menu", "Tools ") + \
            IGNORED % ("sous-dossier hors du dossier du menu", "Tools.")
        run = inst.run()
        check_ended(self, run, 0, lines)
        self.assertEqual(files_below(menu), sorted([server + ".lnk", "Tools", "Tools\\TrSite.url"]))
        run = inst.run("-d")
        check_ended(self, run, 0, lines)
        self.assertFalse(menu.exists())


def ours(folder):
    """The files below a shell folder that this test or its list names: other
    modules of the prefix use the user's StartUp folder at the same time."""
    return [name for name in files_below(folder) if name.startswith(("E2E-SHELL", "Sh"))]


class ShellFolders(unittest.TestCase):
    """A server name that makes the menu folder a folder of the shell's:
    StartUp would run the shortcuts at every logon, and -d would take the
    folder away. Both passes refuse it and touch nothing."""

    LIST = "[SHORTCUT]\ncmd.exe|ShRun.lnk||0|0|/c exit\n[URL]\nhttp://x/|ShSite.url|\n"

    @staticmethod
    def folder(parent, name):
        """parent\\name as Wine spells it (StartUp or Startup)."""
        found = [p for p in parent.iterdir() if p.name.lower() == name.lower()] if parent.is_dir() else []
        return found[0] if found else parent / name

    def test_startup_and_administrative_tools_are_refused(self):
        cases = [  # words, the folder
            (["-n", "StartUp"], self.folder(maker.programs(PREFIX), "StartUp")),
            (["-a", "-n", "StartUp"], self.folder(maker.common_programs(PREFIX), "StartUp")),
            (["-a", "-n", "Administrative Tools"],
             self.folder(maker.common_programs(PREFIX), "Administrative Tools")),
        ]
        inst = MakerInstallation(PREFIX, "shell", shortcuts=self.LIST)
        for words, folder in cases:
            with self.subTest(words=words):
                made = not folder.exists()
                folder.mkdir(parents=True, exist_ok=True)
                # The user's: a note and shortcuts of the names the list gives.
                mine = {folder / "E2E-SHELL-user.keep": b"the user's",
                        folder / "ShRun.lnk": SHELL_LINK,
                        folder / "ShSite.url": b"[InternetShortcut]\r\nURL=http://mine/\r\n"}
                try:
                    for path, data in mine.items():
                        path.write_bytes(data)
                    before = ours(folder)
                    name = words[-1]
                    message = ("Dossier sp\xe9cial de Windows refus\xe9 comme dossier du menu : <%s\\%s>"
                               % (PREFIX.win_path(folder.parent), name)).lower()
                    for extra, tail, boxes in (([], "", 1), (["-q"], "", 0),
                                               (["-d"], ", rien n'est supprim\xe9", 0),
                                               (["-q", "-d"], ", rien n'est supprim\xe9", 0)):
                        run = inst.run("-p", "tessaron", *(words + extra))
                        self.assertFalse(run.timed_out)
                        self.assertEqual(run.exit_code, 1, run.stderr)
                        self.assertEqual(text(run.stderr).lower(), message + tail + "\n")
                        self.assertEqual(len(run.boxes), boxes)
                        self.assertEqual(ours(folder), before)
                        self.assertEqual({p: p.read_bytes() for p in mine}, mine)
                finally:
                    for path in mine:
                        path.unlink(missing_ok=True)
                    if made:
                        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
