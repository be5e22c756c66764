// What both passes say about a list file that cannot be read, and about
// entries and paths they pass over.
#pragma once

#include <stdio.h>

#include "buf.h"
#include "foreign_folders.h"
#include "shortcut_files.h"
#include "shortcut_list.h"

// Examines and opens listFile. On failure fills text with
// "Impossible de charger le fichier <listFile> (stat|fopen)\n", plus
// "Le fichier <listFile> n'existe pas\n" when it does not exist, writes each
// line to standard error, and sets *code to MAKER_LIST_UNEXAMINED (stat) or
// MAKER_LIST_LOCKED (fopen).
FILE* openList(const char* listFile, Buf& text, int* code);

// The fields a pass reads of an entry: all eight of a program entry, fields
// 1 to 5 and 7 of a URL entry, fields 2 to 4 in the removal pass.
enum FieldsRead { FIELDS_OF_PROGRAM = 8, FIELDS_OF_URL = 6, FIELDS_OF_REMOVAL = 3 };

// Whether the fields the pass reads fit MAX_FIELD_CHARS; says on standard
// error which line is passed over when not.
bool fieldsFit(const ShortcutEntry& entry, const char* line, FieldsRead read);

// Whether linkName names a shortcut file of the kind (".lnk", ".url", in any
// case) that stays in its folder; says on standard error when not.
bool linkNameIsSafe(const ShortcutEntry& entry, LinkKind kind);

// Whether the subfolder, when there is one, stays below menuFolder; says on
// standard error when not, so that it is passed over before it is made.
bool subfolderIsSafe(const ShortcutEntry& entry);

// Whether the entry's folder, folder, is no special folder of the shell's;
// says on standard error when it is.
bool subfolderIsNoShellFolder(const ShellFolders& shell, const Buf& folder, const ShortcutEntry& entry);

// "Dossier spécial de Windows refusé comme dossier du menu : <folder>",
// then tail and a line feed, in text.
void shellFolderRefusal(const Buf& folder, const char* tail, Buf& text);

// "Entrée ignorée (<why>) : <what>" on standard error.
void passOver(const char* why, const char* what);

// Whether path fits MAX_PATH_CHARS; says on standard error when not.
bool pathFits(const Buf& path);
