// traydriver's commands, each in the file of its concern (the table of them
// is in traydriver.cpp), and what they share.
#pragma once

#include <windows.h>

#include "buf.h"

// A command's words after its name, and the agent's window for a command
// that runs on it.
struct Call {
    int count;
    char** words;
    HWND agent;

    const char* word(int i) const { return i < count ? words[i] : nullptr; }
    // The word as a number (fallback when it is missing).
    long number(int i, long fallback = 0) const;
    // The word as a window, as find printed it.
    HWND window(int i) const;
};

// Writes the text to standard output.
void out(const Buf& text);

// UTF-16 text as hex digits, each character's bytes in little-endian order.
void appendHex(Buf& line, const WCHAR* text, size_t n);

// agentwindow.cpp: the agent's hidden window, played at as the shell, the
// timer and the user would.
HWND agentWindow(DWORD timeoutMs);
int findAgent(const Call& c);
int awaitGone(const Call& c);
int tick(const Call& c);
int closeAgent(const Call& c);
int click(const Call& c);
int menu(const Call& c);
int taskbar(const Call& c);
int dpi(const Call& c);
int settings(const Call& c);
int answers(const Call& c);
int listWindows(const Call& c);

// processes.cpp: processes by file name, the agents' close event and what a
// process holds.
int processCount(const char* name);
bool awaitEnd(const char* name, DWORD timeoutMs);
int running(const Call& c);
int ended(const Call& c);
int closeAll(const Call& c);
int closeAcl(const Call& c);
int stats(const Call& c);
int token(const Call& c);

// trayarea.cpp: Wine's notification area and the images of its icons.
// The area while it shows (nullptr when it is gone or hidden), and the
// window of its first icon, the agent's.
HWND trayArea();
HWND firstTrayIcon();
int countTrayIcons(const Call& c);
int hasIcon(const Call& c);
int forget(const Call& c);
int beside(const Call& c);
int trayIcon(const Call& c);

// tooltips.cpp: what the area holds of the agent's icon: its tip and balloon.
int tip(const Call& c);
int balloon(const Call& c);

// resources.cpp: what a program file carries: its strings and icons.
int strings(const Call& c);
int drawIcon(const Call& c);
