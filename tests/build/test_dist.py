"""make dist: the zip holds exactly the installation tree, and its programs
are the bytes of build/bin."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import dist  # noqa: E402
import makesetup  # noqa: E402
import programs  # noqa: E402

NEEDED = [dist.LAUNCHER] + dist.PROGRAMS


@unittest.skipUnless(all((dist.BIN / name).exists() for name in NEEDED), "not every program is built")
class Distribution(unittest.TestCase):
    def test_zip_is_the_tree_and_programs_are_the_built_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp)
            tree = dist.build(out)
            on_disk = {str(p.relative_to(out)) + ("/" if p.is_dir() else "") for p in tree.rglob("*")}
            with zipfile.ZipFile(out / "Tessaron.zip") as z:
                self.assertEqual(set(z.namelist()), on_disk)
                for name in z.namelist():
                    if not name.endswith("/"):
                        self.assertEqual(z.read(name), (out / name).read_bytes(), name)
            bin_dir = tree / "bin"
            for name in ("tessaron.exe", "info.exe", "vellup.exe"):
                self.assertEqual((bin_dir / name).read_bytes(), (dist.BIN / dist.LAUNCHER).read_bytes())
            for name in dist.PROGRAMS:
                self.assertEqual((bin_dir / name).read_bytes(), (dist.BIN / name).read_bytes())
            # The MSI's own library runs from the MSI: no installation holds it.
            self.assertEqual([p.name for p in tree.rglob("*") if p.name in programs.PACKED_ONLY], [])
            self.assertTrue((bin_dir / "shortcut.conf").exists())
            self.assertTrue((tree / "repository" / "conf" / "wrapper.conf").exists())


# Version texts that only a quote, a backslash or a character past ASCII
# make hard to read back, as windres -O rc escapes them.
ESCAPED_TEXTS = {
    "Quoted": 'the "agent"',
    "Folder": "C:\\Program Files\\Tessaron",
    "Accented": "Agent de démarrage",
    "Wide": "Tessaron \u263a",
    "Tab": "two\tfields",
}


def rc_character(character):
    """A character as a wide string of a resource script writes it."""
    if ord(character) > 0x7F:
        return "\\x%04x" % ord(character)
    return {'"': '""', "\\": "\\\\", "\t": "\\t"}.get(character, character)


class SetupDefines(unittest.TestCase):
    """What tools/makesetup.py hands makensis from the agent's headers and
    reads back from version blocks."""

    def test_version_block_reads_back_escaped_texts_and_the_fixed_numbers(self):
        values = "".join('      VALUE "%s", L"%s\\0"\n' % (key, "".join(map(rc_character, text)))
                         for key, text in ESCAPED_TEXTS.items())
        script = ("1 VERSIONINFO\n FILEVERSION 3, 1, 4, 15\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n"
                  '    BLOCK "040C04B0"\n    BEGIN\n%s    END\n  END\n  BLOCK "VarFileInfo"\n  BEGIN\n'
                  '    VALUE "Translation", 0x40c, 1200\n  END\nEND\n' % values)
        with tempfile.TemporaryDirectory() as tmp:
            rc, res = Path(tmp) / "version.rc", Path(tmp) / "version.res"
            rc.write_text(script, encoding="ascii")
            subprocess.run(["i686-w64-mingw32-windres", str(rc), "-O", "res", "-o", str(res)], check=True)
            self.assertEqual(makesetup.version_block(res), ("3.1.4.15", ESCAPED_TEXTS))

    def test_agent_names_are_the_strings_the_compiler_sees(self):
        # A C escape left in would name another event than the agent's.
        defines = makesetup.agent_defines()
        self.assertEqual((defines["AGENT_FORM_CLASS"], defines["AGENT_CLOSE_EVENT"]),
                         ("TessaronAgentForm", "Global\\TessaronAgentClose"))

    @unittest.skipUnless((dist.BIN / "TessaronAgent.exe").exists(), "the agent is not built")
    def test_setup_is_refused_a_tree_whose_agent_the_headers_did_not_make(self):
        defines = makesetup.agent_defines()
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            (tree / "bin").mkdir()
            shutil.copy(dist.BIN / "TessaronAgent.exe", tree / "bin")
            info = makesetup.version_info(tree)
            self.assertEqual(info, {define: defines[define] for define in info})
            self.assertRegex(info["VERSION_NUMBERS"], r"^\d+\.\d+\.\d+\.\d+$")
            shutil.copy(dist.BIN / dist.LAUNCHER, tree / "bin" / "TessaronAgent.exe")
            with self.assertRaisesRegex(ValueError, "build it again"):
                makesetup.build(tree, tree)

if __name__ == "__main__":
    unittest.main()
