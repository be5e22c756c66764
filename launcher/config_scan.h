// The configuration scan: what the launcher takes from the service wrapper's
// wrapper.conf for its program.
#pragma once

#include "buf.h"
#include "startup.h"
#include "trace.h"

// A value that a line may or may not set: unset is not the same as empty.
struct Setting {
    Buf text;
    bool set = false;
};

struct LaunchSettings {
    Setting javaBinDir;    // wrapper.java.command= cut after its last separator
    Setting classPath;     // wrapper.java.classpath.* joined with ';'
    Setting javaProps;     // wrapper.java.additional.* joined with ' '
    Setting initMem;       // wrapper.java.initmemory=
    Setting maxMem;        // wrapper.java.maxmemory=
    Setting mainClass;     // korvex.<program>.mainclass=
    Setting splashScreen;  // korvex.<program>.splashscreen=, in double quotes
    Buf launcherClass;     // korvex.<program>.launcher=, empty by default
    bool useConsole = false;  // korvex.<program>.console= beginning with "true"
    Setting arguments;     // korvex.<program>.argument.* joined with ' '
    Setting javaArgs;      // korvex.<program>.java.*, each as -D..., joined with ' '
};

// Scans an open wrapper.conf from its current position to its end.
void scanConfig(FILE* file, const StartupContext& ctx, LaunchSettings& settings,
                TraceLog& trace);

// Examines, opens, scans and closes ctx.configPath. Returns 0, or the exit
// code after the failure has been reported.
int readConfig(const LaunchInput& in, const StartupContext& ctx, LaunchSettings& settings,
               TraceLog& trace);
