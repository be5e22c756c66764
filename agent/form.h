// Form1's state: the record of the hidden main window's fields, the agent's
// settings, captions, addresses, commands and poll counters, on which the
// core works. All are set once at start-up except serviceCommand, filterUrl,
// pollCount and the server's state, which the status link changes. The window itself, which
// holds this record, is formwindow.cpp.
#pragma once

#include <stdint.h>

#include "buf.h"
#include "state.h"

struct Form1 {
    WBuf installDir;     // the platform's home directory, ends in '\'
    WBuf mainProgram;    // command line of the main program (mnuTrayAbout)
    WBuf infoProgram;    // shows a notice text; quoted when it holds a space
    WBuf updateProgram;  // started when the server asks for an update
    WBuf binFolder;      // installDir's bin: the current folder of the three programs above
    WBuf serviceName;
    WBuf netProgram;    // the system's net command by its full path, unquoted
    WBuf netCommand;    // netProgram as a command line writes it (quoted when it holds a space)
    WBuf startCommand;  // net's command line that starts the service
    WBuf stopCommand;
    WBuf serviceCommand;  // what mnuTrayStopStart runs now; empty until a status reply
    WBuf startCaption;
    WBuf stopCaption;
    WBuf pauseCaption;
    WBuf activateCaption;
    // The addresses, in the ANSI code page as the command line gave the base.
    Buf baseUrl;  // ends in '/'
    Buf agentUrl;
    Buf adminUrl;
    Buf pauseUrl;
    Buf activateUrl;
    Buf filterUrl;  // what mnuTrayStatus sends now; empty until a running status
    // The poll's counters, set at start-up (ReadCommandLine): the ticks since
    // the last poll, and the count at which the next one is due.
    int16_t pollCount;
    int16_t pollLimit;
    // What is shown of the server, and what it was made of.
    ServerState state = STATE_NOT_KNOWN;
    ServiceState service = SERVICE_NOT_KNOWN;
    StatusHeard heard = HEARD_NOTHING;
    bool upSince = false;        // the server has run since it last went down
    bool stopChosen = false;     // this agent's menu stopped the service: its stop is no news
    bool downAnnounced = false;  // a balloon said that the server went down
};

// A composed program path as a command line: a path with a space is put in
// double quotes, or Windows would try C:\Program.exe first; a path that
// already opens with a quote (from a quoted home directory) gets its closing one.
void QuoteProgramPath(WBuf& path);
