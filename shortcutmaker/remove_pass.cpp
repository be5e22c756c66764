#include "remove_pass.h"

#include <string.h>

#include "exitcodes.h"
#include "foreign_folders.h"
#include "list_checks.h"
#include "paths.h"
#include "platform.h"
#include "separators.h"
#include "shortcut_files.h"
#include "shortcut_list.h"

namespace {

struct Removal {
    Buf desktop;          // with its trailing '\'
    Buf menu;             // the menu folder, without one
    Buf folders;          // the subfolders the list makes, tidy, each ended by '\n'
    int deepest = 0;      // the most parts one of them has
    bool failed = false;  // something of the maker's could not be removed
    ShellFolders shell;
};

void keep(const char* path)
{
    Buf text("Conserv\xe9 : ");
    text.append(path).appendChar('\n');
    writeError(text.c_str());
}

int depthOf(const char* folder, size_t n)
{
    int parts = 1;
    for (size_t i = 0; i < n; ++i)
        parts += folder[i] == '\\';
    return parts;
}

// Calls visit(folder, length) for each subfolder of the list.
template <class Visit>
void eachFolder(const Removal& r, Visit visit)
{
    for (const char* line = r.folders.c_str(); *line;) {
        size_t n = strcspn(line, "\n");
        visit(line, n);
        line += n + 1;
    }
}

bool isListed(const Removal& r, const Buf& folder)
{
    bool found = false;
    eachFolder(r, [&](const char* line, size_t n) {
        found = found || (n == folder.size() && sameName(line, folder.c_str(), n));
    });
    return found;
}

void addFolder(Removal& r, const Buf& folder)
{
    if (isListed(r, folder))
        return;
    r.folders.append(folder).appendChar('\n');
    int depth = depthOf(folder.c_str(), folder.size());
    if (depth > r.deepest)
        r.deepest = depth;
}

// Deletes the shortcut file of the kind at path, and only that. Returns
// whether something stays there.
bool removeLink(Removal& r, const char* path, LinkKind kind)
{
    switch (linkPlace(path, kind)) {
    case LINK_PLACE_FREE:
        return false;
    case LINK_PLACE_SHORTCUT:
        if (deleteFile(path))
            return false;
        break;
    case LINK_PLACE_UNREAD:
        break;
    case LINK_PLACE_TAKEN:
        return true;  // the user's: it stays, and so may its folder
    }
    r.failed = true;
    return true;
}

// The entry's desktop copy and, when the menu folder is entered, its link
// in the menu; the subfolder is noted for the folder pass. What stays in
// the menu is named there.
void removeEntry(Removal& r, const ShortcutEntry& e, LinkKind kind, bool inMenu)
{
    if (e.desktopCopy()) {
        Buf path(r.desktop.c_str());
        path.append(e.linkName);
        if (pathFits(path) && removeLink(r, path.c_str(), kind))
            keep(path.c_str());
    }
    if (!inMenu)
        return;
    Buf path(r.menu.c_str());
    if (!e.subfolder.empty()) {
        Buf folder;
        tidySubfolder(e.subfolder.c_str(), folder);
        path.appendChar('\\').append(folder);
        // Nothing behind a link is the maker's: the link is named where its
        // folder is looked through.
        Buf link;
        if (!subfolderIsNoShellFolder(r.shell, path, e) ||
            linkOnTheWay(path.c_str(), r.menu.size() + 1, link))
            return;
        addFolder(r, folder);
    }
    path.appendChar('\\').append(e.linkName);
    if (pathFits(path))
        removeLink(r, path.c_str(), kind);
}

void removeEntries(Removal& r, FILE* file, bool inMenu)
{
    ListReader list(file);
    Section section;
    ShortcutEntry e;
    while (const char* line = list.next(section)) {
        if (!splitEntry(line, e, false) || !fieldsFit(e, line, FIELDS_OF_REMOVAL))
            continue;
        LinkKind kind = linkKindOf(section);
        if (!linkNameIsSafe(e, kind) || !subfolderIsSafe(e))
            continue;
        removeEntry(r, e, kind, inMenu);
    }
}

// Removes the folder menu\relative when nothing stands in it but the list's
// own subfolders, which went before it or stay for what they hold. Every
// other item stays and is named.
void removeFolder(Removal& r, const char* relative)
{
    Buf path(r.menu.c_str());
    if (*relative)
        path.appendChar('\\').append(relative);
    if (!fitsPath(path) || whatIsAt(path.c_str()) != PLACE_FOLDER)
        return;
    bool held = false;
    Buf pattern(path.c_str());
    pattern.append("\\*.*");
    FoundEntry entry;
    if (void* search = findFirst(pattern.c_str(), entry)) {
        do {
            const char* name = entry.name.c_str();
            if (entry.isDirectory && (strcmp(name, ".") == 0 || strcmp(name, "..") == 0))
                continue;
            held = true;
            Buf inner(relative);
            if (*relative)
                inner.appendChar('\\');
            inner.append(name);
            if (entry.isDirectory && !entry.isLink && isListed(r, inner))
                continue;  // its own items have been named
            Buf item(path.c_str());
            item.appendChar('\\').append(name);
            keep(item.c_str());
        } while (findNext(search, entry));
        findClose(search);
    }
    if (!held && !removeDirectory(path.c_str())) {
        r.failed = true;
        keep(path.c_str());
    }
}

// The list's subfolders, deepest first, then the menu folder itself.
void removeFolders(Removal& r)
{
    for (int depth = r.deepest; depth > 0; --depth) {
        eachFolder(r, [&](const char* line, size_t n) {
            if (depthOf(line, n) == depth) {
                Buf folder;
                folder.assign(line, n);
                removeFolder(r, folder.c_str());
            }
        });
    }
    removeFolder(r, "");
}

}  // namespace

int removeShortcuts(const MakerContext& ctx)
{
    // Without a name of its own the folder would be the Korvex base folder
    // or the Programs folder, which hold other installations: nothing goes.
    const char* name = ctx.serverName.c_str();
    if (!ctx.hasServerName || !*name) {
        writeError("Aucun nom de serveur : aucun dossier \xe0 supprimer\n");
        return MAKER_NO_SERVER_NAME;
    }
    if (!isFolderName(name)) {
        Buf text("Nom de serveur invalide : <");
        text.append(name).append(">, rien n'est supprim\xe9\n");
        writeError(text.c_str());
        return MAKER_BAD_SERVER_NAME;
    }
    Removal r;
    Buf programs;
    if (!specialFolder(ctx.desktopFolder(), r.desktop) ||
        !specialFolder(ctx.programsFolder(), programs)) {
        writeError("Impossible de trouver les dossiers du Bureau et des Programmes\n");
        return MAKER_NO_FOLDER;
    }
    addBackslash(r.desktop);
    addBackslash(programs);
    menuBase(programs.c_str(), ctx.product.c_str(), r.menu);
    r.menu.append(name);
    if (r.shell.holds(r.menu.c_str())) {
        Buf text;
        shellFolderRefusal(r.menu, ", rien n'est supprim\xe9", text);
        writeError(text.c_str());
        return MAKER_SHELL_FOLDER;
    }
    // A link at the menu folder or its base leads to a folder of the user's:
    // it is not entered, and only the desktop copies go.
    Buf link;
    bool linked = linkOnTheWay(r.menu.c_str(), programs.size(), link);
    bool hadMenu = !linked && fitsPath(r.menu) && whatIsAt(r.menu.c_str()) == PLACE_FOLDER;

    Buf text;
    int code;
    FILE* file = openList(ctx.listFile.c_str(), text, &code);
    if (file) {
        removeEntries(r, file, !linked);
        fclose(file);
    }
    if (linked) {
        keep(link.c_str());
        return MAKER_NOT_REMOVED;
    }
    Buf own(r.menu.c_str());
    own.appendChar('\\').append(name).append(".lnk");
    if (pathFits(own))
        removeLink(r, own.c_str(), LINK_PROGRAM);
    removeFolders(r);

    // Without the list, what stays in the folder may be the maker's own.
    bool menuStays = whatIsAt(r.menu.c_str()) == PLACE_FOLDER;
    if (!hadMenu || r.failed || (!file && menuStays))
        return MAKER_NOT_REMOVED;
    return MAKER_DONE;
}
