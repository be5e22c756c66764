// The configuration scan and the command composition over arbitrary
// wrapper.conf contents (NUL bytes, no final line feed, lines of any
// length): nothing may overrun, and the reserved length must cover the
// composed command line with at most a few bytes to spare. The lines the
// scan reads must be those fgets gives after a leading byte-order mark.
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

static void readsAsFgets(const uint8_t* data, size_t size)
{
    FILE* blocks = fmemopen(const_cast<uint8_t*>(data), size, "r");
    FILE* plain = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!blocks || !plain) {
        if (blocks)
            fclose(blocks);
        if (plain)
            fclose(plain);
        return;
    }
    // A UTF-8 byte-order mark at the very start is no text for the reader.
    char mark[3];
    if (fread(mark, 1, 3, plain) != 3 || memcmp(mark, "\xEF\xBB\xBF", 3) != 0)
        rewind(plain);
    LineReader reader(blocks);
    char line[1024];
    for (;;) {
        const char* read = reader.next();
        if (!fgets(line, sizeof line, plain)) {
            if (read)
                abort();
            break;
        }
        size_t n = strlen(line);
        if (n && line[n - 1] == '\n')
            line[n - 1] = '\0';
        if (!read || strcmp(read, line) != 0)
            abort();
    }
    fclose(blocks);
    fclose(plain);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readsAsFgets(data, size);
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
