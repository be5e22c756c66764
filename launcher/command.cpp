#include "command.h"

#include <string.h>

#include "exitcodes.h"
#include "platform.h"
#include "report.h"

// A Java command with a space (C:\Program Files\...) is put in double quotes,
// or Windows would try C:\Program.exe first.
static bool needsQuotes(const Buf& command)
{
    return strchr(command.c_str(), ' ') && !strchr(command.c_str(), '"');
}

static void joinTail(Setting& arguments, const char* tail)
{
    if (arguments.set)
        arguments.text.appendChar(' ');
    arguments.text.append(tail);
    arguments.set = true;
}

static size_t lengthIfSet(const Setting& s, size_t extra) { return s.set ? s.text.size() + extra : 0; }

int composeCommand(const LaunchInput& in, const StartupContext& ctx, LaunchSettings& s,
                   TraceLog& trace, Buf& cmd)
{
    s.javaBinDir.set = true;  // an unset directory is the empty one
    if (!s.mainClass.set) {
        reportFailure("\tLa classe principale n'est pas d\xE9" "finie dans le fichier de configuration\n",
                      ctx.program.c_str(), in.argv[0], in.cmdLine, trace);
        trace.close();
        return LAUNCH_NO_MAIN_CLASS;
    }
    if (in.cmdLine && *in.cmdLine)
        joinTail(s.arguments, in.cmdLine);

    Buf javaCommand(s.javaBinDir.text.c_str());
    javaCommand.append(s.useConsole || ctx.forceConsole ? "java" : "javaw");
    bool quoted = needsQuotes(javaCommand);

    if (s.javaArgs.set) {
        if (s.javaProps.set)
            s.javaProps.text.appendChar(' ');
        s.javaProps.text.append(s.javaArgs.text);
        s.javaProps.set = true;
    }

    Buf launcherProps("-Dkorvex.launcher.launcher=\"");
    launcherProps.append(in.argv[0]).append("\" -Dkorvex.launcher.program=\"").append(ctx.program).appendChar('"');

    size_t len = javaCommand.size() + (quoted ? 2 : 0) + s.mainClass.text.size() +
                 s.launcherClass.size() + 5 + lengthIfSet(s.classPath, 12) +
                 lengthIfSet(s.javaProps, 1) + lengthIfSet(s.maxMem, 6) + lengthIfSet(s.initMem, 6) +
                 lengthIfSet(s.splashScreen, 9) + lengthIfSet(s.arguments, 2) +
                 launcherProps.size() + 1;
    trace.number("len", static_cast<long>(len));
    cmd.clear();
    cmd.reserve(len);

    if (quoted)
        cmd.appendChar('"').append(javaCommand).appendChar('"');
    else
        cmd.append(javaCommand);
    trace.value("cmd", cmd.c_str());

    if (s.maxMem.set)
        cmd.append(" -Xmx").append(s.maxMem.text).appendChar('M');
    trace.value("cmd", cmd.c_str());

    if (s.initMem.set)
        cmd.append(" -Xms").append(s.initMem.text).appendChar('M');
    trace.value("cmd", cmd.c_str());

    if (s.javaProps.set)
        cmd.appendChar(' ').append(s.javaProps.text);
    cmd.appendChar(' ').append(launcherProps);
    trace.value("cmd", cmd.c_str());

    if (s.classPath.set)
        cmd.append(" -classpath \"").append(s.classPath.text).appendChar('"');
    if (s.splashScreen.set)
        cmd.append(" -splash:").append(s.splashScreen.text);
    trace.value("cmd", cmd.c_str());

    cmd.appendChar(' ').append(s.launcherClass).appendChar(' ').append(s.mainClass.text);
    if (s.arguments.set)
        cmd.appendChar(' ').append(s.arguments.text);
    trace.value("cmd", cmd.c_str());
    return 0;
}

// Windows could not start cmd: the cause names it and gives the system's
// own text for the error, without its line end.
static int startFailure(const LaunchInput& in, const StartupContext& ctx, TraceLog& trace,
                        const Buf& cmd, unsigned long error)
{
    Buf reason;
    systemMessage(error, reason);
    while (reason.last() == '\n' || reason.last() == '\r')
        reason.truncate(reason.size() - 1);
    if (reason.empty())
        reason.assign("Erreur syst\xE8me ").appendInt(static_cast<long>(error));
    Buf cause("\tLa commande Java n'a pas pu \xEAtre lanc\xE9" "e :\n\t");
    cause.append(cmd).append("\n\t").append(reason).appendChar('\n');
    reportFailure(cause.c_str(), ctx.program.c_str(), in.argv[0], in.cmdLine, trace);
    return LAUNCH_JAVA_NOT_STARTED;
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
    code = composeCommand(in, ctx, settings, trace, cmd);
    if (code)
        return code;

    // The log stays open over the start, so that a start that fails is
    // reported in it too; every line is flushed, so Java finds it complete.
    if (unsigned long error = startCommand(cmd.c_str()))
        code = startFailure(in, ctx, trace, cmd, error);
    trace.close();
    return code;
}
