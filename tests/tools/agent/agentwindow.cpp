// The agent's hidden window, played at as the shell, the timer and the user
// would: what they post or send it, and how soon it answers.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "resource.h"
#include "traydriver.h"
#include "windowsearch.h"

namespace {

DWORD processOf(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid;
}

BOOL CALLBACK listWindow(HWND w, LPARAM)
{
    char cls[64], title[128];
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    Buf line;
    line.appendInt(static_cast<long>(reinterpret_cast<LONG_PTR>(w))).appendChar(' ');
    line.appendInt(static_cast<long>(processOf(w)));
    line.append(IsWindowVisible(w) ? " visible " : " hidden ").append(cls).append(" | ").append(title).appendChar('\n');
    out(line);
    return TRUE;
}

int compareTimes(const void* a, const void* b)
{
    LONGLONG x = *static_cast<const LONGLONG*>(a), y = *static_cast<const LONGLONG*>(b);
    return x < y ? -1 : x > y;
}

// Sent, so that the agent has given the notification area its new icon when
// the call returns.
int sendAndAwait(HWND w, UINT message, WPARAM wParam)
{
    DWORD_PTR result;
    return SendMessageTimeoutA(w, message, wParam, 0, SMTO_NORMAL, 30000, &result) ? 0 : 1;
}

}  // namespace

HWND agentWindow(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA(AGENT_FORM_CLASS, nullptr);
        if (w || GetTickCount() - start >= timeoutMs)
            return w;
        Sleep(20);
    }
}

// find [TIMEOUT_MS]: waits for the agent's window (2 s by default); prints
// "pid <n> window <hwnd>".
int findAgent(const Call& c)
{
    HWND w = agentWindow(static_cast<DWORD>(c.number(0, 2000)));
    if (!w)
        return 1;
    Buf line("pid ");
    line.appendInt(static_cast<long>(processOf(w))).append(" window ");
    line.appendInt(static_cast<long>(reinterpret_cast<LONG_PTR>(w))).appendChar('\n');
    out(line);
    return 0;
}

// gone [TIMEOUT_MS]: waits until the agent's window has gone (10 s by default).
int awaitGone(const Call& c)
{
    DWORD timeout = static_cast<DWORD>(c.number(0, 10000));
    DWORD start = GetTickCount();
    while (FindWindowA(AGENT_FORM_CLASS, nullptr)) {
        if (GetTickCount() - start > timeout)
            return 1;
        Sleep(20);
    }
    return 0;
}

// tick [N [AWAIT...]]: sends N timer ticks (1 by default), each handled
// before the next; with AWAIT (file names), each once no process of those
// names runs (an updater or notice the tick before started has ended).
int tick(const Call& c)
{
    long n = c.number(0, 1);
    for (long i = 0; i < n; ++i) {
        for (int a = 1; a < c.count; ++a)
            if (!awaitEnd(c.words[a], 60000))
                return 1;
        DWORD_PTR result;
        if (!SendMessageTimeoutA(c.agent, WM_TIMER, IDT_TIMER1, 0, SMTO_NORMAL, 120000, &result))
            return 1;
    }
    return 0;
}

// close TIMEOUT_MS [send]: posts WM_CLOSE to the agent's window (with send:
// sends it, as the setup does, and the call returns once the agent has
// handled it, or after TIMEOUT_MS) and waits until its process has ended;
// prints "ended <ms>".
int closeAgent(const Call& c)
{
    DWORD timeoutMs = static_cast<DWORD>(c.number(0));
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processOf(c.agent));
    if (!process)
        return 1;
    DWORD start = GetTickCount();
    if (c.count > 1 && strcmp(c.words[1], "send") == 0) {
        DWORD_PTR result;
        SendMessageTimeoutA(c.agent, WM_CLOSE, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    } else {
        PostMessageA(c.agent, WM_CLOSE, 0, 0);
    }
    bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    Buf line("ended ");
    line.appendInt(static_cast<long>(GetTickCount() - start)).appendChar('\n');
    out(line);
    CloseHandle(process);
    return ended ? 0 : 1;
}

// click LPARAM: posts the icon's callback with a mouse message.
int click(const Call& c)
{
    return PostMessageA(c.agent, WM_AGENT_TRAYICON, 0, c.number(0)) ? 0 : 1;
}

// menu TIMEOUT_MS KEYS: right click, waits for the pop-up menu (prints
// "opened <ms> at <left> <top> <right> <bottom>"), then keys: d down, u up,
// r return, e escape, w wait 1 s; returns once the menu has gone and the
// chosen command has run.
int menu(const Call& c)
{
    HWND w = c.agent;
    DWORD timeoutMs = static_cast<DWORD>(c.number(0));
    DWORD pid = processOf(w);
    DWORD start = GetTickCount();
    PostMessageA(w, WM_AGENT_TRAYICON, 0, WM_RBUTTONUP);
    HWND popup;
    while (!(popup = firstWindow(pid, "#32768"))) {
        if (GetTickCount() - start > timeoutMs)
            return 1;
        Sleep(20);
    }
    RECT place;
    GetWindowRect(popup, &place);
    Buf line("opened ");
    line.appendInt(static_cast<long>(GetTickCount() - start)).append(" at ").appendInt(place.left).appendChar(' ')
        .appendInt(place.top).appendChar(' ').appendInt(place.right).appendChar(' ').appendInt(place.bottom)
        .appendChar('\n');
    out(line);
    // The menu's own loop takes the keys from the agent's queue in order,
    // those posted before it began included.
    for (const char* k = c.words[1]; *k; ++k) {
        if (*k == 'w') {  // holds the menu open for a second: a screenshot is taken meanwhile
            Sleep(1000);
            continue;
        }
        WPARAM vk = *k == 'd' ? VK_DOWN : *k == 'u' ? VK_UP : *k == 'r' ? VK_RETURN : VK_ESCAPE;
        PostMessageA(popup, WM_KEYDOWN, vk, 1);
        PostMessageA(popup, WM_KEYUP, vk, 0xC0000001);
    }
    start = GetTickCount();
    while (firstWindow(pid, "#32768")) {
        if (GetTickCount() - start > timeoutMs)
            return 1;
        Sleep(20);
    }
    // The chosen command runs once the menu has gone, in the same message
    // of the agent's: a message sent now is answered when that command has
    // returned to the agent's messages (or reached the wait of a request it
    // makes), so its programs have been started when this returns. Close
    // takes the window with it.
    DWORD_PTR result;
    return SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) || !IsWindow(w) ? 0 : 1;
}

// taskbar: tells the agent that the taskbar was rebuilt.
int taskbar(const Call& c)
{
    return PostMessageA(c.agent, RegisterWindowMessageA("TaskbarCreated"), 0, 0) ? 0 : 1;
}

// dpi N: tells the agent that its window's DPI is now N. The suggested
// window place of a real WM_DPICHANGED would be the sender's memory: a hidden
// window has no use for it, and none is sent.
int dpi(const Call& c)
{
    WORD value = static_cast<WORD>(c.number(0));
    return value ? sendAndAwait(c.agent, WM_DPICHANGED, MAKEWPARAM(value, value)) : settings(c);
}

// settings: tells the agent that a system setting has changed.
int settings(const Call& c)
{
    return sendAndAwait(c.agent, WM_SETTINGCHANGE, 0);
}

// answers MS: for MS milliseconds, every 50 ms, times how long the agent's
// window takes to answer a sent WM_NULL; prints "answers <n> longest <us>
// median <us>" (a message not answered within 5 s counts as 5 s).
int answers(const Call& c)
{
    const DWORD kUnanswered = 5000;
    DWORD forMs = static_cast<DWORD>(c.number(0));
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    static LONGLONG times[4096];
    int n = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < forMs && n < 4096) {
        DWORD_PTR result;
        QueryPerformanceCounter(&before);
        BOOL answered = SendMessageTimeoutA(c.agent, WM_NULL, 0, 0, SMTO_NORMAL, kUnanswered, &result);
        QueryPerformanceCounter(&after);
        times[n++] = answered ? (after.QuadPart - before.QuadPart) * 1000000 / frequency.QuadPart
                              : kUnanswered * 1000LL;
        Sleep(50);
    }
    if (!n)
        return 1;
    qsort(times, static_cast<size_t>(n), sizeof times[0], compareTimes);
    Buf line("answers ");
    line.appendInt(n).append(" longest ").appendInt(static_cast<long>(times[n - 1]));
    line.append(" median ").appendInt(static_cast<long>(times[n / 2])).appendChar('\n');
    out(line);
    return 0;
}

// windows: prints every top-level window with its process.
int listWindows(const Call&)
{
    EnumWindows(listWindow, 0);
    return 0;
}
