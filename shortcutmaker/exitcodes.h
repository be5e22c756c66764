// The shortcut maker's exit codes, one name per meaning. Every failure has
// been written to standard error (and most shown in the box) when the maker
// exits with it.
//
// The values are part of what the maker tells the installers that run it,
// which test them, so 1 and 2 stand for several failures each; the error
// text tells these apart. Any other code is the system's error code for a
// folder that could not be created (see makeDirectory).
#pragma once

enum MakerExit {
    MAKER_DONE = 0,  // the list was worked through; with -d, everything of the maker's is gone

    MAKER_USAGE = 1,            // -h, -n or -p without a value, or -: (usage text)
    MAKER_BAD_SERVER_NAME = 1,  // a server name that is no folder name of its own
    MAKER_SHELL_FOLDER = 1,     // the menu folder would be a special folder of the shell's
    MAKER_LINKED_MENU = 1,      // a link stands at the menu folder or its base: nothing is written
    MAKER_NO_FOLDER = 1,        // Windows names no Programs or Desktop folder
    MAKER_LIST_UNEXAMINED = 1,  // the shortcut list cannot be examined (stat), a missing one too
    MAKER_NO_LIBRARY = 1,       // CREATESHORTCUT.DLL or one of its two functions not found
    MAKER_NO_SERVER_NAME = 1,   // -d without a server name: nothing that may be removed
    MAKER_NOT_REMOVED = 1,      // -d: no menu folder (or a link there), or something of the maker's stays

    MAKER_NO_HOME = 2,      // no home directory (usage text)
    MAKER_LIST_LOCKED = 2,  // the shortcut list is there but cannot be opened
};
