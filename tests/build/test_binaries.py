"""The Windows programs as files: PE32 for i386, the right subsystem, only
Windows' own DLLs imported, their manifests and version blocks, and the same
bytes from two clean builds."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import programs  # noqa: E402

BIN = Path(os.environ.get("KX_BIN_DIR", ROOT / "build" / "bin"))
PROGRAMS = programs.built()

# The subsystem of each file that a program builds (the console is the shortcut maker's).
SUBSYSTEMS = {name: "Windows CUI" if name == "KorvexShortcutMaker.exe" else "Windows GUI"
              for name in programs.files()}
WINDOWS_DLLS = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "SHELL32.dll", "ole32.dll", "OLEAUT32.dll",
                "WININET.DLL", "ADVAPI32.dll", "msvcrt.dll", "COMCTL32.dll", "msi.dll"}


def resources(name):
    """The program's resources, decompiled to resource-script text."""
    return subprocess.run(["i686-w64-mingw32-windres", "-i", str(BIN / name), "-O", "rc"], check=True,
                          capture_output=True, text=True, encoding="latin-1").stdout


def icon_group(rc, group_id):
    """[(size, bits)] of one icon group."""
    block = rc.split("\n%d 14 /* RT_GROUP_ICON */" % group_id, 1)[1].split("END", 1)[0]
    return [(int(w, 8), int(bits)) for w, bits in re.findall(r'"\\(\d+)\\\d+\\\d+\\\d+", 1, (\d+),', block)]


def manifest(rc):
    """The application manifest (type 24, id 1), parsed."""
    block = rc.split("\n1 24 /* RT_MANIFEST */", 1)[1].split("\nEND", 1)[0]
    text = "".join(re.findall(r'"((?:[^"]|"")*)"', block))
    text = text.replace('""', '"').replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")
    return ElementTree.fromstring(text)


def file_version(rc):
    """The version block's FILEVERSION, dotted."""
    return ".".join(re.search(r"FILEVERSION (\d+), (\d+), (\d+), (\d+)", rc).groups())


def built():
    return [(name, SUBSYSTEMS[name]) for name in programs.files(PROGRAMS)]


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
                # Terminal-server aware: the programs, not the library (Windows reads the program's flag).
                flags = int(re.search(r"DllCharacteristics\s+([0-9a-fA-F]+)", dump).group(1), 16)
                self.assertEqual(bool(flags & 0x8000), name.endswith(".exe"))

    def test_two_clean_builds_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["make", "--no-print-directory", "windows", "BUILD=" + tmp,
                            "PROGRAMS=" + " ".join(PROGRAMS)], cwd=ROOT, check=True,
                           stdout=subprocess.DEVNULL)
            for name, _ in built():
                with self.subTest(name):
                    self.assertEqual((Path(tmp) / "bin" / name).read_bytes(), (BIN / name).read_bytes())


ASM = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
# Vista, 7, 8, 8.1, 10 and 11
SUPPORTED_OS = {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
# file, its name in the manifest, its DPI settings ({element: text}, empty: none)
MANIFESTS = [
    ("launcher.exe", "Korvex.Launcher", {}),
    ("KorvexShortcutMaker.exe", "Korvex.KorvexShortcutMaker", {}),
    ("TessaronAgent.exe", "Tessaron.TessaronAgent", {
        "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware": "true/pm",
        "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness": "PerMonitorV2, system"}),
]


class Manifests(unittest.TestCase):
    def test_each_program_runs_as_invoker_on_todays_windows_with_themed_controls(self):
        files = [name for name, _ in built()]
        for name, identity, dpi in MANIFESTS:
            if name not in files:
                continue
            with self.subTest(name):
                rc = resources(name)
                self.assertIn("LANGUAGE 0, 0\n\n1 24 /* RT_MANIFEST */", rc)
                self.assertEqual(rc.count("/* RT_MANIFEST */"), 1)
                root = manifest(rc)
                self.assertEqual(root.tag, ASM + "assembly")
                self.assertEqual(root.find(ASM + "assemblyIdentity").attrib,
                                 {"type": "win32", "name": identity, "version": file_version(rc),
                                  "processorArchitecture": "x86"})
                level = root.find("%strustInfo/%ssecurity/%srequestedPrivileges/%srequestedExecutionLevel"
                                  % ((ASM3,) * 4))
                self.assertEqual(level.attrib, {"level": "asInvoker", "uiAccess": "false"})
                self.assertEqual({e.get("Id") for e in root.iter(COMPAT + "supportedOS")}, SUPPORTED_OS)
                [controls] = root.findall("%sdependency/%sdependentAssembly/%sassemblyIdentity" % ((ASM,) * 3))
                self.assertEqual(controls.attrib, {
                    "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                    "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})
                settings = root.find("%sapplication/%swindowsSettings" % (ASM3, ASM3))
                self.assertEqual({e.tag: e.text for e in settings} if settings is not None else {}, dpi)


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


@unittest.skipUnless("shortcutmaker" in PROGRAMS, "shortcut maker not built")
class ShortcutLibraryResources(unittest.TestCase):
    def test_french_version_block_of_a_library(self):
        rc = resources("CREATESHORTCUT.DLL")
        version = rc.split("VERSIONINFO", 1)[1]
        self.assertIn("LANGUAGE 12, 1\n\n1 VERSIONINFO", rc)
        for line in ("FILEVERSION 1, 0, 0, 1", "PRODUCTVERSION 3, 5, 0, 1", "FILETYPE 0x2", 'BLOCK "040C04E4"',
                     'VALUE "CompanyName", "Korvex"', 'VALUE "FileDescription", "Korvex shortcut library"',
                     'VALUE "FileVersion", "1, 0, 0, 1"', 'VALUE "InternalName", "CREATESHORTCUT"',
                     'VALUE "OriginalFilename", "CREATESHORTCUT.DLL"', 'VALUE "ProductName", "Korvex"',
                     'VALUE "ProductVersion", "3, 5, 0, 1"', 'VALUE "Translation", 0x40c, 1252'):
            self.assertIn(line, version)
        self.assertNotIn("RT_MANIFEST", rc)


@unittest.skipUnless("msica" in PROGRAMS, "MSI library not built")
class MsiLibrary(unittest.TestCase):
    def test_undecorated_export_and_french_version_block(self):
        # Windows Installer calls the action by the name in the CustomAction table.
        dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(BIN / "TessaronMsi.dll")], check=True,
                              capture_output=True, text=True).stdout
        table = dump.split("[Ordinal/Name Pointer] Table", 1)[1].split("\n\n", 1)[0]
        self.assertEqual(re.findall(r"\]\s+(\S+)", table), ["CloseAgents"])
        version = resources("TessaronMsi.dll").split("VERSIONINFO", 1)[1]
        for line in ("FILETYPE 0x2", 'VALUE "CompanyName", "Tessaron"', 'VALUE "InternalName", "TessaronMsi"',
                     'VALUE "OriginalFilename", "TessaronMsi.dll"', 'VALUE "Translation", 0x40c, 1252'):
            self.assertIn(line, version)


@unittest.skipUnless("shortcutmaker" in PROGRAMS, "shortcut maker not built")
class MakerResources(unittest.TestCase):
    def test_thirteen_icon_groups_from_256_pixels_down(self):
        rc = resources("KorvexShortcutMaker.exe")
        large = [(0, 32), (48, 32)]  # 256 pixels is 0 in a group's entry
        five = [(32, 1), (32, 4), (32, 8), (32, 24), (32, 32), (16, 4)]  # 8-bit images packed to 4 bits
        for group in (101, 107, 109, 111, 114, 120, 122, 131, 137, 138, 139, 141, 142):
            with self.subTest(group=group):
                self.assertEqual(icon_group(rc, group), large + (five if group in (107, 120, 122) else
                                                                 [(32, 4), (16, 4)]))


@unittest.skipUnless("agent" in PROGRAMS, "agent not built")
class AgentResources(unittest.TestCase):
    def test_icons_and_french_version_block(self):
        rc = resources("TessaronAgent.exe")
        # The service running, paused, stopped, pending, not answering: 32 bits at the
        # notification area's sizes from 100 to 300 %, 8 bits for 256 colours
        for group in (1, 2, 3, 4, 5):
            with self.subTest(group=group):
                self.assertEqual(sorted(icon_group(rc, group)),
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
