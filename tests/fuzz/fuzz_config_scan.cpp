// The configuration scan and the command composition over arbitrary
// wrapper.conf contents (NUL bytes, no final line feed, lines of any
// length): nothing may overrun, and the reserved length must cover the
// composed command line with at most a few bytes to spare. The lines the
// scan reads must be the file's pieces of 1023 bytes after a leading
// byte-order mark.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "command.h"
#include "config_scan.h"
#include "lines.h"
#include "platform.h"

void showFailureBox(const char*) {}
bool lastErrorIsFileNotFound() { return false; }
size_t windowsLength(const char*, size_t n) { return n; }
unsigned long startCommand(const char*) { return 0; }
void temporaryFolder(Buf&) {}
void systemMessage(unsigned long, Buf&) {}
void programPath(Buf&) {}
void systemFolder(Buf&) {}
void windowsFolder(Buf&) {}
void searchPath(Buf&) {}
bool isFile(const char*) { return false; }

// After a UTF-8 byte-order mark at the very start, the lines are pieces of
// at most 1023 bytes that end at a line feed, which is removed, and a NUL
// byte ends a line's text.
static void readsInPieces(const uint8_t* data, size_t size)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return;
    size_t at = size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    skipByteOrderMark(file);
    char line[kLineSize];
    while (readLine(file, line)) {
        if (at == size)
            abort();
        const char* piece = reinterpret_cast<const char*>(data) + at;
        size_t most = size - at < 1023 ? size - at : 1023;
        const char* feed = static_cast<const char*>(memchr(piece, '\n', most));
        size_t length = feed ? static_cast<size_t>(feed - piece) : most;
        at += feed ? length + 1 : length;
        size_t text = strnlen(piece, length);
        if (strlen(line) != text || memcmp(line, piece, text) != 0)
            abort();
    }
    fclose(file);
    if (at != size)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readsInPieces(data, size);
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return 0;
    static char argv0[] = "C:\\Program Files\\Korvex\\bin\\tessaron.exe";
    char* argv[] = {argv0, nullptr};
    LaunchInput in{1, argv, (size & 1) ? "tail words" : "", nullptr};
    StartupContext ctx;
    ctx.program.assign("tessaron");
    ctx.programDir.assign("C:\\Program Files\\Korvex\\bin\\");
    ctx.forceConsole = size & 2;
    // Traced in memory: every trace line is flushed, and to a file that
    // would be a system call each.
    char* traced = nullptr;
    size_t tracedSize = 0;
    TraceLog trace;
    trace.traceEnabled = true;
    trace.log = open_memstream(&traced, &tracedSize);

    LaunchSettings settings;
    scanConfig(file, ctx, settings, trace);
    fclose(file);

    // Compose, finding the traced len after what the scan traced.
    size_t composedFrom = tracedSize;
    Buf cmd;
    bool javaFound;
    int code = composeCommand(in, ctx, settings, trace, cmd, javaFound);
    trace.close();  // a failure report has closed it already
    if (code == 0) {
        const char* lenLine = traced + composedFrom;
        if (strncmp(lenLine, "len:<", 5) != 0)
            abort();
        size_t len = strtoul(lenLine + 5, nullptr, 10);
        if (len < cmd.size() + 1 || len > cmd.size() + 4)
            abort();
    } else if (code != 3 || settings.mainClass.set) {
        abort();
    }
    free(traced);
    return 0;
}
