// The Java command line: composed from the settings of wrapper.conf and the
// launcher's own command line, then handed to Windows.
#pragma once

#include "buf.h"
#include "config_scan.h"
#include "startup.h"
#include "trace.h"

// Composes cmd, tracing len and each of its six stages. Returns 0, or
// LAUNCH_NO_MAIN_CLASS after reporting a missing main class (cmd then stays
// empty).
int composeCommand(const LaunchInput& in, const StartupContext& ctx,
                   const LaunchSettings& settings, TraceLog& trace, Buf& cmd);

// The whole launcher from its entry point: returns the process exit code
// (exitcodes.h), LAUNCH_JAVA_NOT_STARTED when Windows could not start the
// composed command.
int runLauncher(const LaunchInput& in);
