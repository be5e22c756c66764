"""make demo, run as a newcomer would: every step printed and exit code 0;
and with the stand-in server ended on the way, the failed step named and a
non-zero exit code. The demo runs in a Wine session of its own, in a prefix
of the same kind as the tests' (32-bit or 64-bit), beside the tests' prefix."""
import os
import struct
import subprocess
import sys
import time
import unittest

import programs
from harness import ROOT, Prefix

PREFIX = Prefix.from_environment()


def png_width(path):
    return struct.unpack_from(">I", path.read_bytes(), 16)[0]


@unittest.skipUnless(all((PREFIX.bin / name).exists() for name in programs.files()), "not every program is built")
class Demo(unittest.TestCase):
    # build/wine-demo-test beside build/wine, build/wine64-demo-test beside build/wine64
    PLACE = PREFIX.beside("-demo-test").folder
    OUT = PLACE / "out"

    def demo(self, *args):
        env = dict(os.environ, BUILD_DIR=str(PREFIX.bin.parent), KX_DEMO_WINE_DIR=str(self.PLACE),
                   KX_DEMO_DIR=str(self.OUT), KX_WINE_ARCH=PREFIX.arch)
        env.pop("KX_WINE_DIR", None)
        return subprocess.run([sys.executable, str(ROOT / "tools" / "demo.py")] + list(args), env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=900)

    def test_every_step_then_a_server_that_dies(self):
        started = time.time()
        run = self.demo()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        for n in range(1, 10):
            self.assertIn("\n%d. " % n, run.stdout)
        self.assertIn("All steps done.", run.stdout)
        demo = self.OUT
        for name in ("agent-menu-fr.png", "agent-menu-en-200.png", "agent-icon-16.png", "agent-icon-32.png"):
            self.assertGreaterEqual((demo / name).stat().st_mtime, started - 1, name)
        # At 200 % the menu is about twice as wide as at 100 %.
        self.assertGreater(png_width(demo / "agent-menu-en-200.png"), 1.5 * png_width(demo / "agent-menu-en.png"))

        run = self.demo("--kill-server-at", "notice")
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("FAILED at step 6: the server saw [] instead of the info poll", run.stdout)
        self.assertNotIn("All steps done.", run.stdout)


if __name__ == "__main__":
    unittest.main()
