"""The names ctest gives the tests of this build: each once, none longer
than a line can show, none naming GetParam(); and the unit tests' programs
list the same names in two runs one after the other (a name made of a
parameter's address or bytes changes from run to run, and with it ctest's
listing from one build to the next)."""
import json
import os
import re
import subprocess
import unittest

CTEST = os.environ.get("KX_CTEST", "ctest")
BUILD_DIR = os.environ.get("KX_CTEST_DIR")
LONGEST = 120


def ctest_tests():
    out = subprocess.run([CTEST, "--show-only=json-v1"], cwd=BUILD_DIR, check=True, capture_output=True,
                         text=True).stdout
    return json.loads(out)["tests"]


def gtest_names(program):
    """The test names a GoogleTest program lists, without the parameters' values."""
    out = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True, text=True,
                         errors="replace").stdout
    names, suite = [], None
    for line in out.splitlines():
        name = line.split("#", 1)[0].rstrip()
        if not name:
            continue
        if name.startswith(" "):
            names.append(suite + name.strip())
        else:
            suite = name
    return names


@unittest.skipUnless(BUILD_DIR, "KX_CTEST_DIR names no build folder")
class CtestNames(unittest.TestCase):
    def test_names_are_unique_short_and_plain(self):
        names = [t["name"] for t in ctest_tests()]
        self.assertTrue(names, "ctest lists no test")
        self.assertEqual(sorted(n for n in set(names) if names.count(n) > 1), [])
        self.assertEqual([n for n in names if len(n) > LONGEST], [])
        self.assertEqual([n for n in names if "GetParam()" in n or not n.isprintable()], [])

    def test_unit_test_programs_list_the_same_names_twice(self):
        programs = sorted({t["command"][0] for t in ctest_tests()
                           if any(a.startswith("--gtest_filter=") for a in t.get("command", [])[1:])})
        self.assertTrue(programs, "ctest runs no GoogleTest program")
        for program in programs:
            with self.subTest(os.path.basename(program)):
                self.assertEqual(gtest_names(program), gtest_names(program))


if __name__ == "__main__":
    unittest.main()
