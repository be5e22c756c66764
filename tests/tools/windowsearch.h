// The visible top-level windows of one process and one window class: how the
// test tools find a program's message boxes ("#32770") and pop-up menus
// ("#32768"), which another process can reach only through their windows.
#pragma once

#include <windows.h>

// Calls visit(window, context) for each such window, in Z order, until it
// returns false.
void visitWindows(DWORD pid, const char* windowClass, bool (*visit)(HWND, void*), void* context);

// The first such window, or nullptr when there is none.
HWND firstWindow(DWORD pid, const char* windowClass);
