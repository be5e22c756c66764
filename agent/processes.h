// The programs the agent starts, and what its token says about elevation:
// the core's StartProgram, StartUpdater, UpdaterRunning, StartNotice,
// NoticeRunning and ReadTokenFacts (platform.h).
#pragma once

#include <windows.h>

#include "platform.h"

// Starts program with parameters through the "runas" verb, its consent
// prompt owned by owner: then the program in a window of its own. A refusal
// changes nothing (the core's StartElevated, on Form1's window).
void RunAs(HWND owner, const wchar_t* program, const wchar_t* parameters);
