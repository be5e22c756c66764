"""The shortcut maker under Wine with a hostile list: 10,000 entries, lines
of 5,000 characters, fields over 255 characters and names that try to leave
their folders. Nothing is written or deleted outside the menu folder, the
desktop and bin. Every name the list writes carries MARK, so that the whole
drive can be searched for them while other tests run beside this one."""
import os
import unittest
from pathlib import Path

from harness import Prefix, maker
from harness.maker import MakerInstallation

PREFIX = Prefix.from_environment()

SERVER = "E2E-FAULTS"
MARK = "E2E-FAULT"


def hostile_list():
    lines = ["[SHORTCUT]"]
    lines += ["missing%d.exe|%s-miss%d.lnk||1|1" % (i, MARK, i) for i in range(9900)]
    lines.append("[URL]")
    lines += ["http://localhost/%d|%s-url%d.url||0|0||6" % (i, MARK, i) for i in range(90)]
    lines += [
        "http://x/|..\\%s-up.url|" % MARK,
        "http://x/|%s-sub.url|..\\..\\%s-dir|1|1" % (MARK, MARK),
        "http://x/|%s-rooted.url|C:\\%s-root|1|1" % (MARK, MARK),
        "http://x/|C:\\%s-drive.url||1|1" % MARK,
        "http://x/|/%s-slash.url||1|1" % MARK,
        "http://x/|%s-long%s.url||1|1" % (MARK, "y" * 300),
        "http://x/|%s-dots|...|1|1" % MARK,
        # 5,000 characters: the pieces after the first are read as lines of their own.
        "http://x/|%s-piece.url||0|0||%s|..\\%s-piece2.url|1|1" % (MARK, "z" * 5000, MARK),
        "http://x/|%s-desk.url||1|1||3" % MARK,
    ]
    return "\n".join(lines) + "\n"


def marked():
    """Every file or folder of the prefix's drive C: whose name carries MARK.
    Tests running beside this one create and remove folders meanwhile: a
    folder that is gone before it is read is passed over."""
    found = set()
    for folder, dirs, files in os.walk(PREFIX.drive_c):
        found.update(Path(folder) / name for name in dirs + files if MARK in name)
    return found


class HostileList(unittest.TestCase):
    def test_nothing_outside_its_folders(self):
        maker.remove_menu(PREFIX, "Korvex", SERVER)
        inst = MakerInstallation(PREFIX, "faults", server=SERVER, shortcuts=hostile_list())
        menu = maker.programs(PREFIX) / "Korvex" / SERVER
        allowed = (menu, maker.desktop(PREFIX), inst.bin.unix)
        before = marked()
        try:
            run = inst.run()
            self.assertEqual(run.exit_code, 0, run.stderr[-2000:])
            made = marked() - before
            outside = [p for p in made if not any(p == a or a in p.parents for a in allowed)]
            self.assertEqual(outside, [])
            self.assertEqual(len([p for p in made if p.parent == menu and "-url" in p.name]), 90)
            self.assertTrue((maker.desktop(PREFIX) / (MARK + "-desk.url")).exists())
            self.assertTrue((inst.bin.unix / (MARK + "-desk.url")).exists())
            self.assertFalse(any("-miss" in p.name for p in made))  # their targets are missing
            skipped = maker.text(run.stderr)
            for name in ("..\\%s-up.url" % MARK, "C:\\%s-drive.url" % MARK, "/%s-slash.url" % MARK):
                self.assertIn(name, skipped)

            run = inst.run("-d")
            self.assertEqual(run.exit_code, 0, run.stderr[-2000:])
            self.assertFalse(menu.exists())
            self.assertFalse((maker.desktop(PREFIX) / (MARK + "-desk.url")).exists())
            left = marked() - before
            self.assertEqual({p for p in left if inst.bin.unix not in p.parents}, set())
            self.assertTrue((inst.bin.unix / (MARK + "-desk.url")).exists())  # bin copies stay
        finally:
            for p in marked() - before:
                if p.is_file():
                    p.unlink()


if __name__ == "__main__":
    unittest.main()
