/*
 * Turns the command line into a filled MakerContext and runs the removal or the creation pass with
 * it. Options come first, then the directories if -h gave none, then the server name if -n gave
 * none. That order matters, because the server name is looked up in a file below the home
 * directory. A start-up failure ends in the usage text and an exit code before either pass begins.
 */
#include "maker_context.h"

#include <string.h>

#include "create_pass.h"
#include "exitcodes.h"
#include "lines.h"
#include "options.h"
#include "paths.h"
#include "platform.h"
#include "remove_pass.h"
#include "separators.h"
#include "services.h"
#include "shortcut_list.h"

void readMakerOptions(int argc, char* const* argv, MakerContext& ctx)
{
    int index = 1;
    const char* value;
    for (;;) {
        int option = nextOption(argc, argv, "h:n:c:p:daq", &index, &value);
        if (option <= OPTIONS_PLAIN)
            return;  // no words left, a plain word or an unknown option
        bool empty = !value || !*value;
        // In this switch, continue goes on to the next option, while break falls through to the
        // error below, which ends the reading.
        switch (option) {
        case 'h':
            if (empty)
                break;
            ctx.homeDir.assign(value);
            addBackslash(ctx.homeDir);
            // homeDir must have its trailing '\' by now: "-h C:\K" gives "C:\K\" and "C:\K\bin\".
            ctx.binDir.assign(ctx.homeDir.c_str()).append("bin\\");
            ctx.hasHome = true;
            continue;
        case 'n':
            if (empty)
                break;
            ctx.serverName.assign(value);
            ctx.hasServerName = true;
            continue;
        case 'c':
            // Unlike the other options with a value, an empty -c is no error: the default list
            // name stays.
            if (!empty)
                ctx.listFile.assign(value);
            continue;
        case 'p':
            if (empty)
                break;
            ctx.product.assign(value);
            continue;
        case 'd':
            ctx.removeMode = true;
            continue;
        case 'a':
            ctx.allUsers = true;
            continue;
        case 'q':
            ctx.quiet = true;
            continue;
        default:  // ':' stands in the option string as a marker only
            break;
        }
        ctx.optionError = true;
        return;
    }
}

void deriveDirectories(MakerContext& ctx)
{
    if (!currentDirectory(ctx.binDir))
        return;
    addBackslash(ctx.binDir);
    bool found = changeDirectory("..") && currentDirectory(ctx.homeDir);
    if (found)
        addBackslash(ctx.homeDir);
    // Goes back even when the parent could not be read, since a relative listFile is resolved
    // against the current directory.
    changeDirectory(ctx.binDir.c_str());
    ctx.hasHome = found;
}

void lookUpServerName(MakerContext& ctx)
{
    static const char key[] = "wrapper.ntservice.name=";
    Buf path(ctx.homeDir.c_str());
    path.append("repository\\conf\\wrapper.conf");
    int code;
    if (!examineFile(path.c_str(), &code))
        return;
    FILE* file = openTextFile(path.c_str(), &code);
    if (!file)
        return;
    skipByteOrderMark(file);
    char line[kLineSize];
    while (readLine(file, line)) {
        // sizeof counts the terminating null, hence the - 1. The key must start the line in
        // exactly this case, and the first match wins. An empty value still sets hasServerName, so
        // users of the name must test it for emptiness too.
        if (strncmp(line, key, sizeof key - 1) == 0) {
            ctx.serverName.assign(line + sizeof key - 1);
            ctx.hasServerName = true;
            break;
        }
    }
    fclose(file);
}

int startMaker(int argc, char* const* argv, MakerContext& ctx)
{
    readMakerOptions(argc, argv, ctx);
    keepBoxesShut(ctx.quiet);
    if (!ctx.hasHome)
        deriveDirectories(ctx);
    if (ctx.optionError || !ctx.hasHome) {
        printUsage(argc > 0 && argv[0] ? argv[0] : "");
        // When both are wrong, the option error decides the code: MAKER_USAGE (1), not
        // MAKER_NO_HOME (2).
        return ctx.optionError ? MAKER_USAGE : MAKER_NO_HOME;
    }
    if (!ctx.hasServerName)
        lookUpServerName(ctx);
    // An empty -p was refused as an option error, so product is empty here only when the option
    // was not given.
    if (ctx.product.empty())
        ctx.product.assign("korvex");
    return MAKER_CARRY_ON;
}

int runMaker(int argc, char* const* argv)
{
    MakerContext ctx;
    int code = startMaker(argc, argv, ctx);
    if (code != MAKER_CARRY_ON)
        return code;
    if (ctx.removeMode)
        return removeShortcuts(ctx);
    ctx.iconFile.assign(ctx.binDir.c_str()).append("KorvexShortcutMaker.exe");
    return createShortcuts(ctx);
}
