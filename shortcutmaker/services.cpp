/*
 * Puts the maker's texts on the standard streams and in the error box, and creates single
 * directories. Failure texts go to standard error first and then through showError, which alone
 * reads the shared quiet flag, so keepBoxesShut has to be called before the first failure it
 * should silence.
 */
#include "services.h"

#include <string.h>

#include "buf.h"
#include "paths.h"
#include "platform.h"

void printUsage(const char* programPath)
{
    Buf text("Usage : ");
    text.append(programPath)
        .append(" [-h korvex_home] [-n name] [-c configuration_file] [-p product] [-d] [-a] [-q]\n")
        .append("  -h korvex_home : complete path to the Korvex home directory (facultative)\n")
        .append("  -n name : Korvex server name (facultative)\n")
        .append("  -c configuration_file : path to the configuration file (facultative)\n")
        .append("  -p product : korvex|tessaron (facultative, default : korvex)\n")
        .append("  -d : (flag) if present, remove startup menu related directory\n")
        .append("  -a : (flag) if present, shortcuts for all users (common startup menu and desktop)\n")
        .append("  -q : (flag) if present, messages on standard error only, no message box\n");
    writeOutput(text.c_str());
}

static bool boxesShut;

void keepBoxesShut(bool quiet) { boxesShut = quiet; }

void showError(const char* text)
{
    if (text && *text && !boxesShut)
        showErrorBox(text);
}

void reportError(const char* text)
{
    writeError(text);
    Buf shown(text);
    // Only one line feed is dropped; a text that was nothing else becomes empty, and showError
    // then opens no box.
    if (shown.last() == '\n')
        shown.truncate(shown.size() - 1);
    showError(shown.c_str());
}

int makeDirectory(const char* path)
{
    // The length is tested first, so a path over the limit never reaches createDirectory.
    int code = strlen(path) > MAX_PATH_CHARS ? SYSTEM_NAME_TOO_LONG : createDirectory(path);
    if (code == 0 || code == SYSTEM_ALREADY_EXISTS)
        return 0;
    // Texts grow with the path instead of being cut at 511 characters.
    Buf text("Cannot create directory <");
    text.append(path).append("> (ERRCODE ").appendInt(code).append("). Exiting.\n");
    writeError(text.c_str());
    showError(text.c_str());
    return code;
}
