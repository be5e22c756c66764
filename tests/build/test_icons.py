"""The programs' .ico files in the tree are what `make icons` packs from
their art, byte for byte: a drawing or a pixel master changed without packing
again, or an icon edited by hand, shows here."""
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent


def icons(top):
    """{path below top: bytes} of every <program>/icons/*.ico."""
    return {p.relative_to(top): p.read_bytes() for p in Path(top).glob("*/icons/*.ico")}


class Icons(unittest.TestCase):
    def test_each_icon_is_its_art_packed_again(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["sh", str(ROOT / "tools" / "icons.sh"), tmp], check=True, stdin=subprocess.DEVNULL)
            packed = icons(tmp)
        committed = icons(ROOT)
        self.assertEqual(sorted(packed), sorted(committed))
        for name in sorted(packed):
            with self.subTest(str(name)):
                self.assertEqual(packed[name], committed[name])


if __name__ == "__main__":
    unittest.main()
