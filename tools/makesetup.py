#!/usr/bin/env python3
"""The setup, Tessaron-Setup.exe, made by makensis from installer/tessaron.nsi
and the installation tree of make dist.

The setup's names and numbers for Apps and features (display name, version,
publisher) are those of the tree's bin\\TessaronAgent.exe, read from its
version block; the base URL of the agent's Run value is the agent's default
(agent/settings.h). The file list is the tree's, written as NSIS macros: the
uninstaller removes what the setup installed, and nothing else.
"""
import re
import struct
import subprocess
import tempfile
from pathlib import Path

import shortcutlist

ROOT = Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "installer" / "tessaron.nsi"
SETUP = "Tessaron-Setup.exe"
# What the setup writes besides the tree: its uninstaller, and its own copy,
# which Apps and features' Modify runs to repair the installation.
WRITTEN = ["Uninstall.exe", SETUP]
AGENT = "bin/TessaronAgent.exe"
# The configuration an administrator adapts: kept when changed since installed.
KEPT_IF_CHANGED = {"bin/shortcut.conf", "repository/conf/wrapper.conf"}
RT_VERSION = 16


def _version_resource(exe):
    """The bytes of a PE file's version resource (its first name and language)."""
    data = Path(exe).read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
    sections = pe + 24 + optional_size
    for at in range(sections, sections + 40 * count, 40):
        name, address, raw = struct.unpack_from("<8s4xI4xI", data, at)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        raise ValueError("%s has no resources" % exe)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, raw + directory + 12)
        return [struct.unpack_from("<II", data, raw + directory + 16 + 8 * i) for i in range(named + numbered)]

    [kind] = [target for key, target in entries(0) if key == RT_VERSION]
    first = entries(kind & 0x7FFFFFFF)[0][1]
    leaf = entries(first & 0x7FFFFFFF)[0][1]
    where, size = struct.unpack_from("<II", data, raw + leaf)
    return data[raw + where - address:raw + where - address + size]


def _nodes(block, at, end):
    """(key, value bytes, children's span) of each VS_VERSIONINFO node from at to end."""
    while at < end:
        length, value_length, text = struct.unpack_from("<HHH", block, at)
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_end = value_at + value_length * (2 if text else 1)
        yield key, block[value_at:value_end], ((value_end + 3) & ~3, at + length)
        at = (at + length + 3) & ~3


def version_block(exe):
    """A PE file's version block: its fixed file version ("2.0.0.10") and
    the texts of its string table ({"ProductName": "Tessaron 2.0", ...})."""
    block = _version_resource(exe)
    [(_, fixed, children)] = _nodes(block, 0, len(block))
    file_ms, file_ls = struct.unpack_from("<II", fixed, 8)
    texts = {}
    for key, _, tables in _nodes(block, *children):
        if key == "StringFileInfo":
            for _, _, strings in _nodes(block, *tables):
                for name, value, _ in _nodes(block, *strings):
                    texts[name] = value.decode("utf-16-le").rstrip("\0")
    return "%d.%d.%d.%d" % (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF), texts


def version_info(tree):
    numbers, texts = version_block(Path(tree) / "bin" / "TessaronAgent.exe")
    settings = (ROOT / "agent" / "settings.h").read_text()
    return {
        "DISPLAY_NAME": texts["ProductName"],
        "VERSION": texts["FileVersion"],
        "PUBLISHER": texts["CompanyName"],
        "VERSION_NUMBERS": numbers,
        "BASE_URL": re.search(r'^#define AGENT_DEFAULT_BASE_URL "([^"]*)"$', settings, re.M).group(1),
        "GUIDE": re.search(r'^#define AGENT_GUIDE_ENGLISH "([^"]*)"$', settings, re.M).group(1),
        "WEB_SITE": re.search(r'^#define AGENT_WEB_SITE "([^"]*)"$', settings, re.M).group(1),
    }


def _quote(text):
    assert '"' not in text and "$" not in text, text
    return '"%s"' % text


def bin_links(conf):
    """The shortcuts that the shortcut maker puts into bin (field 5 is 1):
    its -d takes only the Start-menu folder and the desktop copies away."""
    return ["bin/" + fields["name"] for section, fields in shortcutlist.entries(conf)
            if section == shortcutlist.PROGRAMS and fields["bin"] == "1"
            and fields["target"] != shortcutlist.COMMAND_PROMPT]


def tree_macros(tree):
    """InstallTree and RemoveTree for every file and folder of the tree (and
    the shortcuts that the sample list puts into bin), and CarryOverKept for
    a move to another folder."""
    files = sorted(p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_file())
    folders = sorted({str(Path(f).parent.as_posix()) for f in files} - {"."} |
                     {p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_dir()})
    win = lambda rel: rel.replace("/", "\\")  # noqa: E731
    install = ["!macro InstallTree"]
    for folder in folders:
        install.append('    CreateDirectory "$INSTDIR\\%s"' % win(folder))
    out_path = None
    for rel in files:
        folder, _, name = rel.rpartition("/")
        source = _quote(str(tree / rel))
        if rel in KEPT_IF_CHANGED:
            install.append('    !insertmacro InstallKeptIfChanged "%s" "%s" %s' % (win(folder), name, source))
            out_path = folder
            continue
        if folder != out_path:
            install.append('    SetOutPath "$INSTDIR%s"' % ("\\" + win(folder) if folder else ""))
            out_path = folder
        install.append("    File %s" % source)
    install.append("!macroend")
    remove = ["!macro RemoveTree"]
    for rel in files:
        if rel in KEPT_IF_CHANGED:
            remove.append('    !insertmacro RemoveKeptIfChanged "%s"' % win(rel))
            remove.append('    !insertmacro RemoveKeptIfChanged "%s.new"' % win(rel))
        else:
            remove.append('    !insertmacro RemoveInstalled "%s"' % win(rel))
    for rel in bin_links((tree / "bin" / "shortcut.conf").read_bytes()) + [SETUP]:
        remove.append('    !insertmacro RemoveInstalled "%s"' % win(rel))
    deepest_first = sorted(folders, key=lambda f: (-f.count("/"), f))
    for folder in deepest_first:
        remove.append('    !insertmacro RemoveFolder "$INSTDIR\\%s"' % win(folder))
    remove.append("!macroend")
    # A move: what the old folder's uninstaller kept, then its folders that are empty now.
    carry = ["!macro CarryOverKept FROM"]
    for rel in sorted(KEPT_IF_CHANGED):
        folder, _, name = rel.rpartition("/")
        carry.append('    !insertmacro CarryOver "${FROM}" "%s" "%s"' % (win(folder), name))
    for folder in deepest_first:
        carry.append('    RMDir "${FROM}\\%s"' % win(folder))
    carry.append("!macroend")
    # An upgrade first sees that it can write each file it replaces; the
    # agent's is written once the agents have been closed.
    writable = ["!macro CheckTreeWritable"]
    for rel in files + WRITTEN:
        if rel != AGENT:
            writable.append('    !insertmacro CheckWritable "%s"' % win(rel))
    writable.append("!macroend")
    # What a folder holds that is none of these, the setup did not install.
    links = bin_links((tree / "bin" / "shortcut.conf").read_bytes())
    names = folders + files + WRITTEN + links + sorted(rel + ".new" for rel in KEPT_IF_CHANGED)
    known = ["!macro TreeNameFunction", "; $R1: a path relative to the installation; $R2: 1 when the setup writes it.",
             "Function IsTreeName", "    StrCpy $R2 1"]
    known += ['    StrCmp $R1 "%s" known' % win(rel) for rel in names]
    known += ["    StrCpy $R2 0", "    known:", "FunctionEnd", "!macroend"]
    listing = ["!macro ListNotInstalledTree", '    !insertmacro ListNotInstalledIn ""']
    listing += ['    !insertmacro ListNotInstalledIn "%s\\"' % win(folder) for folder in folders]
    listing.append("!macroend")
    return "\n".join(install + [""] + remove + [""] + carry + [""] + writable + [""] + known + [""] + listing) + "\n"


def deepest_paths(tree):
    """The lengths of the longest file and folder path below the
    installation's folder, with their leading backslash: the tree's, the
    uninstaller, the .new copies and the shortcuts that the list puts into bin."""
    files = [p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_file()]
    files += ["Uninstall.exe"] + [rel + ".new" for rel in KEPT_IF_CHANGED]
    files += bin_links((tree / "bin" / "shortcut.conf").read_bytes())
    folders = [p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_dir()]
    return {"TREE_DEEPEST_FILE": str(max(len("/" + rel) for rel in files)),
            "TREE_DEEPEST_FOLDER": str(max(len("/" + rel) for rel in folders))}


def build(dest, tree, signer=None):
    """Compiles dest/Tessaron-Setup.exe from the tree; signs it (and its
    uninstaller) with signer. Returns its path."""
    dest, tree = Path(dest).resolve(), Path(tree).resolve()
    out = dest / SETUP
    size = sum(p.stat().st_size for p in tree.rglob("*") if p.is_file())
    defines = dict(version_info(tree), OUTFILE=str(out), TREE_BYTES=str(size), **deepest_paths(tree))
    if signer:
        import sign
        defines["SIGN_COMMAND"] = sign.command(defines["DISPLAY_NAME"] + " Setup")
    with tempfile.TemporaryDirectory() as tmp:
        listing = Path(tmp) / "tree.nsh"
        listing.write_text(tree_macros(tree))
        defines["TREE_NSH"] = str(listing)
        command = ["makensis", "-V2", "-INPUTCHARSET", "UTF8"]
        command += ["-D%s=%s" % item for item in sorted(defines.items())] + [str(SCRIPT)]
        done = subprocess.run(command, cwd=SCRIPT.parent, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("makensis failed:\n" + done.stdout + done.stderr)
    return out
