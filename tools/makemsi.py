#!/usr/bin/env python3
"""The MSI, Tessaron-2.0.N.msi, made by wixl from a .wxs written here from
the installation tree of make dist, then finished by msibuild where wixl
0.101 writes something wrong or leaves it out.

Per machine, into [ProgramFilesFolder]Tessaron (INSTALLDIR on the command
line moves it). Every file is a component of its own whose GUID is derived
from the file's path, so that a file keeps its component from one release to
the next; the ProductCode is derived from the version, the package code from
the tree's bytes, and the package's dates are fixed, so that the same tree
gives the same bytes (before signing). The version, name and publisher are
the agent's (tools/makesetup.py reads its version block); MSI compares only
three fields, so Tessaron's 2.00.0010 is the product version 2.0.10.

The package's shortcuts are in msishortcuts.py, its actions (the address,
refusals, upgrades, closing the agents) in msiactions.py, the names and
keys of its tables in msinames.py.
"""
import hashlib
import os
import shutil
import subprocess
import tempfile
from pathlib import Path
from xml.sax.saxutils import quoteattr

import makesetup
import msiactions
import msishortcuts
import shortcutlist
from msinames import (FOLDER_KEY, FOLDER_VALUE, MSIDB_SET_PROPERTY, URL_PROPERTY, URL_VALUE, component_id, file_id,
                      folder_id, guid)

# Fixed for ever: Windows knows every release of Tessaron as one product by it.
UPGRADE_CODE = "{8A7C4E2B-3D51-4F6A-9E0B-71C2D5A4F813}"
FOLDER = "Tessaron"
ICON = "TessaronAgent.exe"
# Windows Installer 5.0: what every supported Windows has.
INSTALLER_VERSION = 500
# The package's and its files' dates, as the zip's entries have.
BUILD_DATE = "@2026-01-01 00:00:00"  # faketime's format
BUILD_EPOCH = 1767225600

# The installation's folder is read back into INSTALLDIR by AppSearch: a
# repair or a removal without INSTALLDIR on its command line would otherwise
# look for the files in the default folder (Wine's msiexec does). Its
# component lives in INSTALLDIR, which holds no file: Windows Installer
# removes a component's folder with the folders below it, and Wine's msiexec
# removes only those (its RemoveFile folder rows run before the files go).
# The server's address is read back into SERVERURL the same way, so that an
# upgrade or a repair without SERVERURL on its command line keeps it and
# Group Policy can set it before the package is assigned.
#
# The logon entry, as the setup writes it: the agent, the main program, the
# address and the folder. The folder keeps INSTALLDIR's closing backslash,
# which the agent reads as the same folder: cutting it would take a script
# action, which deployment policies and virus scanners often block.
RUN_KEY, RUN_VALUE = r"Software\Microsoft\Windows\CurrentVersion\Run", "TessaronAgent"
RUN_COMMAND = '"[INSTALLDIR]bin\\TessaronAgent.exe" "[INSTALLDIR]bin\\tessaron.exe"*[SERVERURL]*[INSTALLDIR]'
# Edited by administrators, so an install over them, a repair or an upgrade
# leaves them as they are (NeverOverwrite: Wine's msiexec has no edited-file
# date rule), and a removal leaves them too (Permanent), edited or not: at
# removal Windows Installer cannot tell an edited file from the shipped one
# without a script, and the next install over them keeps them.
CONFIGURATION = ("repository/conf/wrapper.conf", "bin/shortcut.conf")
PERMANENT, NEVER_OVERWRITE = 16, 128


def product_version(numbers):
    """MSI's major.minor.build of a file version "2.0.0.10": Tessaron's
    major, minor and revision (the file version's third field is always 0)."""
    major, minor, zero, revision = (int(n) for n in numbers.split("."))
    if zero != 0 or major > 255 or minor > 255 or revision > 65535:
        raise RuntimeError("no MSI product version for the file version %s" % numbers)
    return "%d.%d.%d" % (major, minor, revision)


def product_code(version):
    return guid("product", version)


def msi_name(version):
    return "%s-%s.msi" % (FOLDER, version)


def tree_digest(tree):
    digest = hashlib.sha256()
    for path in sorted(Path(tree).rglob("*")):
        digest.update(path.relative_to(tree).as_posix().encode() + b"\0")
        if path.is_file():
            digest.update(path.read_bytes())
    return digest.hexdigest()


def _registry_component(name, key, value_name, value):
    a = quoteattr
    return ['          <Component Id=%s Guid=%s>' % (a(name), a(guid("registry", value_name))),
            '            <RegistryValue Root="HKLM" Key=%s Name=%s Value=%s Type="string" KeyPath="yes" />'
            % (a(key), a(value_name), a(value)),
            '          </Component>']


def wxs(tree, info, made, names, source="Tessaron"):
    """The .wxs text of the tree, with the names and numbers of info
    (makesetup.version_info), its shortcuts made and the Filename texts of
    each folder's names (msishortcuts), its files named as below source (a
    copy of the tree beside the .wxs file: wixl takes only relative paths)."""
    tree = Path(tree)
    version = product_version(info["VERSION_NUMBERS"])
    a = quoteattr
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
           '  <Product Id=%s Name=%s Language="1033" Version=%s Manufacturer=%s UpgradeCode=%s>'
           % (a(product_code(version)), a(info["DISPLAY_NAME"]), a(version), a(info["PUBLISHER"]),
              a(UPGRADE_CODE)),
           '    <Package InstallerVersion="%d" Compressed="yes" InstallScope="perMachine"'
           ' Description=%s Manufacturer=%s />' % (INSTALLER_VERSION, a(info["DISPLAY_NAME"]), a(info["PUBLISHER"])),
           '    <Media Id="1" Cabinet="tessaron.cab" EmbedCab="yes" />',
           '    <Icon Id=%s SourceFile=%s />' % (a(ICON), a("%s/bin/%s" % (source, ICON))),
           '    <Icon Id=%s SourceFile=%s />' % (a(msishortcuts.MAKER), a("%s/bin/%s" % (source, msishortcuts.MAKER))),
           '    <Property Id="ARPPRODUCTICON" Value=%s />' % a(ICON),
           '    <Property Id="ARPHELPLINK" Value=%s />' % a(info["GUIDE"]),
           '    <Property Id="ARPURLINFOABOUT" Value=%s />' % a(info["WEB_SITE"]),
           # Apps and features' Modify would offer a maintenance dialog this package does not have.
           '    <Property Id="ARPNOMODIFY" Value="1" />',
           '    <Property Id="INSTALLDIR">',
           '      <RegistrySearch Id="InstalledFolder" Root="HKLM" Key=%s Name=%s Type="raw" />'
           % (a(FOLDER_KEY), a(FOLDER_VALUE)),
           '    </Property>',
           '    <Property Id=%s>' % a(URL_PROPERTY),
           '      <RegistrySearch Id="MachineServerUrl" Root="HKLM" Key=%s Name=%s Type="raw" />'
           % (a(FOLDER_KEY), a(URL_VALUE)),
           '    </Property>',
           '    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]" />',
           '    <InstallExecuteSequence>',
           # After CostFinalize, when INSTALLDIR is the folder it will be.
           '      <Custom Action="SetInstallLocation" Sequence="1001" />',
           '    </InstallExecuteSequence>',
           *msiactions.wxs(),
           '    <Directory Id="TARGETDIR" Name="SourceDir">',
           *msishortcuts.directories(tree, made, names),
           '      <Directory Id="ProgramFilesFolder">',
           '        <Directory Id="INSTALLDIR" Name=%s>' % a(FOLDER)]
    refs = []

    def folder(rel, depth):
        indent = "  " * (depth + 5)
        here = names[folder_id(rel)]
        for path in sorted((tree / rel).iterdir()):
            child = path.relative_to(tree).as_posix()
            if path.is_dir():
                out.append('%s<Directory Id=%s Name=%s>' % (indent, a(folder_id(child)), a(here[path.name])))
                folder(child, depth + 1)
                out.append('%s</Directory>' % indent)
            else:
                refs.append(component_id(child))
                out.append('%s<Component Id=%s Guid=%s>' % (indent, a(refs[-1]), a(guid("file", child.lower()))))
                out.append('%s  <File Id=%s Name=%s Source=%s KeyPath="yes" />'
                           % (indent, a(file_id(child)), a(here[path.name]), a("%s/%s" % (source, child))))
                out.append('%s</Component>' % indent)

    out += ['          <Component Id="InstallFolder" Guid=%s>' % a(guid("folder", FOLDER_VALUE)),
            '            <RegistryValue Root="HKLM" Key=%s Name=%s Value="[INSTALLDIR]" Type="string"'
            ' KeyPath="yes" />' % (a(FOLDER_KEY), a(FOLDER_VALUE)),
            '          </Component>']
    out += _registry_component("ServerAddress", FOLDER_KEY, URL_VALUE, "[%s]" % URL_PROPERTY)
    out += _registry_component("LogonEntry", RUN_KEY, RUN_VALUE, RUN_COMMAND)
    refs += ["InstallFolder", "ServerAddress", "LogonEntry"]
    folder(".", 0)
    out += ['        </Directory>', '      </Directory>', '    </Directory>']
    out += msishortcuts.component(made, names)
    refs.append(msishortcuts.COMPONENT)
    out += ['    <Feature Id="Tessaron" Title=%s Level="1" ConfigurableDirectory="INSTALLDIR">'
            % a(info["DISPLAY_NAME"])]
    out += ['      <ComponentRef Id=%s />' % a(ref) for ref in refs]
    out += ['    </Feature>', '  </Product>', '</Wix>']
    return "\n".join(out) + "\n"


def fixes(tree):
    """What wixl 0.101 writes wrong or leaves out of the package's own rows,
    as SQL for msibuild: it marks immediate custom actions no-impersonate
    (2048), which only deferred ones may be, gives programs no file version,
    without which an upgrade cannot tell a newer program from an edited
    file, and has no component attributes."""
    sql = ["UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = 'SetInstallLocation'" % MSIDB_SET_PROPERTY,
           # Public properties that reach the installation's server side when
           # a deployment tool or a non-administrator passes them.
           "INSERT INTO `Property` (`Property`, `Value`) VALUES ('SecureCustomProperties', '%s')"
           % ";".join(["INSTALLDIR", URL_PROPERTY] + msiactions.secure_properties())]
    sql += ["UPDATE `Component` SET `Attributes` = %d WHERE `Component` = '%s'"
            % (PERMANENT | NEVER_OVERWRITE, component_id(rel)) for rel in CONFIGURATION]
    for path in sorted(Path(tree).rglob("*")):
        if path.suffix.lower() in (".exe", ".dll"):
            numbers, _ = makesetup.version_block(path)
            sql.append("UPDATE `File` SET `Version` = '%s', `Language` = '0' WHERE `File` = '%s'"
                       % (numbers, file_id(path.relative_to(tree).as_posix())))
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
    version = product_version(info["VERSION_NUMBERS"])
    out = dest / msi_name(version)
    dest.mkdir(parents=True, exist_ok=True)
    made = shortcutlist.of_tree(tree)
    names = msishortcuts.names_by_folder(tree, made)
    with tempfile.TemporaryDirectory() as tmp:
        # The cabinet keeps each file's date: a copy dated BUILD_DATE.
        copy = Path(tmp) / "Tessaron"
        shutil.copytree(tree, copy)
        for path in copy.rglob("*"):
            os.utime(path, (BUILD_EPOCH, BUILD_EPOCH))
        msiactions.close_library(Path(tmp), signer)
        source = Path(tmp) / "tessaron.wxs"
        source.write_text(wxs(tree, info, made, names), encoding="utf-8")
        # wixl dates the package by the clock; a fixed date gives the same bytes.
        _run(["faketime", "-f", BUILD_DATE, "wixl", "-a", "x86", "-o", str(out), str(source)])
    for sql in (fixes(tree) + msiactions.fixes(UPGRADE_CODE, version, info["BASE_URL"]) +
                msishortcuts.fixes(made)):
        _run(["msibuild", str(out), "-q", sql])
    tables = dict(msiactions.tables(), **msishortcuts.tables(made, names, info["BASE_URL"]))
    with tempfile.TemporaryDirectory() as tmp:
        for table, text in tables.items():
            (Path(tmp) / (table + ".idt")).write_text(text, encoding="cp1252")
            _run(["msibuild", str(out), "-i", str(Path(tmp) / (table + ".idt"))])
    # wixl draws the package code at random; this one changes with the tree.
    _run(["msibuild", str(out), "-s", info["DISPLAY_NAME"], info["PUBLISHER"], "Intel;1033",
          guid("package", tree_digest(tree))])
    if signer:
        signer.sign(out, info["DISPLAY_NAME"])
    return out
