"""The programs' .ico files in the tree are what `make icons` packs from
their art, byte for byte: a drawing or a pixel master changed without packing
again, or an icon edited by hand, shows here. The agent's icons for the
service's states have the images its own icon has."""
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
AGENT_STATES = ("paused", "stopped", "pending", "noanswer")


def icons(top):
    """{path below top: bytes} of every <program>/icons/*.ico."""
    return {p.relative_to(top): p.read_bytes() for p in Path(top).glob("*/icons/*.ico")}


def images(data):
    """[(size, bits, "png" or "bmp")] of an .ico file's images, from its directory and each image's start."""
    count = struct.unpack_from("<3H", data)[2]
    found = []
    for n in range(count):
        width, _, _, _, _, bits, _, offset = struct.unpack_from("<4B2H2I", data, 6 + 16 * n)
        kind = "png" if data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n" else "bmp"
        found.append((width or 256, bits, kind))
    return found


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

    def test_agent_state_icons_have_the_agent_icons_images(self):
        # Its sizes and depths; the 32-bit ones as PNG files, which keep the
        # four icons within the agent's room (as bitmaps they take 100 KB).
        sizes = [(size, bits) for size, bits, _ in images((ROOT / "agent" / "icons" / "agent.ico").read_bytes())]
        self.assertEqual(sorted(sizes), sorted([(size, 32) for size in (16, 20, 24, 32, 40, 48)] + [(16, 8), (32, 8)]))
        expected = [(size, bits, "png" if bits == 32 else "bmp") for size, bits in sizes]
        for state in AGENT_STATES:
            with self.subTest(state):
                data = (ROOT / "agent" / "icons" / ("agent-%s.ico" % state)).read_bytes()
                self.assertEqual(images(data), expected)


if __name__ == "__main__":
    unittest.main()
