#include "startup.h"

#include <string.h>

#include "exitcodes.h"
#include "options.h"
#include "platform.h"
#include "report.h"
#include "separators.h"

void lowerCaseUntil(char* text, const char* stopSet)
{
    for (; *text && !strchr(stopSet, *text); ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text + 32);
}

static void setProgramDir(StartupContext& ctx, const char* argv0)
{
    ctx.programDir.assign(argv0, folderLength(argv0));
}

static void setHome(StartupContext& ctx, const char* home)
{
    ctx.korvexHomePath.assign(home);
    addBackslash(ctx.korvexHomePath);
    ctx.korvexBinPath.assign(ctx.korvexHomePath.c_str()).append("bin\\");
    ctx.hasHome = true;
}

// Reads the options; the command-line tail itself stays untouched.
static void readOptions(const LaunchInput& in, StartupContext& ctx, TraceLog& trace)
{
    int index = 1;
    const char* value;
    for (;;) {
        int option = nextOption(in.argc, in.argv, "h:n:Ld", &index, &value);
        if (option <= OPTIONS_PLAIN)
            return;
        switch (option) {
        case 'h':
            if (!value || !*value) {
                ctx.optionError = true;
                return;
            }
            setHome(ctx, value);
            break;
        case 'n':
            if (!value || !*value) {
                ctx.optionError = true;
                return;
            }
            ctx.programName.assign(value);
            break;
        case 'L':
            ctx.forceConsole = true;
            break;
        case 'd':
            trace.traceEnabled = true;
            break;
        default:  // ':' stands in the option string as a marker only
            break;
        }
    }
}

// The file name of argv[0] ('\' only) without its last extension.
static void programNameFromPath(StartupContext& ctx, const char* argv0)
{
    const char* name = strrchr(argv0, '\\');
    name = name ? name + 1 : argv0;
    const char* dot = strrchr(name, '.');
    ctx.programName.assign(name, dot ? static_cast<size_t>(dot - name) : strlen(name));
}

// The home is the parent of the bin directory: the bin directory cut after
// the separator that stands before its trailing ones.
static void homeFromBinDir(StartupContext& ctx, const char* currentDir)
{
    Buf bin(ctx.programDir.c_str());
    if (bin.empty()) {
        if (!currentDir)
            return;
        bin.assign(currentDir);
    }
    addBackslash(bin);

    const char* s = bin.c_str();
    size_t end = bin.size();
    while (end > 0 && isSeparator(s[end - 1]))
        --end;
    while (end > 0 && !isSeparator(s[end - 1]))
        --end;
    if (end == 0)
        return;  // a directory in a drive's root has no parent to be home
    ctx.korvexHomePath.assign(s, end);
    ctx.korvexBinPath.assign(s);
    ctx.hasHome = true;
}

// Opens the trace log beside the program, or, where it cannot be created
// there (a standard user's copy in Program Files), under the same name in the
// user's temporary folder. path is the open log's path.
static void openTrace(const StartupContext& ctx, TraceLog& trace, Buf& path)
{
    Buf name(ctx.program.c_str());
    name.append(".log");
    path.assign(ctx.programDir.c_str()).append(name);
    trace.open(path.c_str());
    if (trace.log)
        return;
    temporaryFolder(path);
    if (path.empty())
        return;
    path.append(name);
    trace.open(path.c_str());
}

static void usageReport(const LaunchInput& in, StartupContext& ctx, TraceLog& trace)
{
    Buf cause("\tUsage : ");
    cause.append(ctx.programName)
        .append(" [-h korvex_home] [-n program_name]\n")
        .append("\t\t-h korvex_home : complete path to the Korvex home directory (facultative)\n");
    reportFailure(cause.c_str(), ctx.program.c_str(), in.argv[0], in.cmdLine, trace);
}

int runStartup(const LaunchInput& in, StartupContext& ctx, TraceLog& trace)
{
    const char* argv0 = in.argv[0];
    trace.traceEnabled = false;
    setProgramDir(ctx, argv0);
    readOptions(in, ctx, trace);
    if (ctx.programName.empty())
        programNameFromPath(ctx, argv0);
    ctx.program.assign(ctx.programName.c_str());
    lowerCaseUntil(ctx.program.data(), "");
    if (!ctx.hasHome)
        homeFromBinDir(ctx, in.currentDir);

    if (trace.traceEnabled) {
        Buf path;
        openTrace(ctx, trace, path);
        trace.value("buffer", path.c_str());
        trace.value("argv[0]", argv0);
        Buf line("programName:<");
        line.append(ctx.programName).append("> (").appendInt(static_cast<long>(ctx.programName.size()))
            .append(")\n");
        trace.raw(line.c_str());
        trace.value("    program", ctx.program.c_str());
        trace.value("programDir", ctx.programDir.c_str());
        trace.number("__argc", in.argc);
        trace.value("lpCmdLine", in.cmdLine);
    }

    if (ctx.optionError || !ctx.hasHome) {
        usageReport(in, ctx, trace);
        return ctx.optionError ? LAUNCH_USAGE : LAUNCH_NO_HOME;
    }

    ctx.configPath.assign(ctx.korvexHomePath.c_str()).append("repository\\conf\\wrapper.conf");
    trace.value("lpCmdLine (end)", in.cmdLine);
    trace.value("korvexHomePath", ctx.korvexHomePath.c_str());
    trace.value("korvexBinPath", ctx.korvexBinPath.c_str());
    trace.value("configPath", ctx.configPath.c_str());
    trace.value("mainClass", nullptr);
    return 0;
}
