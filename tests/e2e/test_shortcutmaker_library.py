"""CREATESHORTCUT.DLL on its own under Wine: each function writes exactly the
path it is given and tells success from failure."""
import unittest

from harness import Prefix
from harness.maker import LIBRARY, read_link, read_url

PREFIX = Prefix.from_environment()


class Library(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.win, cls.path = PREFIX.scratch("mk-library")
        PREFIX.copy_program(LIBRARY, cls.path)
        PREFIX.copy_program("dllprobe.exe", cls.path, source=PREFIX.testbin)
        (cls.path / "prog.exe").write_bytes(b"MZ")

    def probe(self, *words):
        return PREFIX.wine_run([self.win + "\\dllprobe.exe"] + list(words))

    def test_results_and_paths(self):
        target = self.win + "\\prog.exe"
        cases = [  # function, file name, target or URL, result, file written
            ("link", "plain name", target, 0, True),
            ("link", "name.txt", target, 0, True),
            ("url", "site", "http://example.com/", 0, True),
            ("link", "missing\\name", target, 1, False),
            ("url", "missing\\site", "http://example.com/", 1, False),
        ]
        for function, name, what, result, written in cases:
            with self.subTest(function=function, name=name):
                self.assertEqual(self.probe(function, self.win + "\\" + name, what), result)
                self.assertEqual((self.path / name).is_file(), written)
                for extension in (".lnk", ".url"):  # none is added
                    self.assertFalse((self.path / (name + extension)).exists())

    def test_overwrites_and_keeps_no_old_settings(self):
        path = self.win + "\\again"
        self.assertEqual(self.probe("url", path, "http://old/"), 0)
        self.assertEqual(self.probe("link", path, self.win + "\\prog.exe"), 0)
        link = read_link(self.path / "again")
        self.assertEqual((link.get("arguments"), link.get("icon"), link.icon_index,
                          link.show_command), ("-a", self.win + "\\prog.exe", 2, 7))
        self.assertEqual(self.probe("url", path, "http://new/"), 0)
        self.assertEqual(read_url(self.path / "again"), {"URL": "http://new/"})


if __name__ == "__main__":
    unittest.main()
