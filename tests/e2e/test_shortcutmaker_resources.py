"""The resources of KorvexShortcutMaker.exe, read from the built file: the
thirteen icon groups at their ids and indexes, and the French version block."""
import struct
import unittest

from harness import Prefix
from harness.resources import FIXED_VERSION_SIGNATURE, RT_GROUP_ICON, RT_ICON, RT_VERSION, resource_bytes

PREFIX = Prefix.from_environment()

FRENCH = 1036
GROUP_IDS = [101, 107, 109, 111, 114, 120, 122, 131, 137, 138, 139, 141, 142]
# 256 pixels (0 in an entry) and 48, then the small images
IMAGES = {i: [(0, 0), (48, 48)] + ([(32, 32)] * 5 + [(16, 16)] if i in (1, 5, 6) else [(32, 32), (16, 16)])
          for i in range(13)}
PNG = b"\x89PNG\r\n\x1a\n"


class Resources(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.res = resource_bytes((PREFIX.bin / "KorvexShortcutMaker.exe").read_bytes())

    def test_thirteen_french_icon_groups_in_index_order(self):
        groups = self.res[RT_GROUP_ICON]
        self.assertEqual(sorted(groups), GROUP_IDS)
        for index, rid in enumerate(GROUP_IDS):
            with self.subTest(index=index, id=rid):
                self.assertEqual(list(groups[rid]), [FRENCH])
                data = groups[rid][FRENCH]
                count = struct.unpack_from("<H", data, 4)[0]
                sizes, images = [], []
                for k in range(count):
                    w, h, _, _, _, _, _, image = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * k)
                    sizes.append((w, h))
                    images.append(image)
                self.assertEqual(sizes, IMAGES[index])
                for (w, _), image in zip(sizes, images):
                    self.assertIn(FRENCH, self.res[RT_ICON][image])
                    data = self.res[RT_ICON][image][FRENCH]
                    if w in (0, 48):  # PNG files, 8-bit RGBA at their full size
                        self.assertEqual(data[:8], PNG)
                        self.assertEqual(struct.unpack_from(">4sIIBB", data, 12), (b"IHDR", w or 256, w or 256, 8, 6))
                    else:
                        self.assertEqual(struct.unpack_from("<Iii", data, 0), (40, w, 2 * w))

    def test_version_block(self):
        self.assertEqual(list(self.res[RT_VERSION]), [1])
        block = self.res[RT_VERSION][1]
        self.assertEqual(list(block), [FRENCH])
        data = block[FRENCH]
        fixed = data.index(FIXED_VERSION_SIGNATURE)
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, fixed + 8)
        self.assertEqual((file_ms, file_ls), (0x20000, 0x2))
        self.assertEqual((product_ms, product_ls), (0x30005, 0x1))
        text = data.decode("utf-16-le", errors="replace")
        for key, value in (("FileDescription", "KorvexShortcutMaker"),
                           ("InternalName", "KorvexShortcutMaker"),
                           ("OriginalFilename", "KorvexShortcutMaker.exe")):
            with self.subTest(key=key):
                start = text.index(key + "\0")
                self.assertEqual(text[start + len(key):].strip("\0").split("\0")[0], value)
        self.assertIn("040C04E4", text)


if __name__ == "__main__":
    unittest.main()
