"""Helpers of the shortcut maker's end-to-end tests: an installation in a
scratch folder, runs of the maker in its bin folder, and readers for the
.lnk and .url files it leaves."""
import shutil
import struct

import wine

MAKER = "KorvexShortcutMaker.exe"
LIBRARY = "CREATESHORTCUT.DLL"


def text(data):
    """Standard output or error as text: the maker writes them in text mode."""
    return data.decode("latin-1").replace("\r\n", "\n")


def programs():
    return wine.user_folder("AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs")


def desktop():
    return wine.user_folder("Desktop")


# Every user's folders (-a), where Wine puts them in both prefixes.
def common_programs():
    return wine.DRIVE_C / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs"


def common_desktop():
    return wine.DRIVE_C / "users" / "Public" / "Desktop"


class Installation:
    """C:\\t\\mk-<name> with bin\\ (the maker, its library, given programs),
    repository\\conf\\wrapper.conf and bin\\shortcut.conf."""

    def __init__(self, name, server=None, shortcuts="", library=LIBRARY, programs_in_bin=()):
        self.win, self.path = wine.scratch("mk-" + name)
        self.bin = self.path / "bin"
        self.bin.mkdir()
        self.win_bin = self.win + "\\bin"
        wine.copy_program(MAKER, self.bin)
        if library == LIBRARY:
            wine.copy_program(LIBRARY, self.bin)
        elif library:
            wine.copy_program(library, self.bin, as_name=LIBRARY, source=wine.TESTBIN)
        conf = self.path / "repository" / "conf"
        conf.mkdir(parents=True)
        (conf / "wrapper.conf").write_bytes(
            b"wrapper.java.command=java\n" +
            (b"" if server is None else b"wrapper.ntservice.name=" + server.encode("latin-1") + b"\n"))
        (self.bin / "shortcut.conf").write_bytes(shortcuts.encode("latin-1"))
        for program in programs_in_bin:
            (self.bin / program).write_bytes(b"MZ")

    def start(self, *words):
        """Starts the maker in bin with the given words; wait() gives the wine.Run."""
        command = '"%s\\%s"' % (self.win_bin, MAKER)
        for w in words:
            command += " " + (('"%s"' % w) if (" " in w or not w) else w)
        return wine.start_program(command, cwd=self.win_bin)

    def run(self, *words):
        return self.start(*words).wait()


def remove_menu(*parts):
    """Deletes a folder below Programs left by an earlier run of a test."""
    shutil.rmtree(programs().joinpath(*parts), ignore_errors=True)


def files_below(folder):
    """Relative paths ('\\'-joined) of the files and folders below folder."""
    return sorted("\\".join(p.relative_to(folder).parts) for p in folder.rglob("*"))


# ---- .lnk ----------------------------------------------------------------

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


class Link:
    """The parts of a shell link file that the maker sets."""

    def __init__(self, data):
        assert data[:4] == b"\x4c\x00\x00\x00", "not a shell link"
        self.flags, self.attributes = struct.unpack_from("<II", data, 0x14)
        self.icon_index, self.show_command = struct.unpack_from("<iI", data, 0x38)
        pos = 0x4C
        if self.flags & HAS_ID_LIST:
            pos += 2 + struct.unpack_from("<H", data, pos)[0]
        self.local_path = None
        if self.flags & HAS_LINK_INFO:
            size, _, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, pos)
            if info_flags & 1:
                end = data.index(b"\0", pos + base_offset)
                self.local_path = data[pos + base_offset:end].decode("latin-1")
            pos += size
        self.strings = {}
        unicode = bool(self.flags & IS_UNICODE)
        for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative"),
                           (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                           (HAS_ICON_LOCATION, "icon")):
            if self.flags & flag:
                count = struct.unpack_from("<H", data, pos)[0]
                pos += 2
                width = 2 if unicode else 1
                raw = data[pos:pos + count * width]
                pos += count * width
                text = raw.decode("utf-16-le" if unicode else "latin-1")
                self.strings[name] = text.rstrip("\0")  # Wine counts the terminator

    def get(self, name):
        return self.strings.get(name)


def read_link(path):
    return Link(path.read_bytes())


def read_url(path):
    """The [InternetShortcut] keys of a .url file, as a dict."""
    lines = path.read_bytes().decode("latin-1").split("\r\n")
    assert lines[0] == "[InternetShortcut]", lines
    return dict(line.split("=", 1) for line in lines[1:] if line)
