/*
 * Each named value is built as one whole line in a Buf and passed to raw, which writes and flushes
 * it; with tracing inactive, the writers return before building anything.
 */
#include "trace.h"

#include "buf.h"

void TraceLog::open(const char* path) { log = fopen(path, "w"); }

void TraceLog::close()
{
    if (log)
        fclose(log);
    // A later close, such as the destructor's, then finds nothing to close twice.
    log = nullptr;
}

void TraceLog::raw(const char* text)
{
    if (!active())
        return;
    fputs(text, log);
    fflush(log);
}

void TraceLog::value(const char* name, const char* value)
{
    if (!active())
        return;
    Buf line(name);
    line.append(":<").append(value ? value : "NULL").append(">\n");
    raw(line.c_str());
}

void TraceLog::number(const char* name, long value)
{
    if (!active())
        return;
    Buf line(name);
    line.append(":<").appendInt(value).append(">\n");
    raw(line.c_str());
}
