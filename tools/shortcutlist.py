"""The shortcuts that KorvexShortcutMaker.exe -p tessaron makes of an
installation, read from its bin\\shortcut.conf and wrapper.conf with the
maker's own rules, for the MSI, which makes the same ones from its tables.

The list is read as the maker reads it: lines of at most 1023 bytes in text
mode, "[SHORTCUT]" and "[URL]" opening sections from a line's first byte,
'#' comments, and eight '|'-separated fields, the optional ones taken only
when a '|' follows them. An entry the maker would pass over for its name or
folder fails the build here instead: the list is the package's own.
"""
import re
from collections import namedtuple
from pathlib import Path

PROGRAMS, URLS = "[SHORTCUT]", "[URL]"
LINE_CAPACITY = 1023
SERVER_KEY = b"wrapper.ntservice.name="
# A program entry with this exact target is the system's command prompt,
# never tested for existence and never copied to the desktop or bin.
COMMAND_PROMPT = "cmd.exe"
NORMAL, MINIMISED = 1, 7  # window states

# Where a shortcut goes: the menu folder (or its subfolder), the desktop,
# the bin folder. kind is "lnk" or "url"; target is a file name relative to
# bin, COMMAND_PROMPT, the URL, or HOME: the home-folder shortcut, which
# opens the installation's folder in Explorer, and whose arguments and icon
# (None) are the folder and one of Windows' own.
Shortcut = namedtuple("Shortcut", "place subfolder name kind target arguments icon show")
MENU, DESKTOP, BIN = "menu", "desktop", "bin"
HOME = "explorer.exe"

_NOT_IN_NAMES = set('\\/:*?"<>|')


def lines(data):
    """The list's lines as the maker reads them: CR LF as LF, each line in
    pieces of at most 1023 bytes, one trailing LF removed."""
    text = data.replace(b"\r\n", b"\n").decode("cp1252")
    pos = 0
    while pos < len(text):
        piece = text[pos:pos + LINE_CAPACITY]
        end = piece.find("\n")
        if end >= 0:
            piece = piece[:end + 1]
        pos += len(piece)
        yield piece[:-1] if piece.endswith("\n") else piece


def split_entry(line):
    """The eight fields of an entry line as a dict, or None when the line is
    dropped (its target or link name missing)."""
    def field(start):
        bar = line.find("|", start)
        return (line[start:], None) if bar < 0 else (line[start:bar], bar + 1)

    target, start = field(0)
    if start is None or not target:
        return None
    name, start = field(start)
    if start is None or not name:
        return None
    entry = {"target": target, "name": name, "subfolder": "", "arguments": "", "icon": -1}
    text, after = field(start)
    if after is not None:
        entry["subfolder"], start = text, after
    for key in ("desktop", "bin"):
        entry[key], after = field(start)
        start = after if after is not None else len(line)
    text, after = field(start)
    if after is not None:
        entry["arguments"], start = text, after
    text, after = field(start)
    if after is not None:
        if re.fullmatch(r"[0-9]+", text):
            entry["icon"] = int(text)
        start = after
    entry["show"] = NORMAL if field(start)[0] == "1" else MINIMISED
    return entry


def entries(data):
    """(section, fields) of each entry line, in the list's order."""
    section = None
    for line in lines(data):
        if line.startswith(PROGRAMS):
            section = PROGRAMS
        elif line.startswith(URLS):
            section = URLS
        elif section and not line.startswith("#"):
            fields = split_entry(line)
            if fields:
                yield section, fields


def server_name(wrapper_conf):
    """The service's name in wrapper.conf, which names the menu folder and
    the home-folder shortcut."""
    for line in wrapper_conf.replace(b"\r\n", b"\n").split(b"\n"):
        if line.startswith(SERVER_KEY):
            return line[len(SERVER_KEY):].decode("cp1252")
    raise RuntimeError("wrapper.conf names no service (%s)" % SERVER_KEY.decode())


def _check_name(name, what, line):
    if not name or set(name) & _NOT_IN_NAMES or name.strip(". ") == "":
        raise RuntimeError("shortcut.conf: %s %r is no name of a file in its folder: %s" % (what, name, line))


def shortcuts(list_data, wrapper_conf, bin_files):
    """The maker's shortcuts of the list, in the order it makes them, each
    place and name once (a later entry writes over an earlier one), the
    home-folder shortcut last. bin_files: the file names in bin, for the
    maker's existence test of program targets (relative to bin)."""
    made = {}
    present = {name.replace("/", "\\").lower() for name in bin_files}
    for section, e in entries(list_data):
        line = "|".join((e["target"], e["name"], e["subfolder"]))
        kind = "lnk" if section == PROGRAMS else "url"
        _check_name(e["name"], "link name", line)
        if not e["name"].lower().endswith("." + kind):
            raise RuntimeError("shortcut.conf: link name %r does not end in .%s" % (e["name"], kind))
        if e["subfolder"]:
            _check_name(e["subfolder"], "subfolder", line)
        places = [(MENU, e["subfolder"])]
        if e["desktop"] == "1":
            places.append((DESKTOP, ""))
        if e["bin"] == "1":
            places.append((BIN, ""))
        if kind == "lnk":
            if e["target"] == COMMAND_PROMPT:
                places = places[:1]
            elif e["target"].lower() not in present:
                continue
            arguments, show = e["arguments"], e["show"]
        else:
            arguments, show = "", None
        for place, subfolder in places:
            made[(place, subfolder.lower(), e["name"].lower())] = Shortcut(
                place, subfolder, e["name"], kind, e["target"], arguments, e["icon"], show)
    server = server_name(wrapper_conf)
    _check_name(server, "service name", server)
    home = Shortcut(MENU, "", server + ".lnk", "lnk", HOME, None, None, NORMAL)
    made[(MENU, "", home.name.lower())] = home
    return list(made.values())


def of_tree(tree):
    """What the maker makes of an installation tree's bin\\shortcut.conf."""
    bin_folder = Path(tree) / "bin"
    bin_files = [p.relative_to(bin_folder).as_posix() for p in bin_folder.rglob("*") if p.is_file()]
    return shortcuts((bin_folder / "shortcut.conf").read_bytes(),
                     (Path(tree) / "repository" / "conf" / "wrapper.conf").read_bytes(), bin_files)
