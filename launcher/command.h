// The Java command line: composed from the settings of wrapper.conf and the
// launcher's own command line, then handed to Windows.
#pragma once

#include "buf.h"
#include "config_scan.h"
#include "startup.h"
#include "trace.h"

// The longest command line Windows starts: 32,767 characters with the
// terminating NUL, counted after its conversion from the ANSI code page.
const size_t kLongestCommand = 32766;

// Composes cmd, tracing len and each of its six stages. The Java command
// gets its full path (java_search.h): a bare one where it is found, a
// relative one from the launcher's own folder; javaFound is false when it
// is found nowhere, and cmd then begins with the command as written. Returns
// 0, or LAUNCH_NO_MAIN_CLASS after reporting a missing main class (cmd then
// stays empty).
int composeCommand(const LaunchInput& in, const StartupContext& ctx,
                   const LaunchSettings& settings, TraceLog& trace, Buf& cmd, bool& javaFound);

// The whole launcher from its entry point: returns the process exit code
// (exitcodes.h), LAUNCH_JAVA_NOT_STARTED after reporting a command that was
// not started: a Java found nowhere, a command longer than
// kLongestCommand, or one that Windows could not start.
int runLauncher(const LaunchInput& in);
