// reportFailure: the launcher's one way of reporting a failure.
#pragma once

#include "trace.h"

// Composes "Impossible de lancer le programme ..." with the cause, writes it
// to standard error and to the trace log, and shows it in the message box.
void reportFailure(const char* cause, const char* name, const char* argv0, const char* commandLine,
                   TraceLog& trace);
