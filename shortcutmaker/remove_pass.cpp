#include "remove_pass.h"

#include <string.h>

#include "exitcodes.h"
#include "list_checks.h"
#include "paths.h"
#include "platform.h"
#include "separators.h"
#include "shortcut_list.h"

int removeTree(const char* path)
{
    Buf pattern(path);
    pattern.append("\\*.*");
    FoundEntry entry;
    if (void* search = findFirst(pattern.c_str(), entry)) {
        do {
            const char* name = entry.name.c_str();
            if (entry.isDirectory && (strcmp(name, ".") == 0 || strcmp(name, "..") == 0))
                continue;
            Buf inner(path);
            inner.appendChar('\\').append(name);
            if (!entry.isDirectory)
                deleteFile(inner.c_str());
            else if (entry.isLink)
                removeDirectory(inner.c_str());  // the link itself, not what it points at
            else
                removeTree(inner.c_str());
        } while (findNext(search, entry));
        findClose(search);
    }
    return removeDirectory(path) ? MAKER_DONE : MAKER_NOT_REMOVED;
}

static void removeDesktopCopies(FILE* file, const Buf& desktop)
{
    ListReader list(file);
    Section section;
    ShortcutEntry e;
    while (const char* line = list.next(section)) {
        if (!splitEntry(line, e, false) || !e.desktopCopy())
            continue;
        if (!fieldsFit(e, line, FIELDS_OF_REMOVAL) || !linkNameIsSafe(e))
            continue;
        Buf path(desktop.c_str());
        path.append(e.linkName);
        if (pathFits(path))
            deleteFile(path.c_str());
    }
}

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
    Buf desktop, programs, folder;
    if (!specialFolder(ctx.desktopFolder(), desktop) ||
        !specialFolder(ctx.programsFolder(), programs)) {
        writeError("Impossible de trouver les dossiers du Bureau et des Programmes\n");
        return MAKER_NO_FOLDER;
    }
    addBackslash(desktop);
    menuBase(programs.c_str(), ctx.product.c_str(), folder);
    folder.append(name);

    Buf text;
    int code;
    if (FILE* file = openList(ctx.listFile.c_str(), text, &code)) {
        removeDesktopCopies(file, desktop);
        fclose(file);
    }
    return fitsPath(folder) ? removeTree(folder.c_str()) : MAKER_NOT_REMOVED;
}
