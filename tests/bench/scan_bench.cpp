// scan_bench config|list FILE...: the configuration scan, or the shortcut
// list's reading and entry split, against plain fgets over the same file,
// median of several runs. Prints "<file> <seconds> <fgets seconds>".
//
// Every timed run starts with the processor's caches holding none of the
// file, as when a program reads its file once at start-up: otherwise a 5 MB
// file read over and over stays in the cache and a 50 MB one cannot, and the
// growth from one to the other would measure the cache, not the reader.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "config_scan.h"
#include "platform.h"
#include "shortcut_list.h"

void showFailureBox(const char*) {}
bool lastErrorIsFileNotFound() { return false; }
unsigned long startCommand(const char*) { return 0; }
void temporaryFolder(Buf&) {}
void systemMessage(unsigned long, Buf&) {}

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

static void clearCaches()
{
    static const size_t size = 128u << 20;  // well beyond the last-level cache
    static volatile char* other = static_cast<volatile char*>(calloc(size, 1));
    for (size_t i = 0; i < size; i += 64)
        other[i] = static_cast<char>(other[i] + 1);
}

static double scanOnce(const char* path)
{
    StartupContext ctx;
    ctx.program.assign("tessaron");
    ctx.programDir.assign("C:\\Korvex\\bin\\");
    LaunchSettings settings;
    TraceLog trace;
    FILE* file = fopen(path, "r");
    clearCaches();
    double start = now();
    scanConfig(file, ctx, settings, trace);
    double t = now() - start;
    fclose(file);
    return t;
}

static double listOnce(const char* path)
{
    FILE* file = fopen(path, "r");
    ListReader reader(file);
    Section section;
    long entries = 0;
    ShortcutEntry entry;
    clearCaches();
    double start = now();
    while (const char* line = reader.next(section)) {
        entries += splitEntry(line, entry);
    }
    double t = now() - start;
    fclose(file);
    if (entries == 0)
        fputs("", stderr);
    return t;
}

static double fgetsOnce(const char* path)
{
    FILE* file = fopen(path, "r");
    char line[1024];
    size_t total = 0;
    clearCaches();
    double start = now();
    while (fgets(line, sizeof line, file))
        total += strlen(line);
    double t = now() - start;
    fclose(file);
    if (total == 0)
        fputs("", stderr);  // keeps the loop from being optimised away
    return t;
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    double (*measured)(const char*) = strcmp(argv[1], "list") == 0 ? listOnce : scanOnce;
    for (int i = 2; i < argc; ++i) {
        std::vector<double> scan, plain;
        fgetsOnce(argv[i]);  // the file into the page cache, the code into the caches
        measured(argv[i]);
        for (int run = 0; run < 11; ++run) {
            plain.push_back(fgetsOnce(argv[i]));
            scan.push_back(measured(argv[i]));
        }
        printf("%s %.6f %.6f\n", argv[i], median(scan), median(plain));
    }
    return 0;
}
