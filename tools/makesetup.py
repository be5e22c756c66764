#!/usr/bin/env python3
"""The setup, Tessaron-Setup.exe, made by makensis from installer/tessaron.nsi
and the installation tree of make dist.

The setup's names and numbers for Apps and features (display name, version,
publisher), the base URL of the agent's Run value and the names by which it
finds running agents (their window class and close event) are the #defines
of the agent's headers (agent/version.h, settings.h, resource.h), as the
compiler expands them, handed to makensis as defines; the tree's
bin\\TessaronAgent.exe must carry the same in its version block. The file
list is the tree's, written as NSIS macros: the uninstaller removes what the
setup installed, and nothing else.
"""
import ast
import re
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
# The agent's headers, and the #defines of theirs that the setup gets under
# its own names: the names and numbers of Apps and features, the agent's
# default server and pages, and the names by which the setup finds running
# agents.
HEADERS = ["version.h", "settings.h", "resource.h"]
SETUP_DEFINES = {
    "DISPLAY_NAME": "KX_PRODUCT_NAME",
    "VERSION": "KX_FILE_VERSION_TEXT",
    "PUBLISHER": "KX_COMPANY",
    "VERSION_NUMBERS": "KX_FILE_VERSION",
    "BASE_URL": "AGENT_DEFAULT_BASE_URL",
    "GUIDE": "AGENT_GUIDE_ENGLISH",
    "WEB_SITE": "AGENT_WEB_SITE",
    "AGENT_FORM_CLASS": "AGENT_FORM_CLASS",
    "AGENT_CLOSE_EVENT": "AGENT_CLOSE_EVENT",
}
# The texts of a version block that carry the names of Apps and features.
VERSION_TEXTS = {"DISPLAY_NAME": "ProductName", "VERSION": "FileVersion", "PUBLISHER": "CompanyName"}


def header_values(folder, headers, names):
    """{name: value} of the #defines names as the compiler expands them
    after including headers from folder: a string's literals joined and
    unescaped, a list of numbers as "2.0.0.10"."""
    source = "".join('#include "%s"\n' % header for header in headers)
    # Each name once in quotes, where the preprocessor leaves it, then expanded.
    source += "".join('"%s" @ %s\n' % (name, name) for name in names)
    done = subprocess.run(["i686-w64-mingw32-gcc", "-E", "-P", "-x", "c++", "-I", str(folder), "-"], input=source,
                          check=True, capture_output=True, text=True)
    values = {}
    for line in done.stdout.splitlines():
        found = re.fullmatch(r'"(\w+)" @ (.*)', line)
        if found:
            value = ast.literal_eval(found.group(2))
            values[found.group(1)] = ".".join(map(str, value)) if isinstance(value, tuple) else value
    return values


def version_block(exe):
    """A PE file's version block: its fixed file version ("2.0.0.10") and
    the texts of its string tables ({"ProductName": "Tessaron 2.0", ...}),
    as the resource compiler decompiles it."""
    # windres writes every character past ASCII as an escape.
    rc = subprocess.run(["i686-w64-mingw32-windres", "-i", str(exe), "-O", "rc"], check=True, capture_output=True,
                        text=True, encoding="latin-1").stdout
    block = rc[rc.index(" VERSIONINFO\n"):]
    block = block[:block.index("\nEND\n")]
    numbers = re.search(r"^ FILEVERSION (\d+), (\d+), (\d+), (\d+)$", block, re.M).groups()
    strings = block[block.index('BLOCK "StringFileInfo"'):]
    texts = {_rc_text(key): _rc_text(value) for key, value
             in re.findall(r'^ *VALUE (L?"(?:[^"]|"")*"), (L?"(?:[^"]|"")*")$', strings, re.M)}
    return ".".join(numbers), texts


# How windres -O rc writes a character that a plain one would not do for.
_RC_ESCAPES = {'""': '"', "\\\\": "\\", "\\n": "\n", "\\r": "\r", "\\t": "\t", "\\a": "\a"}


def _rc_character(escape):
    if escape in _RC_ESCAPES:
        return _RC_ESCAPES[escape]
    return chr(int(escape[2:], 16) if escape[1] == "x" else int(escape[1:], 8))


def _rc_text(literal):
    """The text of a string literal of windres -O rc ("", \\, \\n, octal
    \\351 and wide \\x263a escapes), with no trailing NUL."""
    body = literal[literal.index('"') + 1:-1]
    return re.sub(r'""|\\x[0-9a-fA-F]+|\\[0-7]{1,3}|\\.', lambda m: _rc_character(m.group()), body).rstrip("\0")


def agent_defines():
    """SETUP_DEFINES with the values of the agent's headers."""
    values = header_values(ROOT / "agent", HEADERS, SETUP_DEFINES.values())
    return {define: values[name] for define, name in SETUP_DEFINES.items()}


def version_info(tree, defines=None):
    """The names and numbers of the tree's agent, as its version block has
    them (the next release's tree carries its own), and the agent's default
    server and pages (of defines, agent_defines() when not given)."""
    numbers, texts = version_block(Path(tree) / AGENT)
    defines = defines or agent_defines()
    info = {define: texts[key] for define, key in VERSION_TEXTS.items()}
    info["VERSION_NUMBERS"] = numbers
    info.update((define, defines[define]) for define in ("BASE_URL", "GUIDE", "WEB_SITE"))
    return info


def _quote(text):
    assert '"' not in text and "$" not in text, text
    return '"%s"' % text


def bin_links(tree):
    """The shortcuts that the shortcut maker puts into bin (field 5 is 1):
    its -d takes only the Start-menu folder and the desktop copies away."""
    return ["bin/" + s.name for s in shortcutlist.of_tree(tree) if s.place == shortcutlist.BIN]


def tree_macros(tree):
    """InstallTree and RemoveTree for every file and folder of the tree (and
    the shortcuts that the sample list puts into bin), and CarryOverKept for
    a move to another folder."""
    files = sorted(p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_file())
    folders = sorted({str(Path(f).parent.as_posix()) for f in files} - {"."} |
                     {p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_dir()})
    win = lambda rel: rel.replace("/", "\\")  # noqa: E731
    links = bin_links(tree)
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
    for rel in links + [SETUP]:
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
    names = folders + files + WRITTEN + links + sorted(rel + ".new" for rel in KEPT_IF_CHANGED)
    known = ["!macro TreeNameFunction", "; Takes a path relative to the installation from the stack and puts",
             "; back 1 when the setup writes it, else 0.", "Function IsTreeName", "    Exch $0"]
    known += ['    StrCmp $0 "%s" known' % win(rel) for rel in names]
    known += ["    StrCpy $0 0", "    Goto done", "    known:", "    StrCpy $0 1", "    done:", "    Exch $0",
              "FunctionEnd", "!macroend"]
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
    files += bin_links(tree)
    folders = [p.relative_to(tree).as_posix() for p in tree.rglob("*") if p.is_dir()]
    return {"TREE_DEEPEST_FILE": str(max(len("/" + rel) for rel in files)),
            "TREE_DEEPEST_FOLDER": str(max(len("/" + rel) for rel in folders))}


def build(dest, tree, signer=None):
    """Compiles dest/Tessaron-Setup.exe from the tree; signs it (and its
    uninstaller) with signer. Returns its path."""
    dest, tree = Path(dest).resolve(), Path(tree).resolve()
    defines = agent_defines()
    # The setup's names and numbers are the headers': never on an agent of another build.
    stale = {define: value for define, value in version_info(tree, defines).items()
             if defines[define] != value}
    if stale:
        raise ValueError("the tree's %s is not the agent of agent/version.h (it says %s): build it again"
                         % (AGENT, stale))
    out = dest / SETUP
    size = sum(p.stat().st_size for p in tree.rglob("*") if p.is_file())
    defines.update(OUTFILE=str(out), TREE_BYTES=str(size), **deepest_paths(tree))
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
