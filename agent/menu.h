// The pop-up menu mnuTray as one table, a row per entry in its order in the
// menu: the entry's name and the string it opens with, or MENU_SEPARATOR.
// The entries' names, the menu that is built, its texts and which entries
// are separators all come from it: an entry is added here, in the string
// table, and in what MenuCommand does for it.
#pragma once

#include "resource.h"

#define MENU_SEPARATOR 0

#define MNU_TRAY_TABLE(ROW)          \
    ROW(mnuTrayAdmin, IDS_ADMIN)     \
    ROW(mnuTrayDoc, IDS_DOC)         \
    ROW(mnuTraySep2, MENU_SEPARATOR) \
    ROW(mnuTrayWebsite, IDS_WEBSITE) \
    ROW(mnuTraySep0, MENU_SEPARATOR) \
    ROW(mnuTrayStopStart, IDS_START) \
    ROW(mnuTrayStatus, IDS_PAUSE)    \
    ROW(mnuTraySep3, MENU_SEPARATOR) \
    ROW(mnuTrayAbout, IDS_ABOUT)     \
    ROW(mnuTrayClose, IDS_CLOSE)

#define MENU_ROW_ENTRY(entry, text) entry,
enum MenuEntry { MNU_TRAY_TABLE(MENU_ROW_ENTRY) menuEntryCount };
#undef MENU_ROW_ENTRY

// The string each entry opens with, by entry.
#define MENU_ROW_TEXT(entry, text) text,
inline constexpr int kMenuTexts[menuEntryCount] = {MNU_TRAY_TABLE(MENU_ROW_TEXT)};
#undef MENU_ROW_TEXT

inline constexpr bool isSeparator(int entry) { return kMenuTexts[entry] == MENU_SEPARATOR; }
