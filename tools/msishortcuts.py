"""The MSI's shortcuts: those of bin\\shortcut.conf as the maker makes them
for every user (-p tessaron -a), in the package's own Directory, Shortcut,
IniFile and RemoveFile tables.

The menu folder is named after the service, with its subfolders, the
desktop copies and the bin copies; all sit in one component keyed on the
menu folder's value in the machine's Tessaron key, so that a repair makes
every one again and a removal takes them away. A shortcut's icon comes from
the package's Icon table, which holds the maker's program for it: Windows
Installer keeps that copy in its own folder, where a repair of the
installation's files cannot lose it. The .url files are written as ini
files, which a removal empties and RemoveFile rows delete.
"""
from pathlib import Path
from xml.sax.saxutils import quoteattr

import shortcutlist
from msinames import FOLDER_KEY, URL_PROPERTY, file_id, filenames, folder_id, formatted, guid, identifier, idt

MENU_FOLDER, SHORTCUTS_VALUE = "TessaronMenu", "MsiShortcuts"
COMPONENT = "Shortcuts"
MAKER = "KorvexShortcutMaker.exe"
DESKTOP_FOLDER = "DesktopFolder"
URL_SECTION = "InternetShortcut"
INSTALL_ON_REMOVE = 2  # a RemoveFile row's mode: at removal only


def _folder(shortcut):
    """The Directory key of the folder a shortcut goes into."""
    if shortcut.place == shortcutlist.BIN:
        return folder_id("bin")
    if shortcut.place == shortcutlist.DESKTOP:
        return DESKTOP_FOLDER
    return _subfolder_id(shortcut.subfolder) if shortcut.subfolder else MENU_FOLDER


def _subfolder_id(subfolder):
    return identifier("m", subfolder.lower())


def key(shortcut):
    return identifier("s", "%s/%s/%s" % (shortcut.place, shortcut.subfolder.lower(), shortcut.name.lower()))


def names_by_folder(tree, made):
    """The Filename text of each name that the package writes into a
    folder, by the folder's Directory key: the tree's files and folders,
    the shortcuts, and the menu's subfolders."""
    by_folder = {}
    for path in [tree] + sorted(p for p in tree.rglob("*") if p.is_dir()):
        by_folder[folder_id(path.relative_to(tree).as_posix())] = [c.name for c in sorted(path.iterdir())]
    for shortcut in made:
        by_folder.setdefault(_folder(shortcut), []).append(shortcut.name)
        if shortcut.subfolder:
            by_folder.setdefault(MENU_FOLDER, []).append(shortcut.subfolder)
    return {folder: filenames(list(dict.fromkeys(names))) for folder, names in by_folder.items()}


def directories(tree, made, names):
    """The .wxs lines of the Start menu's and the desktop's folders, below TARGETDIR."""
    a = quoteattr
    server = shortcutlist.server_name((Path(tree) / "repository" / "conf" / "wrapper.conf").read_bytes())
    out = ['      <Directory Id="ProgramMenuFolder">',
           '        <Directory Id=%s Name=%s>' % (a(MENU_FOLDER), a(filenames([server])[server]))]
    for subfolder in sorted({s.subfolder for s in made if s.subfolder}, key=str.lower):
        out.append('          <Directory Id=%s Name=%s />' % (a(_subfolder_id(subfolder)),
                                                             a(names[MENU_FOLDER][subfolder])))
    return out + ['        </Directory>', '      </Directory>', '      <Directory Id=%s />' % a(DESKTOP_FOLDER)]


def component(made, names):
    """The .wxs lines of the shortcuts' component and its .lnk shortcuts."""
    a = quoteattr
    out = ['    <DirectoryRef Id=%s>' % a(MENU_FOLDER),
           '      <Component Id=%s Guid=%s>' % (a(COMPONENT), a(guid("shortcuts", SHORTCUTS_VALUE))),
           '        <RegistryValue Root="HKLM" Key=%s Name=%s Value=%s Type="string" KeyPath="yes" />'
           % (a(FOLDER_KEY), a(SHORTCUTS_VALUE), a("[%s]" % MENU_FOLDER))]
    for shortcut in made:
        if shortcut.kind != "lnk":
            continue
        attributes = {"Id": key(shortcut), "Directory": _folder(shortcut),
                      "Name": names[_folder(shortcut)][shortcut.name]}
        if shortcut.target == shortcutlist.HOME:
            attributes.update(Target="[WindowsFolder]explorer.exe", Arguments="[INSTALLDIR]",
                              WorkingDirectory="INSTALLDIR")
        else:
            attributes.update(Target="[WindowsFolder]system32\\cmd.exe"
                              if shortcut.target == shortcutlist.COMMAND_PROMPT
                              else "[#%s]" % file_id("bin/" + shortcut.target.replace("\\", "/")),
                              WorkingDirectory=folder_id("bin"))
            if shortcut.arguments:
                attributes["Arguments"] = formatted(shortcut.arguments)
            if shortcut.icon >= 0:
                attributes.update(Icon=MAKER, IconIndex=str(shortcut.icon))
        out.append('        <Shortcut %s />' % " ".join("%s=%s" % (k, a(v)) for k, v in attributes.items()))
    return out + ['      </Component>', '    </DirectoryRef>']


def fixes(made):
    """What wixl's Shortcut element leaves out, the window state, and the
    actions of the IniFile table, which it does not know, at their
    standard places."""
    sql = ["UPDATE `Shortcut` SET `ShowCmd` = %d WHERE `Shortcut` = '%s'" % (shortcut.show, key(shortcut))
           for shortcut in made if shortcut.kind == "lnk"]
    sql += ["INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('%s', %d)" % action
            for action in (("RemoveIniValues", 3100), ("WriteIniValues", 5100))]
    return sql


def tables(made, names, base_url):
    """The IniFile and RemoveFile tables, for msibuild's import: each .url
    shortcut's keys, written as the shortcut library writes them (URL, and
    IconFile and IconIndex when it has an icon), its file removed on
    uninstall, and the menu's folders with it. An address that begins with
    the agent's default, base_url, begins with SERVERURL instead, as the
    setup writes the list."""
    maker = "[#%s]" % file_id("bin/" + MAKER)
    ini, remove = [], []
    for shortcut in made:
        if shortcut.kind != "url":
            continue
        folder = _folder(shortcut)
        filename = names[folder][shortcut.name]
        url = shortcut.target
        url = ("[%s]" % URL_PROPERTY + formatted(url[len(base_url):]) if url.startswith(base_url)
               else formatted(url))
        keys = [("URL", url)]
        if shortcut.icon >= 0:
            keys += [("IconFile", maker), ("IconIndex", shortcut.icon)]
        ini += [(key(shortcut) + "_" + name, filename, folder, URL_SECTION, name, value, 0, COMPONENT)
                for name, value in keys]
        remove.append((key(shortcut), COMPONENT, filename, folder, INSTALL_ON_REMOVE))
    subfolders = sorted({_folder(s) for s in made if s.subfolder})
    remove += [(folder, COMPONENT, None, folder, INSTALL_ON_REMOVE) for folder in subfolders + [MENU_FOLDER]]
    return {
        "IniFile": idt(["IniFile", "FileName", "DirProperty", "Section", "Key", "Value", "Action", "Component_"],
                       ["s72", "l255", "S72", "l96", "l128", "l255", "i2", "s72"], "IniFile", ini),
        "RemoveFile": idt(["FileKey", "Component_", "FileName", "DirProperty", "InstallMode"],
                          ["s72", "s72", "L255", "s72", "i2"], "RemoveFile", remove),
    }
