// Form1's window: the agent's hidden main window with its procedure, the
// pop-up menu mnuTray and Timer1. The fields it carries are the record Form1
// (form.h).
#pragma once

#include <windows.h>

// Registers the window class and creates the window, hidden, with its icon,
// Timer1 and mnuTray; false when there is no window.
bool CreateForm1(HINSTANCE instance);
// The start-up on the created window: the fields from commandLine (the text
// after the program's own path, in the ANSI code page), the texts, the
// notification icon with its tooltip, the first status request and poll.
void StartForm1(const char* commandLine);
// The core's CloseForm1 (platform.h) closes the window, which ends the agent.
