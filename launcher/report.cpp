#include "report.h"

#include <stdio.h>

#include "buf.h"
#include "platform.h"

void reportFailure(const char* cause, const char* name, const char* argv0, const char* commandLine,
                   TraceLog& trace)
{
    // The text grows with a long tail, name or path instead of being cut.
    Buf text("Impossible de lancer le programme \"");
    text.append(name).append("\" \n(").append(argv0);
    if (commandLine && *commandLine)
        text.appendChar(' ').append(commandLine);
    text.appendChar(')');
    if (cause && *cause)
        text.append("\n\nCause : ").append(cause);

    fputs(text.c_str(), stderr);
    if (trace.active()) {
        trace.raw("ERROR :\n");
        trace.raw(text.c_str());
        trace.raw("\n");
    }
    showFailureBox(text.c_str());
}
