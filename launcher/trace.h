// TraceLog: the launcher's trace log, written only with -d.
//
// One line per value in the form name:<value>; every line is flushed at once,
// so the log is complete up to the last line even if the process dies. The
// log is closed with its TraceLog, on whichever way the launcher ends.
#pragma once

#include <stdio.h>

struct TraceLog {
    bool traceEnabled = false;
    FILE* log = nullptr;

    TraceLog() = default;
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;
    ~TraceLog() { close(); }

    bool active() const { return traceEnabled && log; }
    // Creates or truncates the log; a log that cannot be created is silent.
    void open(const char* path);
    // Closes it before its end (a log of a test that reads it back).
    void close();

    // Writes text as it stands.
    void raw(const char* text);
    // Writes "<name>:<<value>>\n"; a null value is written as NULL.
    void value(const char* name, const char* value);
    void number(const char* name, long value);
};
