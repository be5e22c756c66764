// The entries of the pop-up menu mnuTray, in their order in the menu.
#pragma once

enum MenuEntry {
    mnuTrayAdmin,
    mnuTrayDoc,
    mnuTraySep2,
    mnuTrayWebsite,
    mnuTraySep0,
    mnuTrayStopStart,
    mnuTrayStatus,
    mnuTraySep3,
    mnuTrayAbout,
    mnuTrayClose,
    menuEntryCount
};

inline bool isSeparator(int entry)
{
    return entry == mnuTraySep2 || entry == mnuTraySep0 || entry == mnuTraySep3;
}
