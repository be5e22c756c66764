// The notification icon and its messages. It has no window of its own: it
// works on Form1's window and menu, given to AddTrayIcon. Its picture,
// tooltip and balloons are the core's SetTrayIcon, SetTrayTip and
// ShowBalloon (platform.h).
#pragma once

#include <windows.h>

#include "platform.h"

// Puts the icon into the notification area for window, with menu as its
// pop-up menu; RemoveTrayIcon takes it out again.
void AddTrayIcon(HWND window, HMENU menu);
void RemoveTrayIcon();
// The tray's part of Form1's window procedure, for every message the window
// does not handle itself: the icon's callback message (the pop-up menu, its
// command sent back to the window as WM_COMMAND), a new taskbar, a change of
// DPI, of settings or of the display. What is no tray message, or only seen
// on the way, goes on to DefWindowProc.
LRESULT TrayWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
