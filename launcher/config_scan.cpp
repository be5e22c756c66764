/*
 * Turns the lines of the configuration file into the settings from which the Java command is
 * composed. readConfig examines and opens the file and reports a failure; scanConfig builds the
 * key table and feeds the lines to Scan::line, which finds the key and passes the value to
 * Scan::handle to be stored and traced. Lines take effect in file order, whatever number a
 * numbered key carries: those values accumulate, while a repeated single key keeps its last one.
 */
#include "config_scan.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "exitcodes.h"
#include "lines.h"
#include "platform.h"
#include "report.h"
#include "separators.h"

namespace {

// The order matters: the kinds before MAIN_CLASS are the wrapper.java. keys, in the order of
// fixedKeys, and those from MAIN_CLASS on are the program's own. Scan::line searches just one of
// these two ranges.
enum KeyKind {
    JAVA_COMMAND, CLASS_PATH, ADDITIONAL, INIT_MEMORY, MAX_MEMORY, MAIN_CLASS,
    SPLASH_SCREEN, LAUNCHER_CLASS, CONSOLE, ARGUMENT, JAVA_ARG, KEY_COUNT
};

// The state of one scan. ctx, settings and trace belong to the caller; keys holds the texts to
// match, indexed by KeyKind.
struct Scan {
    const StartupContext& ctx;
    LaunchSettings& settings;
    TraceLog& trace;
    Buf keys[KEY_COUNT];
    Buf programKeys;  // "korvex.<program>.", the beginning of the program's keys

    // Appends separator and piece (with prefix in front) to a joined value.
    void join(Setting& s, const char* separator, const char* prefix, const char* piece)
    {
        // The first piece gets no separator: a.jar, then b.jar, give a.jar;b.jar.
        if (s.set)
            s.text.append(separator);
        s.set = true;
        s.text.append(prefix).append(piece);
    }

    // A later line replaces an earlier one, and an empty value still counts as set.
    void single(Setting& s, const char* value)
    {
        s.text.assign(value);
        s.set = true;
    }

    void handle(KeyKind kind, const char* value);
    void line(const char* text);
};

// For the numbered keys: after the prefix comes a suffix of at least one
// character, then '=', then the value. Null when the line has none of these.
const char* numberedValue(const char* afterPrefix)
{
    // At the end of the text, the search below would start past the terminator.
    if (!*afterPrefix)
        return nullptr;
    // Skipping one character enforces the suffix: 1=a=b gives a=b, while =x gives null.
    const char* equals = strchr(afterPrefix + 1, '=');
    return equals ? equals + 1 : nullptr;
}

void Scan::handle(KeyKind kind, const char* value)
{
    LaunchSettings& s = settings;
    switch (kind) {
    case JAVA_COMMAND:
        // The file name is dropped: C:\jre\bin\java.exe leaves C:\jre\bin\. A bare java leaves an
        // empty folder, which makes javaCommandOf search with findBareJava.
        s.javaBinDir.text.assign(value, folderLength(value));
        s.javaBinDir.set = true;
        trace.value("javaBinDir", s.javaBinDir.text.c_str());
        break;
    case CLASS_PATH:
        join(s.classPath, ";", "", value);
        trace.value("classPath", s.classPath.text.c_str());
        break;
    case ADDITIONAL:
        join(s.javaProps, " ", "", value);
        trace.value("javaProps", s.javaProps.text.c_str());
        break;
    case INIT_MEMORY:
        single(s.initMem, value);
        trace.value("initMem", value);
        break;
    case MAX_MEMORY:
        single(s.maxMem, value);
        trace.value("maxMem", value);
        break;
    case MAIN_CLASS:
        single(s.mainClass, value);
        trace.value("mainClass", value);
        break;
    case SPLASH_SCREEN:
        // A bare file name is taken from the program's folder: with programDir C:\k\bin\, a.png
        // becomes C:\k\bin\a.png. The quotes keep a path with spaces one argument.
        s.splashScreen.text.assign("\"");
        if (!hasSeparator(value))
            s.splashScreen.text.append(ctx.programDir);
        s.splashScreen.text.append(value).appendChar('"');
        s.splashScreen.set = true;
        trace.value("splashScreen", s.splashScreen.text.c_str());
        break;
    case LAUNCHER_CLASS:
        s.launcherClass.assign(value);
        trace.value("launcherClass", value);
        break;
    case CONSOLE: {
        // Lower-casing writes in place, so it needs a copy; the empty stop set lets it run to the
        // end. Just the first four characters are compared, so TRUE and True1 both give true.
        Buf lowered(value);
        lowerCaseUntil(lowered.data(), "");
        s.useConsole = strncmp(lowered.c_str(), "true", 4) == 0;
        Buf line("useConsole:");
        line.appendInt(s.useConsole ? 1 : 0).append(" (").append(lowered).append(")\n");
        trace.raw(line.c_str());
        break;
    }
    case ARGUMENT:
        join(s.arguments, " ", "", value);
        trace.value("arguments", s.arguments.text.c_str());
        break;
    case JAVA_ARG:
        // a=1 becomes -Da=1, while -Da=1 stays as it is.
        join(s.javaArgs, " ", strncmp(value, "-D", 2) == 0 ? "" : "-D", value);
        trace.value("javaArgs", s.javaArgs.text.c_str());
        break;
    case KEY_COUNT:
        break;
    }
}

void Scan::line(const char* text)
{
    // The keys fall into two groups with a common beginning each; most lines
    // of the file belong to the service wrapper and begin with neither.
    int first, end;
    size_t common;
    if (text[0] == 'w' && strncmp(text, "wrapper.java.", 13) == 0) {
        first = JAVA_COMMAND, end = MAIN_CLASS, common = 13;
    } else if (text[0] == 'k' && strncmp(text, programKeys.c_str(), programKeys.size()) == 0) {
        first = MAIN_CLASS, end = KEY_COUNT, common = programKeys.size();
    } else {
        return;  // comments included
    }
    // The common beginning has already matched, so just the rest of each key is compared.
    for (int k = first; k < end; ++k) {
        const Buf& key = keys[k];
        if (strncmp(text + common, key.c_str() + common, key.size() - common) != 0)
            continue;
        const char* rest = text + key.size();
        KeyKind kind = static_cast<KeyKind>(k);
        // A key ending in '=' is followed directly by its value, which may be empty; one ending in
        // '.' still has its suffix and '=' to come.
        if (key.last() == '=') {
            handle(kind, rest);
        } else {
            const char* value = numberedValue(rest);
            if (value && *value)  // an empty value would double a separator
                handle(kind, value);
        }
        return;  // a line serves only the first key it begins with
    }
}

}  // namespace

void scanConfig(FILE* file, const StartupContext& ctx, LaunchSettings& settings,
                TraceLog& trace)
{
    Scan scan{ctx, settings, trace, {}, {}};
    static const char* const fixedKeys[] = {
        "wrapper.java.command=", "wrapper.java.classpath.", "wrapper.java.additional.",
        "wrapper.java.initmemory=", "wrapper.java.maxmemory="};
    for (int k = 0; k < MAIN_CLASS; ++k)
        scan.keys[k].assign(fixedKeys[k]);

    // Each entry names its kind, so this order need not follow the enum; it sets the order of the
    // trace lines.
    static const struct {
        KeyKind kind;
        const char* name;
        const char* suffix;
    } labels[] = {
        {MAIN_CLASS, "mainClassLabel", "mainclass="},
        {SPLASH_SCREEN, "splashScreenLabel", "splashscreen="},
        {ARGUMENT, "argumentLabel", "argument."},
        {JAVA_ARG, "javaArgLabel", "java."},
        {CONSOLE, "consoleLabel", "console="},
        {LAUNCHER_CLASS, "launcherClassLabel", "launcher="},
    };
    // Matching is case-sensitive and runStartup lower-cases ctx.program, so for MyApp.exe the keys
    // in the file must begin with korvex.myapp.
    scan.programKeys.assign("korvex.").append(ctx.program).appendChar('.');
    for (const auto& label : labels) {
        Buf& key = scan.keys[label.kind];
        key.assign(scan.programKeys).append(label.suffix);
        trace.value(label.name, key.c_str());
    }

    // A byte order mark left in place would keep the first line from matching a key.
    skipByteOrderMark(file);
    char line[kLineSize];
    while (readLine(file, line))
        scan.line(line);
}

// Hands exitCode back so that the caller can report and return in one statement. The name in call
// shows in the report which step failed.
static int fileFailure(const LaunchInput& in, const StartupContext& ctx, TraceLog& trace,
                       const char* call, bool notFound, int exitCode)
{
    Buf cause("\tImpossible de charger le fichier ");
    cause.append(ctx.configPath).append(" (").append(call).append(")\n");
    if (notFound)
        cause.append("\tLe fichier n'existe pas\n");
    reportFailure(cause.c_str(), ctx.program.c_str(), in.argv[0], in.cmdLine, trace);
    return exitCode;
}

int readConfig(const LaunchInput& in, const StartupContext& ctx, LaunchSettings& settings,
               TraceLog& trace)
{
    struct stat status;
    // A missing file normally fails here with LAUNCH_CONFIG_UNEXAMINED, which leaves the fopen
    // failure below for a file that is there but cannot be opened. lastErrorIsFileNotFound is
    // evaluated as an argument, before composing the report could change the last error.
    if (stat(ctx.configPath.c_str(), &status) != 0)
        return fileFailure(in, ctx, trace, "stat", lastErrorIsFileNotFound(),
                           LAUNCH_CONFIG_UNEXAMINED);
    trace.number("configFileSize", static_cast<long>(status.st_size));

    FILE* file = fopen(ctx.configPath.c_str(), "r");  // shares read and write access
    if (!file)
        return fileFailure(in, ctx, trace, "fopen", lastErrorIsFileNotFound(),
                           LAUNCH_CONFIG_LOCKED);
    scanConfig(file, ctx, settings, trace);
    fclose(file);
    return 0;
}
