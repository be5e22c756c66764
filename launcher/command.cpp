#include "command.h"

#include <string.h>

#include "exitcodes.h"
#include "java_search.h"
#include "platform.h"
#include "report.h"

// A Java command with a space (C:\Program Files\...) is put in double quotes,
// or Windows would try C:\Program.exe first.
static bool needsQuotes(const Buf& command)
{
    return strchr(command.c_str(), ' ') && !strchr(command.c_str(), '"');
}

// A value that goes into the command as one, made of a setting and a text
// that may follow it, with a space between them when both are there: the
// Java properties and the program's own, the arguments and the command-line
// tail. The settings themselves stay as they are.
struct Joined {
    const Setting& first;
    const char* second;  // null when there is none

    bool set() const { return first.set || second; }
    // The second text comes with the space between the two when both are there.
    size_t size() const { return first.text.size() + (second ? strlen(second) + first.set : 0); }
    // Appends the value with a space before it, when it is set.
    void appendTo(Buf& cmd) const
    {
        if (!set())
            return;
        cmd.appendChar(' ').append(first.text);
        if (first.set && second)
            cmd.appendChar(' ');
        cmd.append(second);
    }
};

// The option words around their values; memory sizes are in megabytes.
static const char kMaxMemory[] = " -Xmx";
static const char kInitMemory[] = " -Xms";
static const char kMegabytes[] = "M";
static const char kClassPath[] = " -classpath ";
static const char kSplashScreen[] = " -splash:";

// The Java executable: javaBinDir followed by java or javaw, javaBinDir in
// full as placeJavaFolder places it; a bare one, as findBareJava finds it.
// Returns false for one found nowhere, which then stays as written.
static bool javaCommandOf(const StartupContext& ctx, const LaunchSettings& s, Buf& javaCommand)
{
    const char* java = s.useConsole || ctx.forceConsole ? "java" : "javaw";
    // An unset directory is the empty one.
    const Buf& folder = s.javaBinDir.text;
    if (folder.empty()) {
        if (findBareJava(java, javaCommand))
            return true;
    } else if (placeJavaFolder(folder.c_str(), javaCommand)) {
        javaCommand.append(java);
        return true;
    }
    javaCommand.assign(folder).append(java);
    return false;
}

int composeCommand(const LaunchInput& in, const StartupContext& ctx, const LaunchSettings& s,
                   TraceLog& trace, Buf& cmd, bool& javaFound)
{
    if (!s.mainClass.set) {
        reportFailure("\tLa classe principale n'est pas d\xE9" "finie dans le fichier de configuration\n",
                      ctx.program.c_str(), in.argv[0], in.cmdLine, trace);
        return LAUNCH_NO_MAIN_CLASS;
    }
    Joined javaProps{s.javaProps, s.javaArgs.set ? s.javaArgs.text.c_str() : nullptr};
    Joined arguments{s.arguments, in.cmdLine && *in.cmdLine ? in.cmdLine : nullptr};

    Buf javaCommand;
    javaFound = javaCommandOf(ctx, s, javaCommand);
    bool quoted = needsQuotes(javaCommand);

    Buf launcherProps("-Dkorvex.launcher.launcher=\"");
    launcherProps.append(in.argv[0]).append("\" -Dkorvex.launcher.program=\"").append(ctx.program).appendChar('"');

    // len, the room cmd is given, counts the pieces in the order they go in
    // below: each piece's own length, its option word or the space before it,
    // and the terminator. Two counts follow the len line of the trace log,
    // whose values are part of the log's format, rather than the bytes the
    // pieces take: the class path's quotes count with or without a class
    // path, and arguments count one byte to spare.
    const size_t space = 1, quotes = 2, terminator = 1, argumentsSpare = 1;
    size_t len = javaCommand.size() + (quoted ? quotes : 0);
    if (s.maxMem.set)
        len += strlen(kMaxMemory) + s.maxMem.text.size() + strlen(kMegabytes);
    if (s.initMem.set)
        len += strlen(kInitMemory) + s.initMem.text.size() + strlen(kMegabytes);
    if (javaProps.set())
        len += space + javaProps.size();
    len += space + launcherProps.size();
    if (s.classPath.set)
        len += strlen(kClassPath) + s.classPath.text.size();
    len += quotes;
    if (s.splashScreen.set)
        len += strlen(kSplashScreen) + s.splashScreen.text.size();
    len += space + s.launcherClass.size() + space + s.mainClass.text.size();
    if (arguments.set())
        len += space + arguments.size() + argumentsSpare;
    len += terminator;
    trace.number("len", static_cast<long>(len));
    cmd.clear();
    cmd.reserve(len);

    if (quoted)
        cmd.appendChar('"').append(javaCommand).appendChar('"');
    else
        cmd.append(javaCommand);
    trace.value("cmd", cmd.c_str());

    if (s.maxMem.set)
        cmd.append(kMaxMemory).append(s.maxMem.text).append(kMegabytes);
    trace.value("cmd", cmd.c_str());

    if (s.initMem.set)
        cmd.append(kInitMemory).append(s.initMem.text).append(kMegabytes);
    trace.value("cmd", cmd.c_str());

    javaProps.appendTo(cmd);
    cmd.appendChar(' ').append(launcherProps);
    trace.value("cmd", cmd.c_str());

    if (s.classPath.set)
        cmd.append(kClassPath).appendChar('"').append(s.classPath.text).appendChar('"');
    if (s.splashScreen.set)
        cmd.append(kSplashScreen).append(s.splashScreen.text);
    trace.value("cmd", cmd.c_str());

    cmd.appendChar(' ').append(s.launcherClass).appendChar(' ').append(s.mainClass.text);
    arguments.appendTo(cmd);
    trace.value("cmd", cmd.c_str());
    return 0;
}

// Every start that failed or was not tried has the same first cause line;
// detail, the line below it, tells them apart.
static int notStarted(const LaunchInput& in, const StartupContext& ctx, TraceLog& trace, const Buf& detail)
{
    Buf cause("\tLa commande Java n'a pas pu \xEAtre lanc\xE9" "e :\n\t");
    cause.append(detail).appendChar('\n');
    reportFailure(cause.c_str(), ctx.program.c_str(), in.argv[0], in.cmdLine, trace);
    return LAUNCH_JAVA_NOT_STARTED;
}

// Windows could not start cmd, or its Java was found nowhere: the detail
// names cmd and gives the system's own text for the error, without its line
// end.
static int startFailure(const LaunchInput& in, const StartupContext& ctx, TraceLog& trace,
                        const Buf& cmd, unsigned long error)
{
    Buf reason;
    systemMessage(error, reason);
    while (reason.last() == '\n' || reason.last() == '\r')
        reason.truncate(reason.size() - 1);
    if (reason.empty())
        reason.assign("Erreur syst\xE8me ").appendInt(static_cast<long>(error));
    Buf detail(cmd.c_str());
    detail.append("\n\t").append(reason);
    return notStarted(in, ctx, trace, detail);
}

// A command Windows would refuse, or, as Wine does with more than 65,536
// characters, start cut short: the detail names its length in characters
// and the limit, not the command, which no box could show.
static int tooLong(const LaunchInput& in, const StartupContext& ctx, TraceLog& trace, size_t characters)
{
    Buf detail("Elle compte ");
    detail.appendInt(static_cast<long>(characters))
        .append(" caract\xE8res ; Windows en accepte au plus ")
        .appendInt(static_cast<long>(kLongestCommand));
    return notStarted(in, ctx, trace, detail);
}

int runLauncher(const LaunchInput& in)
{
    TraceLog trace;
    StartupContext ctx;
    int code = runStartup(in, ctx, trace);
    if (code)
        return code;

    LaunchSettings settings;
    code = readConfig(in, ctx, settings, trace);
    if (code)
        return code;

    Buf cmd;
    bool javaFound = false;
    code = composeCommand(in, ctx, settings, trace, cmd, javaFound);
    if (code)
        return code;
    if (!javaFound)
        return startFailure(in, ctx, trace, cmd, kFileNotFoundError);
    // Windows counts the characters it receives: in a double-byte code page
    // (932, Japanese) a command of 40,000 bytes may be 20,000 of them.
    size_t characters = windowsLength(cmd.c_str(), cmd.size());
    if (characters > kLongestCommand)
        return tooLong(in, ctx, trace, characters);

    // The log stays open over the start, so that a start that fails is
    // reported in it too; every line is flushed, so Java finds it complete.
    if (unsigned long error = startCommand(cmd.c_str()))
        return startFailure(in, ctx, trace, cmd, error);
    return LAUNCH_STARTED;
}
