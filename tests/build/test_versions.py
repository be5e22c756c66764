"""Every spelling of a version or a product name in the sources agrees with
the numbers it spells: the version blocks, the setup and the MSI take them
from the programs' version.h and the agent's settings.h."""
import re
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
VERSION_FILES = sorted(ROOT.glob("*/version.h")) + sorted(ROOT.glob("*/*/version.h"))


def defines(path, known=None):
    """{name: text} of a header's #defines (and known's), string pieces
    joined and the defines before put in."""
    found = dict(known or {})
    for name, value in re.findall(r"^#define (\w+) (.+)$", path.read_text(), re.M):
        value = re.sub(r"\b[A-Z][A-Z0-9_]+\b", lambda m: '"%s"' % found[m.group(0)]
                       if m.group(0) in found else m.group(0), value)
        pieces = re.findall(r'"([^"]*)"', value)
        found[name] = "".join(pieces) if pieces else value.strip()
    return found


def numbers(text):
    return [int(n) for n in text.split(",")]


class Versions(unittest.TestCase):
    def test_each_text_spells_its_numbers(self):
        self.assertGreaterEqual(len(VERSION_FILES), 5)
        for path in VERSION_FILES:
            with self.subTest(str(path.relative_to(ROOT))):
                d = defines(path)
                for kind in ("FILE", "PRODUCT"):
                    if "KX_%s_VERSION_TEXT" % kind in d:
                        major, minor, _, revision = numbers(d["KX_%s_VERSION" % kind])
                        self.assertEqual(d["KX_%s_VERSION_TEXT" % kind], "%d.%02d.%04d" % (major, minor, revision))

    def test_tessaron_is_named_after_its_version_everywhere(self):
        settings = defines(ROOT / "agent" / "settings.h")
        agent = defines(ROOT / "agent" / "version.h", settings)
        major, minor, _, _ = numbers(agent["KX_FILE_VERSION"])
        self.assertEqual(settings["AGENT_DISPLAY_NAME"], "Tessaron %d.%d" % (major, minor))
        self.assertEqual(agent["KX_PRODUCT_NAME"], settings["AGENT_DISPLAY_NAME"])
        # The MSI's library belongs to the same product.
        self.assertEqual(defines(ROOT / "msica" / "version.h")["KX_PRODUCT_NAME"], settings["AGENT_DISPLAY_NAME"])


if __name__ == "__main__":
    unittest.main()
