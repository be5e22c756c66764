"""The Windows programs as files: PE32 for i386, the right subsystem, only
Windows' own DLLs imported, and the same bytes from two clean builds."""
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
BIN = Path(os.environ.get("KX_BIN_DIR", ROOT / "build" / "bin"))
PROGRAMS = os.environ.get("KX_PROGRAMS", "launcher,shortcutmaker,agent").split(",")

# file, subsystem, program it belongs to
FILES = [
    ("launcher.exe", "Windows GUI", "launcher"),
    ("KorvexShortcutMaker.exe", "Windows CUI", "shortcutmaker"),
    ("CREATESHORTCUT.DLL", "Windows GUI", "shortcutmaker"),
    ("TessaronAgent.exe", "Windows GUI", "agent"),
]
WINDOWS_DLLS = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "SHELL32.dll", "ole32.dll", "OLEAUT32.dll",
                "WININET.DLL", "ADVAPI32.dll", "msvcrt.dll", "COMCTL32.dll"}


def resources(name):
    """The program's resources, decompiled to resource-script text."""
    return subprocess.run(["i686-w64-mingw32-windres", "-i", str(BIN / name), "-O", "rc"], check=True,
                          capture_output=True, text=True, encoding="latin-1").stdout


def icon_group(rc, group_id):
    """[(size, bits)] of one icon group."""
    block = rc.split("\n%d 14 /* RT_GROUP_ICON */" % group_id, 1)[1].split("END", 1)[0]
    return [(int(w, 8), int(bits)) for w, bits in re.findall(r'"\\(\d+)\\\d+\\\d+\\\d+", 1, (\d+),', block)]


def built():
    return [(name, sub) for name, sub, program in FILES
            if program in PROGRAMS and (ROOT / program / "CMakeLists.txt").exists()]


class PortableExecutables(unittest.TestCase):
    def test_headers_and_imports(self):
        for name, subsystem in built():
            with self.subTest(name):
                dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(BIN / name)], check=True,
                                      capture_output=True, text=True).stdout
                self.assertIn("file format pei-i386", dump)
                self.assertRegex(dump, r"Magic\s+010b\s+\(PE32\)")
                self.assertRegex(dump, r"Subsystem\s+\w+\s+\(%s\)" % subsystem)
                self.assertRegex(dump, r"Time/Date\s+Thu Jan  1 00:00:00 1970")
                imports = set(re.findall(r"DLL Name: (\S+)", dump))
                self.assertTrue(imports <= WINDOWS_DLLS, imports - WINDOWS_DLLS)

    def test_two_clean_builds_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["make", "--no-print-directory", "windows", "BUILD=" + tmp,
                            "PROGRAMS=" + " ".join(PROGRAMS)], cwd=ROOT, check=True,
                           stdout=subprocess.DEVNULL)
            for name, _ in built():
                with self.subTest(name):
                    self.assertEqual((Path(tmp) / "bin" / name).read_bytes(), (BIN / name).read_bytes())


@unittest.skipUnless("launcher" in PROGRAMS, "launcher not built")
class LauncherResources(unittest.TestCase):
    def test_icon_and_french_version_block(self):
        rc = resources("launcher.exe")
        self.assertEqual(sorted(icon_group(rc, 101)),
                         sorted((size, bits) for size in (48, 32, 24, 16) for bits in (4, 8)))
        self.assertNotIn("LANGUAGE 9", rc)
        self.assertIn("LANGUAGE 12, 1", rc)
        for line in ('FILEVERSION 1, 3, 0, 1', 'PRODUCTVERSION 3, 5, 0, 0', 'BLOCK "040C04E4"',
                     'VALUE "FileDescription", "Launcher"', 'VALUE "InternalName", "Launcher"',
                     'VALUE "OriginalFilename", "Launcher.exe"', 'VALUE "FileVersion", "1, 3, 0, 1"',
                     'VALUE "ProductVersion", "3, 5, 0, 0"'):
            self.assertIn(line, rc)


@unittest.skipUnless("shortcutmaker" in PROGRAMS and (ROOT / "shortcutmaker").is_dir(), "shortcut maker not built")
class MakerResources(unittest.TestCase):
    def test_thirteen_icon_groups_from_256_pixels_down(self):
        rc = resources("KorvexShortcutMaker.exe")
        large = [(0, 32), (48, 32)]  # 256 pixels is 0 in a group's entry
        five = [(32, 1), (32, 4), (32, 8), (32, 24), (32, 32), (16, 4)]  # 8-bit images packed to 4 bits
        for group in (101, 107, 109, 111, 114, 120, 122, 131, 137, 138, 139, 141, 142):
            with self.subTest(group=group):
                self.assertEqual(icon_group(rc, group), large + (five if group in (107, 120, 122) else
                                                                 [(32, 4), (16, 4)]))


@unittest.skipUnless("agent" in PROGRAMS and (ROOT / "agent").is_dir(), "agent not built")
class AgentResources(unittest.TestCase):
    def test_icon_and_french_version_block(self):
        rc = resources("TessaronAgent.exe")
        # 32 bits at the notification area's sizes from 100 to 300 %, 8 bits for 256 colours
        self.assertEqual(sorted(icon_group(rc, 1)),
                         sorted([(size, 32) for size in (16, 20, 24, 32, 40, 48)] + [(16, 8), (32, 8)]))
        version = rc.split("VERSIONINFO", 1)[1]
        for line in ("FILEVERSION 2, 0, 0, 10", "PRODUCTVERSION 2, 0, 0, 10", 'BLOCK "040C04B0"',
                     'VALUE "FileVersion", "2.00.0010"', 'VALUE "ProductVersion", "2.00.0010"',
                     'VALUE "InternalName", "TessaronAgent"', 'VALUE "OriginalFilename", "TessaronAgent.exe"',
                     'VALUE "ProductName", "Tessaron 2.0"', 'VALUE "FileDescription", "Tessaron 2.0 - Agent"',
                     'VALUE "Translation", 0x40c, 1200'):
            self.assertIn(line, version)


if __name__ == "__main__":
    unittest.main()
