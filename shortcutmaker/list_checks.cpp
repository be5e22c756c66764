/*
 * Opens the shortcut list and judges its entries one rule at a time. Each check returns true
 * silently or writes its reason to standard error and returns false, so a caller can skip the
 * entry and go on. Nothing here changes an entry or touches a shortcut.
 */
#include "list_checks.h"

#include "exitcodes.h"
#include "paths.h"
#include "platform.h"

FILE* openList(const char* listFile, Buf& text, int* code)
{
    int error = 0;
    const char* step = "stat";
    FILE* file = nullptr;
    if (!examineFile(listFile, &error)) {
        *code = MAKER_LIST_UNEXAMINED;
    } else {
        file = openTextFile(listFile, &error);
        if (file)
            return file;
        step = "fopen";
        *code = MAKER_LIST_LOCKED;
    }
    text.assign("Impossible de charger le fichier ").append(listFile).append(" (").append(step)
        .append(")\n");
    writeError(text.c_str());
    // Either step may have set error, so a file that vanishes between the two still gets this
    // second line. text collects both messages for the caller.
    if (error == SYSTEM_FILE_NOT_FOUND) {
        Buf missing("Le fichier ");
        missing.append(listFile).append(" n'existe pas\n");
        writeError(missing.c_str());
        text.append(missing);
    }
    return nullptr;
}

void passOver(const char* why, const char* what)
{
    // The literals are split because a hex escape takes in every hex digit after it: an "e" right
    // behind \xe9 would become part of the number.
    Buf text("Entr\xe9" "e ignor\xe9" "e (");
    text.append(why).append(") : ").append(what).appendChar('\n');
    writeError(text.c_str());
}

bool fieldsFit(const ShortcutEntry& e, const char* line, FieldsRead read)
{
    // In the order that lets each pass read a leading part.
    const Buf* fields[] = {&e.linkName, &e.onDesktop, &e.subfolder, &e.target, &e.inBin,
                           &e.iconText, &e.targetArgs, &e.showCommand};
    // read is a count of leading fields: FIELDS_OF_REMOVAL (3) checks linkName, onDesktop and
    // subfolder, and leaves an overlong target unmentioned.
    for (int i = 0; i < read; ++i) {
        if (fields[i]->size() > MAX_FIELD_CHARS) {
            passOver("champ de plus de 255 caract\xe8res", line);
            return false;
        }
    }
    return true;
}

bool linkNameIsSafe(const ShortcutEntry& entry, LinkKind kind)
{
    const char* name = entry.linkName.c_str();
    // The extension alone is not enough: "NUL.lnk" has the right one but names a device, so it is
    // refused here.
    if (!isSafeLinkName(name)) {
        passOver("nom de raccourci hors de son dossier", name);
        return false;
    }
    if (!hasLinkExtension(name, kind)) {
        Buf why("nom de raccourci sans ");
        why.append(linkExtension(kind));
        passOver(why.c_str(), name);
        return false;
    }
    return true;
}

bool subfolderIsSafe(const ShortcutEntry& entry)
{
    // An empty subfolder is valid: the link then goes directly into the menu folder.
    if (entry.subfolder.empty() || isSafeSubfolder(entry.subfolder.c_str()))
        return true;
    passOver("sous-dossier hors du dossier du menu", entry.subfolder.c_str());
    return false;
}

bool subfolderIsNoShellFolder(const ShellFolders& shell, const Buf& folder, const ShortcutEntry& entry)
{
    if (!shell.holds(folder.c_str()))
        return true;
    passOver("sous-dossier sp\xe9" "cial de Windows", entry.subfolder.c_str());
    return false;
}

void shellFolderRefusal(const Buf& folder, const char* tail, Buf& text)
{
    text.assign("Dossier sp\xe9" "cial de Windows refus\xe9 comme dossier du menu : <");
    text.append(folder).appendChar('>').append(tail).appendChar('\n');
}

bool pathFits(const Buf& path)
{
    // A path of 259 characters passes, one of 260 is refused.
    if (fitsPath(path))
        return true;
    Buf text("Chemin de plus de 259 caract\xe8res ignor\xe9 : ");
    text.append(path).appendChar('\n');
    writeError(text.c_str());
    return false;
}
