// Launcher start-up: program name, home and bin directories, options, trace
// log and the usage report, up to the moment the path of wrapper.conf is known.
#pragma once

#include "buf.h"
#include "trace.h"

struct StartupContext {
    Buf programName;     // -n, else the file name of argv[0] without its extension
    Buf program;         // programName with A-Z lower-cased
    Buf programDir;      // argv[0] up to its last '\' or '/', or empty
    Buf korvexBinPath;   // ends in '\'; valid only when hasHome
    Buf korvexHomePath;  // ends in a separator; valid only when hasHome
    Buf configPath;
    bool hasHome = false;
    bool forceConsole = false;
    bool optionError = false;
};

// What the entry point hands over: the run-time library's words and the
// unparsed command-line tail.
struct LaunchInput {
    int argc;
    char** argv;
    const char* cmdLine;     // lpCmdLine: may be null
    const char* currentDir;  // null when the current directory cannot be read
};

// Replaces 'A'..'Z' by their lower-case letters up to the end of text or to
// the first character that stands in stopSet.
void lowerCaseUntil(char* text, const char* stopSet);

// Runs start-up. Returns 0 when configPath is known, else the exit code
// (LAUNCH_USAGE, LAUNCH_NO_HOME) after the usage report has been shown.
int runStartup(const LaunchInput& in, StartupContext& ctx, TraceLog& trace);
