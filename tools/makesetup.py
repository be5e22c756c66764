#!/usr/bin/env python3
"""The setup, Tessaron-Setup.exe, made by makensis from installer/tessaron.nsi
and the installation tree of make dist.

The setup's names and numbers are read from the agent's version block
(agent/agent.rc) and settings (agent/settings.h): display name, version and
publisher for Apps and features, the base URL of the agent's Run value. The
file list is the tree's, written as NSIS macros: the uninstaller removes
what the setup installed, and nothing else.
"""
import re
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "installer" / "tessaron.nsi"
SETUP = "Tessaron-Setup.exe"
# The configuration an administrator adapts: kept when changed since installed.
KEPT_IF_CHANGED = {"bin/shortcut.conf", "repository/conf/wrapper.conf"}


def _literals(expression, defines):
    """The text of a resource-script expression: string literals and macro
    names of settings.h, side by side, with its closing NUL dropped."""
    text = ""
    for literal, name in re.findall(r'"((?:[^"\\]|\\.)*)"|([A-Za-z_]\w*)', expression):
        text += defines[name] if name else literal
    return text.replace("\\0", "")


def version_info():
    settings = (ROOT / "agent" / "settings.h").read_text()
    defines = dict(re.findall(r'^#define (\w+) "([^"]*)"$', settings, re.M))
    rc = (ROOT / "agent" / "agent.rc").read_text()

    def value(key):
        return _literals(re.search(r'VALUE "%s", (.*)$' % key, rc, re.M).group(1), defines)
    return {
        "DISPLAY_NAME": value("ProductName"),
        "VERSION": value("FileVersion"),
        "PUBLISHER": value("CompanyName"),
        "VERSION_NUMBERS": ".".join(re.search(r"^FILEVERSION (\d+), (\d+), (\d+), (\d+)", rc, re.M).groups()),
        "BASE_URL": defines["AGENT_DEFAULT_BASE_URL"],
    }


def _quote(text):
    assert '"' not in text and "$" not in text, text
    return '"%s"' % text


def list_entries(conf):
    """(section, fields) of each entry of a shortcut list's bytes: every
    line in a section that is neither blank nor a # comment."""
    section = None
    for line in conf.decode("latin-1").splitlines():
        if line.startswith("["):
            section = line.strip()
        elif section and line.strip() and not line.startswith("#"):
            yield section, line.split("|")


def bin_links(conf):
    """The shortcuts that the shortcut maker puts into bin (field 5 is 1):
    its -d takes only the Start-menu folder and the desktop copies away."""
    return ["bin/" + fields[1].strip() for section, fields in list_entries(conf)
            if section == "[SHORTCUT]" and len(fields) > 4 and fields[4].strip() == "1" and fields[1].strip()]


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
    for rel in bin_links((tree / "bin" / "shortcut.conf").read_bytes()):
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
    return "\n".join(install + [""] + remove + [""] + carry) + "\n"


def build(dest, tree, signer=None):
    """Compiles dest/Tessaron-Setup.exe from the tree; signs it (and its
    uninstaller) with signer. Returns its path."""
    dest, tree = Path(dest).resolve(), Path(tree).resolve()
    out = dest / SETUP
    size = sum(p.stat().st_size for p in tree.rglob("*") if p.is_file())
    defines = dict(version_info(), OUTFILE=str(out), TREE_BYTES=str(size))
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
