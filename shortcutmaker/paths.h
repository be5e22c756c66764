// Path composition of the shortcut maker and the checks that keep every
// name of a list file inside the folder it is meant for.
#pragma once

#include <stddef.h>

#include "buf.h"

enum {
    MAX_FIELD_CHARS = 255,  // one field of a list entry
    MAX_PATH_CHARS = 259    // one composed path (MAX_PATH with its terminator)
};

// Whether n characters of a and b are the same, ASCII letters compared
// without case, as Windows compares file names.
bool sameName(const char* a, const char* b, size_t n);

// Whether the exact, case-sensitive product word selects the tessaron layout.
bool isTessaron(const char* product);

// The product's base folder, with a trailing '\': the Programs folder itself
// for tessaron, else Programs folder + "Korvex\".
void menuBase(const char* programsFolder, const char* product, Buf& out);

// A server name that names one folder of its own: not empty, not made of
// dots and spaces alone (".", "..", "..." and " " all resolve to the folder
// above), no DOS device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$,
// with any extension), not ending in a dot or a space, and free of '\', '/',
// ':', '*' and '?'.
bool isFolderName(const char* serverName);

// A shortcut file name that stays in the folder it is written to: one path
// part as isFolderName has it, which may end in a dot or a space (the
// extension check refuses those).
bool isSafeLinkName(const char* linkName);

// A subfolder below the menu folder: not rooted, no drive or stream (':'),
// and every part a folder name as isFolderName has it; parts are separated
// by '\' or '/'.
bool isSafeSubfolder(const char* subfolder);

// A safe subfolder as one way of writing it: its parts joined by single
// '\', without a leading or trailing one ("Tools/a\\" gives "Tools\a").
void tidySubfolder(const char* subfolder, Buf& out);

// Whether a composed path stays within MAX_PATH_CHARS.
inline bool fitsPath(const Buf& path) { return path.size() <= MAX_PATH_CHARS; }
