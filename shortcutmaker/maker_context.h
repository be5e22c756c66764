// Shortcut maker start-up: options, home and bin directories, server name.
#pragma once

#include "buf.h"
#include "platform.h"

struct MakerContext {
    Buf homeDir;          // ends in '\'; valid only when hasHome
    Buf binDir;           // ends in '\'; valid only when hasHome
    bool hasHome = false;
    Buf serverName;       // -n, else wrapper.ntservice.name=; may be empty
    bool hasServerName = false;
    Buf listFile{"shortcut.conf"};  // -c; relative to the current directory
    Buf product;          // -p, else "korvex"
    bool removeMode = false;  // -d
    bool allUsers = false;    // -a: every user's Programs folder and desktop
    bool quiet = false;       // -q: texts on standard error only, no box
    Buf iconFile;         // binDir + "KorvexShortcutMaker.exe"
    bool optionError = false;

    // The special folders the passes work in (FOLDER_* of platform.h).
    int programsFolder() const { return allUsers ? FOLDER_COMMON_PROGRAMS : FOLDER_PROGRAMS; }
    int desktopFolder() const { return allUsers ? FOLDER_COMMON_DESKTOP : FOLDER_DESKTOP; }
};

// Reads the options with the option string "h:n:c:p:daq".
void readMakerOptions(int argc, char* const* argv, MakerContext& ctx);

// Takes binDir from the current directory and homeDir from its parent (by a
// change to ".." and back); hasHome stays false when either cannot be read.
void deriveDirectories(MakerContext& ctx);

// The server name from "wrapper.ntservice.name=" in homeDir's
// repository\conf\wrapper.conf; silent when the file or the key is missing.
void lookUpServerName(MakerContext& ctx);

// What startMaker returns when a pass is to run; every exit code is 0 or above.
enum { MAKER_CARRY_ON = -1 };

// Start-up up to the dispatch. Returns MAKER_CARRY_ON when a pass is to run,
// else the exit code after the usage text (MAKER_USAGE, MAKER_NO_HOME).
int startMaker(int argc, char* const* argv, MakerContext& ctx);

// The whole program: start-up, then the creation or the removal pass.
int runMaker(int argc, char* const* argv);
