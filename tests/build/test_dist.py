"""make dist: the zip holds exactly the installation tree, and its programs
are the bytes of build/bin."""
import os
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import dist  # noqa: E402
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


if __name__ == "__main__":
    unittest.main()
