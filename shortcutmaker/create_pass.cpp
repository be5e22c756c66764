#include "create_pass.h"

#include <string.h>

#include "exitcodes.h"
#include "foreign_folders.h"
#include "list_checks.h"
#include "paths.h"
#include "platform.h"
#include "separators.h"
#include "services.h"
#include "shortcut_files.h"
#include "shortcut_list.h"

namespace {

struct Creation {
    const MakerContext& ctx;
    Buf menuFolder;
    Buf desktopFolder;
    ShellFolders shell;
};

// A special folder with a trailing '\'; says missingText when Windows names none.
bool folderOf(int which, const char* missingText, Buf& out)
{
    if (specialFolder(which, out)) {
        addBackslash(out);
        return true;
    }
    reportError(missingText);
    return false;
}

// Whether the entry's subfolder is a folder of the maker's own: no special
// folder of the shell's, and no link on the way to it, which would have the
// shortcut written into a folder of the user's. Says on standard error when
// not, before anything is made.
bool subfolderIsOwn(const Creation& c, const ShortcutEntry& e)
{
    if (e.subfolder.empty())
        return true;
    Buf folder(c.menuFolder.c_str());
    Buf tidy;
    tidySubfolder(e.subfolder.c_str(), tidy);
    folder.append(tidy);
    if (!subfolderIsNoShellFolder(c.shell, folder, e))
        return false;
    Buf link;
    if (!linkOnTheWay(folder.c_str(), c.menuFolder.size(), link))
        return true;
    passOver("lien \xe0 la place du sous-dossier", e.subfolder.c_str());
    return false;
}

// menuFolder, or the entry's subfolder below it, made when missing.
// Returns 0 or makeDirectory's code.
int entryFolder(const Creation& c, const ShortcutEntry& e, Buf& folder)
{
    folder.assign(c.menuFolder.c_str());
    if (e.subfolder.empty())
        return 0;
    folder.append(e.subfolder).appendChar('\\');
    return makeDirectory(folder.c_str());
}

// Whether a shortcut of the kind may be written at path: nothing stands
// there, or a shortcut file of that kind. Any other file is the user's and
// is never written over; its save fails as one the library fails does.
bool mayWrite(const Buf& path, LinkKind kind)
{
    if (!pathFits(path))
        return false;
    LinkPlace place = linkPlace(path.c_str(), kind);
    return place == LINK_PLACE_FREE || place == LINK_PLACE_SHORTCUT;
}

// Each shortcut goes to the entry's folder, and on request to the desktop
// and to binDir, under the same linkName.
template <class Write>
void writeCopies(const Creation& c, const ShortcutEntry& e, LinkKind kind, const Buf& folder,
                 bool desktop, bool bin, Write write)
{
    const Buf* places[] = {&folder, desktop ? &c.desktopFolder : nullptr,
                           bin ? &c.ctx.binDir : nullptr};
    for (const Buf* place : places) {
        if (!place)
            continue;
        Buf path(place->c_str());
        path.append(e.linkName);
        if (mayWrite(path, kind))
            write(path.c_str());
    }
}

const char* iconFileOf(const Creation& c, const ShortcutEntry& e)
{
    return e.iconIndex != -1 ? c.ctx.iconFile.c_str() : nullptr;
}

int programEntry(const Creation& c, const ShortcutEntry& e)
{
    bool isShell = strcmp(e.target.c_str(), "cmd.exe") == 0;
    Buf target;
    if (isShell)
        target.assign("cmd.exe");
    else
        target.assign(c.ctx.binDir.c_str()).append(e.target);
    if (!pathFits(target))
        return 0;
    Buf folder;
    if (int code = entryFolder(c, e, folder))
        return code;
    if (!isShell && !canReadFile(target.c_str()))
        return 0;  // a program that is not there gets no shortcut, silently
    const char* iconFile = iconFileOf(c, e);
    writeCopies(c, e, LINK_PROGRAM, folder, !isShell && e.desktopCopy(), !isShell && e.binCopy(),
                [&](const char* path) {
                    createShortcut(target.c_str(), e.targetArgs.c_str(), nullptr, iconFile,
                                   e.iconIndex, e.windowState(), c.ctx.binDir.c_str(), nullptr,
                                   path);
                });
    return 0;
}

int urlEntry(const Creation& c, const ShortcutEntry& e)
{
    Buf folder;
    if (int code = entryFolder(c, e, folder))
        return code;
    const char* iconFile = iconFileOf(c, e);
    writeCopies(c, e, LINK_URL, folder, e.desktopCopy(), e.binCopy(), [&](const char* path) {
        createUrlShortcut(e.target.c_str(), iconFile, e.iconIndex, path);
    });
    return 0;
}

// What the pass holds open while it works through the list, given back on
// every way out of it: the list file, then the shortcut library.
struct Held {
    FILE* list = nullptr;
    bool library = false;

    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (list)
            fclose(list);
        if (library)
            releaseShortcutLibrary();
    }
};

bool loadLibrary(Held& held)
{
    if (!loadShortcutLibrary()) {
        reportError("Impossible de charger la DLL\n");
        return false;
    }
    held.library = true;
    static const char* const names[] = {"CreateShortcut", "CreateUrlShortcut"};
    for (const char* name : names) {
        if (!findShortcutFunction(name)) {
            Buf text("Erreur de chargement de la fonction ");
            text.append(name).appendChar('\n');
            reportError(text.c_str());
            return false;
        }
    }
    return true;
}

// Makes one folder on the way to menuFolder, which must be no link: one
// would have the shortcuts written into a folder of the user's. Returns 0,
// makeDirectory's code or MAKER_LINKED_MENU.
int makeMenuFolder(const Buf& folder, size_t below)
{
    if (int code = makeDirectory(folder.c_str()))
        return code;
    Buf link;
    if (!linkOnTheWay(folder.c_str(), below, link))
        return 0;
    Buf text("Lien refus\xe9 comme dossier du menu : <");
    text.append(link).append(">\n");
    reportError(text.c_str());
    return MAKER_LINKED_MENU;
}

}  // namespace

int createShortcuts(const MakerContext& ctx)
{
    // A name that is no folder name of its own could reach the base folder
    // or beyond; it is refused before anything is made.
    bool named = ctx.hasServerName && !ctx.serverName.empty();
    if (named && !isFolderName(ctx.serverName.c_str())) {
        Buf text("Nom de serveur invalide : <");
        text.append(ctx.serverName).append(">\n");
        reportError(text.c_str());
        return MAKER_BAD_SERVER_NAME;
    }

    Creation c{ctx, Buf(), Buf(), ShellFolders()};
    Buf programs;
    if (!folderOf(ctx.programsFolder(), "Impossible de trouver le dossier Programmes\n", programs))
        return MAKER_NO_FOLDER;
    menuBase(programs.c_str(), ctx.product.c_str(), c.menuFolder);
    if (named) {
        // StartUp would run the shortcuts at every logon, and the removal
        // would take the shell's folder away.
        Buf menu(c.menuFolder.c_str());
        menu.append(ctx.serverName);
        if (c.shell.holds(menu.c_str())) {
            Buf text;
            shellFolderRefusal(menu, "", text);
            reportError(text.c_str());
            return MAKER_SHELL_FOLDER;
        }
    }
    if (int code = makeMenuFolder(c.menuFolder, programs.size()))
        return code;
    if (named) {
        c.menuFolder.append(ctx.serverName).appendChar('\\');
        if (int code = makeMenuFolder(c.menuFolder, programs.size()))
            return code;
    }
    if (!folderOf(ctx.desktopFolder(), "Impossible de trouver le dossier du Bureau\n",
                  c.desktopFolder))
        return MAKER_NO_FOLDER;

    Held held;
    Buf text;
    int code;
    held.list = openList(ctx.listFile.c_str(), text, &code);
    if (!held.list) {
        showError(text.c_str());
        return code;
    }
    if (!loadLibrary(held))
        return MAKER_NO_LIBRARY;

    ListReader list(held.list);
    Section section;
    ShortcutEntry e;
    while (const char* line = list.next(section)) {
        bool program = section == SECTION_SHORTCUT;
        if (!splitEntry(line, e) ||
            !fieldsFit(e, line, program ? FIELDS_OF_PROGRAM : FIELDS_OF_URL) ||
            !linkNameIsSafe(e, linkKindOf(section)) || !subfolderIsSafe(e) ||
            !subfolderIsOwn(c, e))
            continue;
        code = program ? programEntry(c, e) : urlEntry(c, e);
        if (code)
            return code;
    }

    // Without a server name the shortcut would have no name to bear.
    if (named) {
        Buf path(c.menuFolder.c_str());
        path.append(ctx.serverName).append(".lnk");
        if (mayWrite(path, LINK_PROGRAM))
            createShortcut("explorer.exe", ctx.homeDir.c_str(), nullptr, "Shell32.DLL", 3, 1,
                           ctx.homeDir.c_str(), nullptr, path.c_str());
    }
    return MAKER_DONE;
}
