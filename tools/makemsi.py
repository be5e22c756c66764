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
import shortcutlist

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


# A name that Windows Installer may take as the short one as it is.
_SHORT_NAME = re.compile(r"[A-Za-z0-9_^$~!#%&'(){}@`-]{1,8}(\.[A-Za-z0-9_^$~!#%&'(){}@`-]{1,3})?")


def filenames(names):
    """The Filename column's text of each long name of one folder: the name
    itself when it is a valid 8.3 name, else "SHORT~N.EXT|long name", as the
    column wants a short name beside every long one (for volumes and
    machines without long names)."""
    taken = {name.lower() for name in names if _SHORT_NAME.fullmatch(name)}
    out = {}
    for name in names:
        if _SHORT_NAME.fullmatch(name):
            out[name] = name
            continue
        stem, dot, ext = name.rpartition(".") if "." in name.lstrip(".") else (name, "", "")
        base = re.sub(r"[^A-Za-z0-9]", "", stem).upper() or "F"
        ext = re.sub(r"[^A-Za-z0-9]", "", ext).upper()[:3]
        n = 1
        while True:
            tail = "~%d" % n
            short = base[:8 - len(tail)] + tail + ("." + ext if ext else "")
            if short.lower() not in taken:
                break
            n += 1
        taken.add(short.lower())
        out[name] = "%s|%s" % (short, name)
    return out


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
# Its default is the agent's own (info["BASE_URL"]); GIVEN_URL keeps the
# command line's through AppSearch.
URL_PROPERTY, URL_VALUE, GIVEN_URL = "SERVERURL", "ServerUrl", "GIVENSERVERURL"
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


def tree_digest(tree):
    digest = hashlib.sha256()
    for path in sorted(Path(tree).rglob("*")):
        digest.update(path.relative_to(tree).as_posix().encode() + b"\0")
        if path.is_file():
            digest.update(path.read_bytes())
    return digest.hexdigest()


# The shortcuts of bin\shortcut.conf, as the maker makes them for every
# user (-p tessaron -a): the menu folder named after the service, with its
# subfolders, the desktop copies and the bin copies, all in one component
# keyed on the menu folder's value in the machine's Tessaron key, so that a
# repair makes every one again. An icon of a shortcut comes from the
# package's Icon table, which holds the maker's program for it: Windows
# Installer keeps that copy in its own folder, where a repair of the
# installation's files cannot lose it. The .url files are written as ini
# files, which uninstall empties, and RemoveFile rows delete.
MENU_FOLDER, SHORTCUTS_VALUE = "TessaronMenu", "MsiShortcuts"
MAKER = "KorvexShortcutMaker.exe"
PLACE_FOLDERS = {shortcutlist.DESKTOP: "DesktopFolder"}
URL_SECTION = "InternetShortcut"
INSTALL_ON_REMOVE = 2


def _formatted(text):
    """text, as a Formatted column shows it: brackets and braces literal."""
    return re.sub(r"[\[\]{}]", lambda m: "[\\%s]" % m.group(0), text)


def shortcuts_of(tree):
    bin_files = [p.relative_to(Path(tree) / "bin").as_posix() for p in (Path(tree) / "bin").rglob("*") if p.is_file()]
    return shortcutlist.shortcuts((Path(tree) / "bin" / "shortcut.conf").read_bytes(),
                                  (Path(tree) / "repository" / "conf" / "wrapper.conf").read_bytes(), bin_files)


def _shortcut_folder(shortcut):
    """The Directory key of the folder a shortcut goes into."""
    if shortcut.place == shortcutlist.BIN:
        return _folder_id("bin")
    if shortcut.place == shortcutlist.DESKTOP:
        return PLACE_FOLDERS[shortcut.place]
    return _identifier("m", shortcut.subfolder.lower()) if shortcut.subfolder else MENU_FOLDER


def _shortcut_key(shortcut):
    return _identifier("s", "%s/%s/%s" % (shortcut.place, shortcut.subfolder.lower(), shortcut.name.lower()))


def names_by_folder(tree, made):
    """The Filename text of each name that the package writes into a
    folder, by the folder's Directory key: the tree's files and folders,
    the shortcuts, and the menu's subfolders."""
    by_folder = {}
    for path in [tree] + sorted(p for p in tree.rglob("*") if p.is_dir()):
        by_folder[_folder_id(path.relative_to(tree).as_posix())] = [c.name for c in sorted(path.iterdir())]
    for shortcut in made:
        by_folder.setdefault(_shortcut_folder(shortcut), []).append(shortcut.name)
        if shortcut.subfolder:
            by_folder.setdefault(MENU_FOLDER, []).append(shortcut.subfolder)
    return {folder: filenames(list(dict.fromkeys(names))) for folder, names in by_folder.items()}


def wxs(tree, info, source="Tessaron"):
    """The .wxs text of the tree, with the names and numbers of info
    (makesetup.version_info), its files named as below source (a copy of
    the tree beside the .wxs file: wixl takes only relative paths)."""
    tree = Path(tree)
    version = product_version(info["VERSION_NUMBERS"])
    made = shortcuts_of(tree)
    names = names_by_folder(tree, made)
    server = shortcutlist.server_name((tree / "repository" / "conf" / "wrapper.conf").read_bytes())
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
           '    <Icon Id=%s SourceFile=%s />' % (a(MAKER), a("%s/bin/%s" % (source, MAKER))),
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
           '    <Property Id=%s>' % a(SETUP_FOUND),
           '      <RegistrySearch Id="SetupInstallation" Root="HKLM" Key=%s Name="InstallLocation" Type="raw" />'
           % a(SETUP_UNINSTALL_KEY),
           '    </Property>',
           '    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]" />',
           '    <InstallExecuteSequence>',
           # After CostFinalize, when INSTALLDIR is the folder it will be.
           '      <Custom Action="SetInstallLocation" Sequence="1001" />',
           '    </InstallExecuteSequence>',
           *close_agents_wxs(),
           '    <Directory Id="TARGETDIR" Name="SourceDir">',
           '      <Directory Id="ProgramMenuFolder">',
           '        <Directory Id=%s Name=%s>' % (a(MENU_FOLDER), a(filenames([server])[server]))]
    for subfolder in sorted({s.subfolder for s in made if s.subfolder}, key=str.lower):
        out.append('          <Directory Id=%s Name=%s />' % (a(_identifier("m", subfolder.lower())),
                                                             a(names[MENU_FOLDER][subfolder])))
    out += ['        </Directory>',
            '      </Directory>',
            '      <Directory Id="DesktopFolder" />',
            '      <Directory Id="ProgramFilesFolder">',
            '        <Directory Id="INSTALLDIR" Name=%s>' % a(FOLDER)]
    refs = []

    def folder(rel, depth):
        indent = "  " * (depth + 5)
        here = names[_folder_id(rel)]
        for path in sorted((tree / rel).iterdir()):
            child = path.relative_to(tree).as_posix()
            if path.is_dir():
                out.append('%s<Directory Id=%s Name=%s>' % (indent, a(_folder_id(child)), a(here[path.name])))
                folder(child, depth + 1)
                out.append('%s</Directory>' % indent)
            else:
                component = _identifier("c", child)
                refs.append(component)
                out.append('%s<Component Id=%s Guid=%s>' % (indent, a(component), a(guid("file", child.lower()))))
                out.append('%s  <File Id=%s Name=%s Source=%s KeyPath="yes" />'
                           % (indent, a(_identifier("f", child)), a(here[path.name]), a("%s/%s" % (source, child))))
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
    out += ['        </Directory>', '      </Directory>', '    </Directory>']
    out += ['    <DirectoryRef Id=%s>' % a(MENU_FOLDER),
            '      <Component Id="Shortcuts" Guid=%s>' % a(guid("shortcuts", SHORTCUTS_VALUE)),
            '        <RegistryValue Root="HKLM" Key=%s Name=%s Value=%s Type="string" KeyPath="yes" />'
            % (a(FOLDER_KEY), a(SHORTCUTS_VALUE), a("[%s]" % MENU_FOLDER))]
    for shortcut in made:
        if shortcut.kind != "lnk":
            continue
        attributes = {"Id": _shortcut_key(shortcut), "Directory": _shortcut_folder(shortcut),
                      "Name": names[_shortcut_folder(shortcut)][shortcut.name]}
        if shortcut.target == shortcutlist.HOME:
            attributes.update(Target="[WindowsFolder]explorer.exe", Arguments="[INSTALLDIR]",
                              WorkingDirectory="INSTALLDIR")
        else:
            attributes.update(Target="[WindowsFolder]system32\\cmd.exe"
                              if shortcut.target == shortcutlist.COMMAND_PROMPT
                              else "[#%s]" % _identifier("f", "bin/" + shortcut.target.replace("\\", "/")),
                              WorkingDirectory=_folder_id("bin"))
            if shortcut.arguments:
                attributes["Arguments"] = _formatted(shortcut.arguments)
            if shortcut.icon >= 0:
                attributes.update(Icon=MAKER, IconIndex=str(shortcut.icon))
        out.append('        <Shortcut %s />' % " ".join("%s=%s" % (k, a(v)) for k, v in attributes.items()))
    out += ['      </Component>', '    </DirectoryRef>']
    refs.append("Shortcuts")
    out += ['    <Feature Id="Tessaron" Title=%s Level="1" ConfigurableDirectory="INSTALLDIR">'
            % a(info["DISPLAY_NAME"])]
    out += ['      <ComponentRef Id=%s />' % a(ref) for ref in refs]
    out += ['    </Feature>', '  </Product>', '</Wix>']
    return "\n".join(out) + "\n"


# Why a package refuses to run, each an error action (type 19) whose name
# and action text say why in the log (Wine's msiexec logs those, not the
# message), ending the install with 1603. A removal is never refused.
NOT_REMOVAL = 'NOT (REMOVE ~= "ALL")'
OLDER_FOUND, NEWER_FOUND, SETUP_FOUND = "OLDERTESSARON", "NEWERTESSARON", "TESSARONSETUP"
REFUSALS = [
    ("RefuseServerUrl", NOT_REMOVAL + ' AND NOT (%s ~<< "http://" OR %s ~<< "https://")' % (URL_PROPERTY, URL_PROPERTY),
     "SERVERURL must be an http:// or https:// address, not [SERVERURL]."),
    ("RefuseDowngrade", NEWER_FOUND + " AND " + NOT_REMOVAL,
     "A newer version of [ProductName] is installed: remove it first to install this one."),
    ("RefuseSetupInstallation", SETUP_FOUND + " AND " + NOT_REMOVAL,
     "[ProductName] is installed by Tessaron-Setup.exe in [%s]: remove it first (Apps and features, or its "
     "Uninstall.exe /S); its wrapper.conf and shortcut.conf stay and are kept when this package installs there."
     % SETUP_FOUND),
]
# The setup's own uninstall entry, which tells its installation.
SETUP_UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaron"
# Every release of the product replaces the one before, after the new one is
# in place (RemoveExistingProducts after InstallFinalize), so that the older
# package's removal finds its files the newer one's, kept by their shared
# component codes, and takes none of them, edited configuration included.
MSIDB_UPGRADE_MIGRATE_FEATURES, MSIDB_UPGRADE_ONLY_DETECT, MSIDB_UPGRADE_MAX_INCLUSIVE = 1, 2, 512
# Newer is up to a version no release reaches: Wine's msiexec takes a
# missing maximum for 0, and compares by a signed difference, which a major
# number above 127 overflows.
HIGHEST_VERSION = "127.255.65535"
MSIDB_ERROR_ACTION = 19
MSIDB_SET_PROPERTY = 51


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
    return ["UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = '%s'" % (MSIDB_SET_PROPERTY, CLOSE_DATA_ACTION),
            "UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = '%s'" % (CLOSE_TYPE, CLOSE_ACTION)]


def close_agents_library(folder, signer):
    """The library beside the .wxs in folder, signed by signer when given."""
    library = Path(folder) / CLOSE_LIBRARY
    shutil.copyfile(BIN / CLOSE_LIBRARY, library)
    if signer:
        signer.sign(library)


def fixes(tree, info):
    """What wixl 0.101 writes wrong or leaves out, as SQL for msibuild: it
    marks immediate custom actions no-impersonate (2048), which only
    deferred ones may be, gives programs no file version, without which an
    upgrade cannot tell a newer program from an edited file, and has no
    upgrade rows (its MajorUpgrade removes the older product first, which
    deletes an edited wrapper.conf), error actions or component
    attributes."""
    version = product_version(info["VERSION_NUMBERS"])
    sql = ["UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = 'SetInstallLocation'" % MSIDB_SET_PROPERTY,
           # Public properties that reach the installation's server side when
           # a deployment tool or a non-administrator passes them.
           "INSERT INTO `Property` (`Property`, `Value`) VALUES ('SecureCustomProperties', '%s')"
           % ";".join(("INSTALLDIR", URL_PROPERTY, OLDER_FOUND, NEWER_FOUND)),
           "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) "
           "VALUES ('%s', '', '%s', %d, '%s')" % (UPGRADE_CODE, version, MSIDB_UPGRADE_MIGRATE_FEATURES, OLDER_FOUND),
           "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) "
           "VALUES ('%s', '%s', '%s', %d, '%s')" % (UPGRADE_CODE, version, HIGHEST_VERSION,
                                                   MSIDB_UPGRADE_ONLY_DETECT | MSIDB_UPGRADE_MAX_INCLUSIVE, NEWER_FOUND)]
    # Both sequences: a silent install runs only the second. The address
    # given on the command line wins over the machine's, which AppSearch
    # reads back, and that one over the agent's default.
    actions = [("FindRelatedProducts", None, 25),
               ("KeepGivenServerUrl", URL_PROPERTY, 40),
               ("TakeGivenServerUrl", GIVEN_URL, 51),
               ("TakeDefaultServerUrl", "NOT " + URL_PROPERTY, 52)]
    actions += [(name, condition, 60 + i) for i, (name, condition, _) in enumerate(REFUSALS)]
    for sequence in ("InstallUISequence", "InstallExecuteSequence"):
        sql += ["INSERT INTO `%s` (`Action`, `Condition`, `Sequence`) VALUES ('%s', '%s', %d)"
                % (sequence, name, condition, number) if condition else
                "INSERT INTO `%s` (`Action`, `Sequence`) VALUES ('%s', %d)" % (sequence, name, number)
                for name, condition, number in actions]
    sql += ["INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('%s', %d)" % action
            for action in (("MigrateFeatureStates", 1200), ("RemoveExistingProducts", 6700))]
    sql += ["INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('%s', %d, '%s', '%s')"
            % action for action in (("KeepGivenServerUrl", MSIDB_SET_PROPERTY, GIVEN_URL, "[%s]" % URL_PROPERTY),
                                    ("TakeGivenServerUrl", MSIDB_SET_PROPERTY, URL_PROPERTY, "[%s]" % GIVEN_URL),
                                    ("TakeDefaultServerUrl", MSIDB_SET_PROPERTY, URL_PROPERTY, info["BASE_URL"]))]
    for name, _, message in REFUSALS:
        sql.append("INSERT INTO `CustomAction` (`Action`, `Type`, `Target`) VALUES ('%s', %d, '%s')"
                   % (name, MSIDB_ERROR_ACTION, message.replace("'", "''")))
    sql += ["UPDATE `Component` SET `Attributes` = %d WHERE `Component` = '%s'"
            % (PERMANENT | NEVER_OVERWRITE, _identifier("c", rel)) for rel in CONFIGURATION]
    sql += close_agents_fixes()
    for path in sorted(Path(tree).rglob("*")):
        if path.suffix.lower() in (".exe", ".dll"):
            numbers, _ = makesetup.version_block(path)
            rel = path.relative_to(tree).as_posix()
            sql.append("UPDATE `File` SET `Version` = '%s', `Language` = '0' WHERE `File` = '%s'"
                       % (numbers, _identifier("f", rel)))
    return sql


def shortcut_fixes(tree):
    """What wixl's Shortcut element leaves out, the window state, and the
    actions of the IniFile table, which it does not know, at their
    standard places."""
    sql = ["UPDATE `Shortcut` SET `ShowCmd` = %d WHERE `Shortcut` = '%s'" % (shortcut.show, _shortcut_key(shortcut))
           for shortcut in shortcuts_of(tree) if shortcut.kind == "lnk"]
    sql += ["INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('%s', %d)" % action
            for action in (("RemoveIniValues", 3100), ("WriteIniValues", 5100))]
    return sql


def _idt(columns, types, table, rows):
    """A table in msibuild's import format (tab-separated, a row a line)."""
    lines = ["\t".join(columns), "\t".join(types), "%s\t%s" % (table, columns[0])]
    for row in rows:
        if any("\t" in str(value) or "\n" in str(value) for value in row):
            raise RuntimeError("no tab or line feed may stand in a %s row: %r" % (table, row))
        lines.append("\t".join("" if value is None else str(value) for value in row))
    return "\r\n".join(lines) + "\r\n"


def imported_tables(tree, info):
    """The tables that wixl does not write, for msibuild's import: the
    refusals' action texts, and the IniFile and RemoveFile tables: each .url shortcut's keys, written
    as the shortcut library writes them (URL, and IconFile and IconIndex
    when it has an icon), its file removed on uninstall, and the menu's
    folders with it. An address that begins with the agent's default begins
    with SERVERURL instead, as the setup writes the list."""
    tree = Path(tree)
    made = shortcuts_of(tree)
    names = names_by_folder(tree, made)
    maker = "[#%s]" % _identifier("f", "bin/" + MAKER)
    ini, remove = [], []
    for shortcut in made:
        if shortcut.kind != "url":
            continue
        key, folder = _shortcut_key(shortcut), _shortcut_folder(shortcut)
        filename = names[folder][shortcut.name]
        url = shortcut.target
        url = ("[%s]" % URL_PROPERTY + _formatted(url[len(info["BASE_URL"]):])
               if url.startswith(info["BASE_URL"]) else _formatted(url))
        keys = [("URL", url)]
        if shortcut.icon >= 0:
            keys += [("IconFile", maker), ("IconIndex", shortcut.icon)]
        ini += [(key + "_" + name, filename, folder, URL_SECTION, name, value, 0, "Shortcuts") for name, value in keys]
        remove.append((key, "Shortcuts", filename, folder, INSTALL_ON_REMOVE))
    subfolders = sorted({_shortcut_folder(s) for s in made if s.subfolder})
    remove += [(folder, "Shortcuts", None, folder, INSTALL_ON_REMOVE) for folder in subfolders + [MENU_FOLDER]]
    return {
        "ActionText": _idt(["Action", "Description", "Template"], ["s72", "L0", "L0"], "ActionText",
                           [(name, message, None) for name, _, message in REFUSALS]),
        "IniFile": _idt(["IniFile", "FileName", "DirProperty", "Section", "Key", "Value", "Action", "Component_"],
                        ["s72", "l255", "S72", "l96", "l128", "l255", "i2", "s72"], "IniFile", ini),
        "RemoveFile": _idt(["FileKey", "Component_", "FileName", "DirProperty", "InstallMode"],
                           ["s72", "s72", "L255", "s72", "i2"], "RemoveFile", remove),
    }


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
    for sql in fixes(tree, info) + shortcut_fixes(tree):
        _run(["msibuild", str(out), "-q", sql])
    with tempfile.TemporaryDirectory() as tmp:
        for table, text in imported_tables(tree, info).items():
            (Path(tmp) / (table + ".idt")).write_text(text, encoding="cp1252")
            _run(["msibuild", str(out), "-i", str(Path(tmp) / (table + ".idt"))])
    # wixl draws the package code at random; this one changes with the tree.
    _run(["msibuild", str(out), "-s", info["DISPLAY_NAME"], info["PUBLISHER"], "Intel;1033",
          guid("package", tree_digest(tree))])
    if signer:
        signer.sign(out, info["DISPLAY_NAME"])
    return out
