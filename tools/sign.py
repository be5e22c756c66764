#!/usr/bin/env python3
"""Authenticode signatures for make dist: SHA-256, with osslsigncode.

The certificate is a PKCS#12 file (SIGN_CERT), its password SIGN_PASS, and
SIGN_TIMESTAMP an RFC 3161 time-stamp server's address (optional); all three
come from the environment. The password reaches osslsigncode in a private
temporary file (-readpass), never on a command line where ps would show it,
and the file is gone once the signature is made.

    python3 sign.py [-n DESCRIPTION] FILE...
        signs each file in place (makensis calls this for the setup and its
        uninstaller); Windows' consent prompt shows the description
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path


class Signer:
    def __init__(self, cert, password, timestamp=None):
        self.cert = str(Path(cert).resolve())
        self.password = password
        self.timestamp = timestamp or None

    def sign(self, path, description=None):
        path = Path(path)
        fd, pass_file = tempfile.mkstemp(prefix="sign-")  # mode 0600
        signed = path.with_name(path.name + ".signed")
        try:
            with os.fdopen(fd, "w") as f:
                f.write(self.password)
            command = ["osslsigncode", "sign", "-pkcs12", self.cert, "-readpass", pass_file, "-h", "sha256"]
            if description:
                command += ["-n", description]
            if self.timestamp:
                command += ["-ts", self.timestamp]
            if path.suffix.lower() == ".msi":
                # Also signs the MSI's metadata, which Windows checks beside its streams.
                command += ["-add-msi-dse"]
            command += ["-in", str(path), "-out", str(signed)]
            done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True)
            if done.returncode != 0:
                raise RuntimeError("osslsigncode could not sign %s: %s" % (path, done.stderr.strip() or done.stdout))
            os.replace(signed, path)
        finally:
            os.unlink(pass_file)
            signed.unlink(missing_ok=True)


def from_environment(env=os.environ):
    """The signer that SIGN_CERT, SIGN_PASS and SIGN_TIMESTAMP ask for, or None."""
    cert = env.get("SIGN_CERT")
    if not cert:
        return None
    if not Path(cert).is_file():
        raise RuntimeError("SIGN_CERT: no such file: " + cert)
    return Signer(cert, env.get("SIGN_PASS", ""), env.get("SIGN_TIMESTAMP"))


def command(description=None):
    """This script as a command that makensis runs (it appends the file)."""
    text = '"%s" "%s"' % (sys.executable, Path(__file__).resolve())
    return text + (' -n "%s"' % description if description else "")


if __name__ == "__main__":
    signer = from_environment()
    if signer is None:
        sys.exit("sign.py: SIGN_CERT is not set")
    args = sys.argv[1:]
    description = None
    if args[:1] == ["-n"]:
        description, args = args[1], args[2:]
    for name in args:
        signer.sign(name, description)
