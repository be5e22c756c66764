"""make dist with and without a code-signing certificate.

Signed with a throwaway self-signed certificate made here: every program,
the libraries, the setup, its uninstaller and the MSI carry a SHA-256 Authenticode
signature that osslsigncode accepts; removing it gives the built bytes back,
and the resources are those of the unsigned programs. The password reaches
osslsigncode only in a private file that is gone afterwards. The setup
itself: an administrator's, DPI-aware program for today's Windows with the
agent's product name and version.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import test_binaries
from test_binaries import ASM3, BIN, COMPAT, SUPPORTED_OS

ROOT = Path(__file__).resolve().parent.parent.parent
PASSWORD = "not on any command line"
DIST_PROGRAMS = {"tessaron.exe": "launcher.exe", "info.exe": "launcher.exe", "vellup.exe": "launcher.exe",
                 "KorvexShortcutMaker.exe": "KorvexShortcutMaker.exe", "CREATESHORTCUT.DLL": "CREATESHORTCUT.DLL",
                 "TessaronAgent.exe": "TessaronAgent.exe"}
# Packed into the MSI, in no installation.
MSI_LIBRARY = "TessaronMsi.dll"
TOOLS = ("makensis", "osslsigncode", "openssl", "wixl", "msibuild", "msiinfo", "faketime")

# Stands in for osslsigncode on PATH: records each call (its arguments, the
# password file's mode), runs the real one and keeps a copy of what it signed.
RECORDING_SIGNER = """#!%s
import json, os, shutil, subprocess, sys
args = sys.argv[1:]
record = {"argv": args}
if "-readpass" in args:
    record["pass_file"] = args[args.index("-readpass") + 1]
    record["pass_mode"] = os.stat(record["pass_file"]).st_mode & 0o777
code = subprocess.call([%r] + args)
if code == 0 and "-out" in args:
    record["copy"] = os.path.join(%r, "%%d-%%s" %% (os.getpid(), os.path.basename(args[args.index("-in") + 1])))
    shutil.copyfile(args[args.index("-out") + 1], record["copy"])
with open(os.path.join(%r, "calls.jsonl"), "a") as log:
    log.write(json.dumps(record) + "\\n")
sys.exit(code)
"""


def make_certificate(folder, password):
    """A self-signed code-signing certificate: (PKCS#12 file, PEM certificate)."""
    key, pem, pfx = folder / "key.pem", folder / "cert.pem", folder / "sign.pfx"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", pem,
                    "-days", "2", "-subj", "/CN=Tessaron Test Signing", "-addext",
                    "extendedKeyUsage=codeSigning"], check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", pem, "-out", pfx, "-passout",
                    "env:KX_PFX_PASS"], check=True, capture_output=True, env=dict(os.environ, KX_PFX_PASS=password))
    return pfx, pem


def dist(out, env):
    return subprocess.run([sys.executable, str(ROOT / "tools" / "dist.py"), str(out)], capture_output=True, text=True,
                          env=dict(os.environ, KX_BIN_DIR=str(BIN), **env))


def verify(path, pem):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(pem), "-in", str(path)], capture_output=True,
                          text=True)


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "needs " + ", ".join(TOOLS))
@unittest.skipUnless(all((BIN / name).exists() for name in set(DIST_PROGRAMS.values()) | {MSI_LIBRARY}),
                     "not every program is built")
class SignedDist(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp())
        cls.pfx, cls.pem = make_certificate(cls.tmp, PASSWORD)
        cls.calls = cls.tmp / "calls"
        cls.calls.mkdir()
        tools = cls.tmp / "path"
        tools.mkdir()
        signer = tools / "osslsigncode"
        signer.write_text(RECORDING_SIGNER % (sys.executable, shutil.which("osslsigncode"), str(cls.calls),
                                              str(cls.calls)))
        signer.chmod(0o755)
        cls.out = cls.tmp / "dist"
        cls.done = dist(cls.out, {"SIGN_CERT": str(cls.pfx), "SIGN_PASS": PASSWORD,
                                 "PATH": "%s:%s" % (tools, os.environ["PATH"])})
        log = cls.calls / "calls.jsonl"
        cls.records = [json.loads(line) for line in log.read_text().splitlines()] if log.exists() else []

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def setUp(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)

    def signed_in(self, record):
        return Path(record["argv"][record["argv"].index("-in") + 1])

    def test_programs_setup_uninstaller_and_msi_carry_a_signature_that_verifies(self):
        tree = self.out / "Tessaron" / "bin"
        setup = self.out / "Tessaron-Setup.exe"
        [msi] = self.out.glob("*.msi")
        for path in [tree / name for name in DIST_PROGRAMS] + [setup, msi]:
            with self.subTest(path.name):
                done = verify(path, self.pem)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertIn("sha256", done.stdout.lower())
        # The MSI's own library, signed before it went into the package.
        library = self.tmp / MSI_LIBRARY
        library.write_bytes(subprocess.run(["msiinfo", "extract", str(msi), "Binary.TessaronMsi"], check=True,
                                           capture_output=True).stdout)
        done = verify(library, self.pem)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        # Signed meanwhile by makensis: the uninstaller, before it went into the setup.
        others = [r for r in self.records if self.signed_in(r).resolve() not in
                  {(tree / n).resolve() for n in DIST_PROGRAMS} | {setup.resolve(), msi.resolve()}
                  and self.signed_in(r).name != MSI_LIBRARY]
        self.assertEqual(len(others), 1, [r["argv"] for r in others])
        uninstaller = Path(others[0]["copy"])
        done = verify(uninstaller, self.pem)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn(b"Nullsoft", uninstaller.read_bytes())
        self.assertEqual(len(self.records), len(DIST_PROGRAMS) + 4)
        [msi_call] = [r for r in self.records if self.signed_in(r).resolve() == msi.resolve()]
        self.assertIn("-add-msi-dse", msi_call["argv"])
        with zipfile_of(self.out) as z:
            for name in DIST_PROGRAMS:
                self.assertEqual(z.read("Tessaron/bin/" + name), (tree / name).read_bytes())

    def test_the_password_reaches_osslsigncode_only_in_a_private_file_that_is_gone(self):
        self.assertTrue(self.records)
        for record in self.records:
            self.assertNotIn(PASSWORD, " ".join(record["argv"]))
            self.assertNotIn("-pass", record["argv"])
            self.assertEqual(record["pass_mode"], 0o600)
            self.assertFalse(Path(record["pass_file"]).exists())
            self.assertEqual(record["argv"][record["argv"].index("-h") + 1], "sha256")
        self.assertNotIn(PASSWORD, self.done.stdout + self.done.stderr)

    def test_without_the_signature_the_built_bytes_and_the_same_resources(self):
        tree = self.out / "Tessaron" / "bin"
        for name, built in DIST_PROGRAMS.items():
            with self.subTest(name):
                bare = self.tmp / ("bare-" + name)
                subprocess.run(["osslsigncode", "remove-signature", "-in", str(tree / name), "-out", str(bare)],
                               check=True, capture_output=True)
                self.assertEqual(bare.read_bytes(), (BIN / built).read_bytes())
                self.assertEqual(resources(tree / name), test_binaries.resources(built))

    def test_setup_asks_for_an_administrator_and_names_the_product(self):
        setup = self.out / "Tessaron-Setup.exe"
        rc = resources(setup)
        # The stub's manifest resource, as the file holds it.
        root = ElementTree.fromstring(re.search(rb"<\?xml.*?</assembly>", setup.read_bytes(), re.S).group(0))
        level = root.find("%strustInfo/%ssecurity/%srequestedPrivileges/%srequestedExecutionLevel" % ((ASM3,) * 4))
        self.assertEqual(level.get("level"), "requireAdministrator")
        self.assertTrue({e.get("Id") for e in root.iter(COMPAT + "supportedOS")} >= SUPPORTED_OS)
        settings = root.find("%sapplication/%swindowsSettings" % (ASM3, ASM3))
        self.assertEqual([(e.tag.rpartition("}")[2], e.text) for e in settings], [("dpiAware", "true")])
        dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(setup)], check=True, capture_output=True,
                              text=True).stdout
        self.assertRegex(dump, r"Magic\s+010b\s+\(PE32\)")
        for line in ("FILEVERSION 2, 0, 0, 10", 'VALUE "ProductName", "Tessaron 2.0"',
                     'VALUE "CompanyName", "Tessaron"', 'VALUE "FileVersion", "2.00.0010"'):
            self.assertIn(line, rc)


@unittest.skipUnless(shutil.which("makensis"), "needs makensis")
@unittest.skipUnless(all((BIN / name).exists() for name in set(DIST_PROGRAMS.values())), "not every program is built")
class UnsignedDist(unittest.TestCase):
    def test_without_a_certificate_nothing_is_signed_and_one_line_says_so(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = {k: "" for k in ("SIGN_CERT", "SIGN_PASS", "SIGN_TIMESTAMP")}
            run = dist(Path(tmp), env)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual([line for line in run.stdout.splitlines() if "sign" in line.lower()],
                             ["not signed:        no SIGN_CERT given (make dist SIGN_CERT=<file.pfx> "
                              "SIGN_PASS=<password>)"])
            tree = Path(tmp) / "Tessaron" / "bin"
            for name, built in DIST_PROGRAMS.items():
                self.assertEqual((tree / name).read_bytes(), (BIN / built).read_bytes(), name)
            dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(Path(tmp) / "Tessaron-Setup.exe")],
                                  check=True, capture_output=True, text=True).stdout
            self.assertRegex(dump, r"Entry 4 00000000 00000000 Security Directory")


def resources(path):
    return subprocess.run(["i686-w64-mingw32-windres", "-i", str(path), "-O", "rc"], check=True,
                          capture_output=True, text=True, encoding="latin-1").stdout


def zipfile_of(out):
    return zipfile.ZipFile(out / "Tessaron.zip")


if __name__ == "__main__":
    unittest.main()
