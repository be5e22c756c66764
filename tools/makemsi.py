#!/usr/bin/env python3
"""The MSI, Tessaron-2.0.N.msi, made by wixl from a .wxs written here from
the installation tree of make dist, then finished by msibuild where wixl
0.101 writes something wrong.

Per machine, into [ProgramFilesFolder]Tessaron (INSTALLDIR on the command
line moves it). Every file is a component of its own whose GUID is derived
from the file's path, so that a file keeps its component from one release to
the next; the ProductCode is derived from the version, the package code from
the tree's bytes, and the package's dates are fixed, so that the same tree
gives the same bytes (before signing). The version, name and publisher are
the agent's (tools/makesetup.py reads its version block); MSI compares only
three fields, so Tessaron's 2.00.0010 is the product version 2.0.10.
"""
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import uuid
from pathlib import Path
from xml.sax.saxutils import quoteattr

import makesetup

# Fixed for ever: every GUID below comes from it, and Windows knows every
# release of Tessaron as one product by the UpgradeCode.
NAMESPACE = uuid.UUID("6f4b1f0e-4c1a-5d3e-9b7a-2f1e8d0c7a51")
UPGRADE_CODE = "{8A7C4E2B-3D51-4F6A-9E0B-71C2D5A4F813}"
FOLDER = "Tessaron"
ICON = "TessaronAgent.exe"
# Windows Installer 5.0: what every supported Windows has.
INSTALLER_VERSION = 500
# The package's and its files' dates, as the zip's entries have.
BUILD_DATE = "@2026-01-01 00:00:00"  # faketime's format
BUILD_EPOCH = 1767225600


def guid(kind, name):
    return "{%s}" % str(uuid.uuid5(NAMESPACE, "%s:%s" % (kind, name))).upper()


def product_version(numbers):
    """MSI's major.minor.build of a file version "2.0.0.10": Tessaron's
    major, minor and revision (the file version's third field is always 0)."""
    major, minor, zero, revision = (int(n) for n in numbers.split("."))
    if zero != 0 or major > 255 or minor > 255 or revision > 65535:
        raise RuntimeError("no MSI product version for the file version %s" % numbers)
    return "%d.%d.%d" % (major, minor, revision)


def msi_name(version):
    return "%s-%s.msi" % (FOLDER, version)


def _identifier(kind, rel):
    """A table key for a file or folder: readable, unique by its hash, at
    most 72 characters as MSI wants."""
    readable = re.sub(r"[^A-Za-z0-9_.]", "_", rel)[-40:]
    return "%s_%s_%s" % (kind, hashlib.sha1(rel.lower().encode()).hexdigest()[:12], readable)


def _folder_id(rel):
    return "INSTALLDIR" if rel == "." else _identifier("d", rel)


# The installation's folder, in the machine's Tessaron key, read back into
# INSTALLDIR by AppSearch: a repair or a removal without INSTALLDIR on its
# command line would otherwise look for the files in the default folder
# (Wine's msiexec does). Its component lives in INSTALLDIR, which holds no
# file: Windows Installer removes a component's folder with the folders
# below it, and Wine's msiexec removes only those (its RemoveFile folder rows
# run before the files go).
FOLDER_KEY, FOLDER_VALUE = r"Software\Tessaron", "MsiInstallDir"

# The server's address: the machine's setting that the agent and the setup
# read, read back into SERVERURL the same way, so that an upgrade or a repair
# without SERVERURL on its command line keeps it and Group Policy can set it
# before the package is assigned. A 32-bit package writes the 32-bit view,
# where the agent looks.
URL_PROPERTY, URL_VALUE, DEFAULT_URL = "SERVERURL", "ServerUrl", "http://127.0.0.1:8080/"
# The logon entry, as the setup writes it: the agent, the main program, the
# address and the folder. The folder keeps INSTALLDIR's closing backslash,
# which the agent reads as the same folder: cutting it would take a script
# action, which deployment policies and virus scanners often block.
RUN_KEY, RUN_VALUE = r"Software\Microsoft\Windows\CurrentVersion\Run", "TessaronAgent"
RUN_COMMAND = '"[INSTALLDIR]bin\\TessaronAgent.exe" "[INSTALLDIR]bin\\tessaron.exe"*[SERVERURL]*[INSTALLDIR]'
# Edited by administrators, so an install over them, a repair or an upgrade
# leaves them as they are: NeverOverwrite, as Wine's msiexec has no
# edited-file date rule.
CONFIGURATION = ("repository/conf/wrapper.conf", "bin/shortcut.conf")
NEVER_OVERWRITE = 128


def tree_digest(tree):
    digest = hashlib.sha256()
    for path in sorted(Path(tree).rglob("*")):
        digest.update(path.relative_to(tree).as_posix().encode() + b"\0")
        if path.is_file():
            digest.update(path.read_bytes())
    return digest.hexdigest()


def wxs(tree, info, source="Tessaron"):
    """The .wxs text of the tree, with the names and numbers of info
    (makesetup.version_info), its files named as below source (a copy of
    the tree beside the .wxs file: wixl takes only relative paths)."""
    tree = Path(tree)
    version = product_version(info["VERSION_NUMBERS"])
    a = quoteattr
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
           '  <Product Id=%s Name=%s Language="1033" Version=%s Manufacturer=%s UpgradeCode=%s>'
           % (a(guid("product", version)), a(info["DISPLAY_NAME"]), a(version), a(info["PUBLISHER"]),
              a(UPGRADE_CODE)),
           '    <Package InstallerVersion="%d" Compressed="yes" InstallScope="perMachine"'
           ' Description=%s Manufacturer=%s />' % (INSTALLER_VERSION, a(info["DISPLAY_NAME"]), a(info["PUBLISHER"])),
           '    <Media Id="1" Cabinet="tessaron.cab" EmbedCab="yes" />',
           '    <Icon Id=%s SourceFile=%s />' % (a(ICON), a("%s/bin/%s" % (source, ICON))),
           '    <Property Id="ARPPRODUCTICON" Value=%s />' % a(ICON),
           # Apps and features' Modify would offer a maintenance dialog this package does not have.
           '    <Property Id="ARPNOMODIFY" Value="1" />',
           '    <Property Id="INSTALLDIR">',
           '      <RegistrySearch Id="InstalledFolder" Root="HKLM" Key=%s Name=%s Type="raw" />'
           % (a(FOLDER_KEY), a(FOLDER_VALUE)),
           '    </Property>',
           '    <Property Id=%s Value=%s>' % (a(URL_PROPERTY), a(DEFAULT_URL)),
           '      <RegistrySearch Id="MachineServerUrl" Root="HKLM" Key=%s Name=%s Type="raw" />'
           % (a(FOLDER_KEY), a(URL_VALUE)),
           '    </Property>',
           '    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]" />',
           '    <InstallExecuteSequence>',
           # After CostFinalize, when INSTALLDIR is the folder it will be.
           '      <Custom Action="SetInstallLocation" Sequence="1001" />',
           '    </InstallExecuteSequence>',
           *close_agents_wxs(),
           '    <Directory Id="TARGETDIR" Name="SourceDir">',
           '      <Directory Id="ProgramFilesFolder">',
           '        <Directory Id="INSTALLDIR" Name=%s>' % a(FOLDER)]
    refs = []

    def folder(rel, depth):
        indent = "  " * (depth + 5)
        for path in sorted((tree / rel).iterdir()):
            child = path.relative_to(tree).as_posix()
            if path.is_dir():
                out.append('%s<Directory Id=%s Name=%s>' % (indent, a(_folder_id(child)), a(path.name)))
                folder(child, depth + 1)
                out.append('%s</Directory>' % indent)
            else:
                component = _identifier("c", child)
                refs.append(component)
                out.append('%s<Component Id=%s Guid=%s>' % (indent, a(component), a(guid("file", child.lower()))))
                out.append('%s  <File Id=%s Name=%s Source=%s KeyPath="yes" />'
                           % (indent, a(_identifier("f", child)), a(path.name), a("%s/%s" % (source, child))))
                out.append('%s</Component>' % indent)

    out += ['          <Component Id="InstallFolder" Guid=%s>' % a(guid("folder", FOLDER_VALUE)),
            '            <RegistryValue Root="HKLM" Key=%s Name=%s Value="[INSTALLDIR]" Type="string"'
            ' KeyPath="yes" />' % (a(FOLDER_KEY), a(FOLDER_VALUE)),
            '          </Component>']
    refs.append("InstallFolder")
    out += ['          <Component Id="ServerAddress" Guid=%s>' % a(guid("registry", URL_VALUE)),
            '            <RegistryValue Root="HKLM" Key=%s Name=%s Value="[SERVERURL]" Type="string"'
            ' KeyPath="yes" />' % (a(FOLDER_KEY), a(URL_VALUE)),
            '          </Component>',
            '          <Component Id="LogonEntry" Guid=%s>' % a(guid("registry", RUN_VALUE)),
            '            <RegistryValue Root="HKLM" Key=%s Name=%s Value=%s Type="string"'
            ' KeyPath="yes" />' % (a(RUN_KEY), a(RUN_VALUE), a(RUN_COMMAND)),
            '          </Component>']
    refs += ["ServerAddress", "LogonEntry"]
    folder(".", 0)
    out += ['        </Directory>', '      </Directory>', '    </Directory>',
            '    <Feature Id="Tessaron" Title=%s Level="1" ConfigurableDirectory="INSTALLDIR">'
            % a(info["DISPLAY_NAME"])]
    out += ['      <ComponentRef Id=%s />' % a(ref) for ref in refs]
    out += ['    </Feature>', '  </Product>', '</Wix>']
    return "\n".join(out) + "\n"


# The agents closed before the files change: every logged-on user runs the
# installation's bin\TessaronAgent.exe, which Windows Installer could then
# neither replace nor remove. The custom action CloseAgents of our library
# (msica/, built into KX_BIN_DIR), carried in the Binary table and installed
# nowhere, does what the setup does (installer/agent.nsh). Deferred and as
# SYSTEM (1 + 1024 + 2048), which may set the close event and end any
# user's agent, its result ignored (64): it never fails the install. A
# deferred action reads only CustomActionData, the property of its own
# name, set to the folder by a type-51 action just before. Sequence numbers
# of their own (wixl misplaces After=): after InstallInitialize (1500),
# before RemoveFiles (3500) and InstallFiles (4000), with no condition, as
# an install, a repair, an upgrade and a removal all change files.
BIN = Path(os.environ.get("KX_BIN_DIR", Path(__file__).resolve().parent.parent / "build" / "bin"))
CLOSE_LIBRARY, CLOSE_BINARY = "TessaronMsi.dll", "TessaronMsi"
CLOSE_ACTION, CLOSE_TYPE = "CloseAgents", 3137
CLOSE_DATA_ACTION = "SetCloseAgents"
CLOSE_SEQUENCE = 1510  # the data's action; the action itself comes 10 later


def close_agents_wxs():
    a = quoteattr
    return ['    <Binary Id=%s SourceFile=%s />' % (a(CLOSE_BINARY), a(CLOSE_LIBRARY)),
            '    <CustomAction Id=%s Property=%s Value="[INSTALLDIR]" />' % (a(CLOSE_DATA_ACTION), a(CLOSE_ACTION)),
            '    <CustomAction Id=%s BinaryKey=%s DllEntry=%s Execute="deferred" Impersonate="no" Return="ignore" />'
            % (a(CLOSE_ACTION), a(CLOSE_BINARY), a(CLOSE_ACTION)),
            '    <InstallExecuteSequence>',
            '      <Custom Action=%s Sequence="%d" />' % (a(CLOSE_DATA_ACTION), CLOSE_SEQUENCE),
            '      <Custom Action=%s Sequence="%d" />' % (a(CLOSE_ACTION), CLOSE_SEQUENCE + 10),
            '    </InstallExecuteSequence>']


def close_agents_fixes():
    """wixl's no-impersonate off the immediate action (2099 to 51), and the
    deferred one's type written out rather than left to wixl."""
    return ["UPDATE `CustomAction` SET `Type` = 51 WHERE `Action` = '%s'" % CLOSE_DATA_ACTION,
            "UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = '%s'" % (CLOSE_TYPE, CLOSE_ACTION)]


def close_agents_library(folder, signer):
    """The library beside the .wxs in folder, signed by signer when given."""
    library = Path(folder) / CLOSE_LIBRARY
    shutil.copyfile(BIN / CLOSE_LIBRARY, library)
    if signer:
        signer.sign(library)


# A removal needs no address; anything else needs an http or https one.
URL_CONDITION = 'REMOVE ~= "ALL" OR SERVERURL ~<< "http://" OR SERVERURL ~<< "https://"'
URL_MESSAGE = "SERVERURL must be an http:// or https:// address, not [SERVERURL]."


def fixes(tree):
    """What wixl 0.101 writes wrong or leaves out, as SQL for msibuild: it
    marks immediate custom actions no-impersonate (2048), which only
    deferred ones may be, gives programs no file version, without which an
    upgrade cannot tell a newer program from an edited file, and has no
    launch conditions (its table is there, empty) or component
    attributes."""
    sql = ["UPDATE `CustomAction` SET `Type` = 51 WHERE `Action` = 'SetInstallLocation'",
           # Public properties that reach the installation's server side when
           # a deployment tool or a non-administrator passes them.
           "INSERT INTO `Property` (`Property`, `Value`) VALUES ('SecureCustomProperties', 'INSTALLDIR;%s')"
           % URL_PROPERTY,
           "INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES ('%s', '%s')"
           % (URL_CONDITION, URL_MESSAGE)]
    # After AppSearch has read the address back, in both sequences: a silent
    # install runs only the second.
    sql += ["INSERT INTO `%s` (`Action`, `Sequence`) VALUES ('LaunchConditions', 100)" % sequence
            for sequence in ("InstallUISequence", "InstallExecuteSequence")]
    sql += ["UPDATE `Component` SET `Attributes` = %d WHERE `Component` = '%s'"
            % (NEVER_OVERWRITE, _identifier("c", rel)) for rel in CONFIGURATION]
    sql += close_agents_fixes()
    for path in sorted(Path(tree).rglob("*")):
        if path.suffix.lower() in (".exe", ".dll"):
            numbers, _ = makesetup.version_block(path)
            rel = path.relative_to(tree).as_posix()
            sql.append("UPDATE `File` SET `Version` = '%s', `Language` = '0' WHERE `File` = '%s'"
                       % (numbers, _identifier("f", rel)))
    return sql


def _run(command):
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s failed:\n%s%s" % (command[0], done.stdout, done.stderr))


def build(dest, tree, signer=None):
    """Builds dest/Tessaron-2.0.N.msi of the tree; signs it with signer.
    Returns its path."""
    dest, tree = Path(dest).resolve(), Path(tree).resolve()
    info = makesetup.version_info(tree)
    out = dest / msi_name(product_version(info["VERSION_NUMBERS"]))
    dest.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        # The cabinet keeps each file's date: a copy dated BUILD_DATE.
        copy = Path(tmp) / "Tessaron"
        shutil.copytree(tree, copy)
        for path in copy.rglob("*"):
            os.utime(path, (BUILD_EPOCH, BUILD_EPOCH))
        close_agents_library(Path(tmp), signer)
        source = Path(tmp) / "tessaron.wxs"
        source.write_text(wxs(tree, info), encoding="utf-8")
        # wixl dates the package by the clock; a fixed date gives the same bytes.
        _run(["faketime", "-f", BUILD_DATE, "wixl", "-a", "x86", "-o", str(out), str(source)])
    for sql in fixes(tree):
        _run(["msibuild", str(out), "-q", sql])
    # wixl draws the package code at random; this one changes with the tree.
    _run(["msibuild", str(out), "-s", info["DISPLAY_NAME"], info["PUBLISHER"], "Intel;1033",
          guid("package", tree_digest(tree))])
    if signer:
        signer.sign(out, info["DISPLAY_NAME"])
    return out
