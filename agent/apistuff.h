// APIStuff: the notification icon and its messages, the process start and
// what the token says about elevation. It has no window of its own: it works
// on Form1's window and menu, given to AddTrayIcon.
#pragma once

#include <windows.h>

#include "ports.h"

// Puts the icon into the notification area for window, with menu as its
// pop-up menu; RemoveTrayIcon takes it out again.
void AddTrayIcon(HWND window, HMENU menu);
void SetTrayTip(const wchar_t* text);
// The icon's picture: icon resource id, at the size the icon has.
void SetTrayIcon(int id);
// A balloon over the icon, with the info or the warning sign.
void ShowBalloon(const wchar_t* title, const wchar_t* text, bool warning);
void RemoveTrayIcon();
// The tray's part of Form1's window procedure, for every message the window
// does not handle itself: the icon's callback message (the pop-up menu, its
// command sent back to the window as WM_COMMAND), a new taskbar, a change of
// DPI, of settings or of the display. What is no tray message, or only seen
// on the way, goes on to DefWindowProc.
LRESULT TrayWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Starts a command line in folder (nullptr: the agent's own current folder);
// the outcome is not looked at.
void StartProgram(const wchar_t* commandLine, const wchar_t* folder);
// The same for the updater and the notice program, whose processes the
// agent keeps track of (its ports startUpdater, updaterRunning, startNotice
// and noticeRunning).
void StartUpdater(const wchar_t* commandLine, const wchar_t* folder);
bool UpdaterRunning();
void StartNotice(const wchar_t* commandLine, const wchar_t* folder);
bool NoticeRunning();
// Starts program with parameters through the "runas" verb: the consent prompt,
// then the program in a window of its own. A refusal changes nothing.
void StartElevated(const wchar_t* program, const wchar_t* parameters);
// What the process token and the UAC setting say (the agent's port tokenFacts).
void ReadTokenFacts(TokenFacts& facts);
