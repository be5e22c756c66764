// traydriver: drives a running TessaronAgent from outside, as the shell, the
// timer, the user and the setup would.
//   traydriver -desktop NAME COMMAND ...
//                                     runs COMMAND on the desktop NAME (as the agent there
//                                     sees it: its windows, its notification area)
//   traydriver find TIMEOUT_MS        waits for the agent's window; prints "pid <n> window <hwnd>"
//   traydriver gone TIMEOUT_MS        waits until the agent's window has gone
//   traydriver tick N [AWAIT...]      sends N timer ticks, each handled before the next; with
//                                     AWAIT (file names), each once no process of those names
//                                     runs (an updater or notice the tick before started has ended)
//   traydriver close TIMEOUT_MS [send]
//                                     posts WM_CLOSE to the agent's window (with send: sends it,
//                                     as the setup does) and waits until its process has ended;
//                                     prints "ended <ms>"
//   traydriver ended NAME TIMEOUT_MS  waits until no process of the file name NAME runs
//   traydriver running NAME           prints how many processes of the file name NAME run: "running <n>"
//   traydriver close-all TIMEOUT_MS   as the setup does: sets the agents' close event, waits
//                                     until no TessaronAgent.exe runs, resets the event;
//                                     prints "ended <ms>"
//   traydriver closeacl               prints the owner and access list of the agents' close
//                                     event (SDDL)
//   traydriver hasicon HWND           exit code 0 when the notification area has the icon of
//                                     the window HWND (the agent's, as find printed it)
//   traydriver beside TIMEOUT_MS      shows an icon of its own beside the agent's until the
//                                     agent's window has gone (at most TIMEOUT_MS): Wine
//                                     hides a notification area that has lost its last icon,
//                                     which takes it 2 s with no window manager, and the
//                                     agent's removal of its icon waits for that
//   traydriver answers MS             for MS milliseconds, every 50 ms, times how long the
//                                     agent's window takes to answer a sent WM_NULL; prints
//                                     "answers <n> longest <us> median <us>" (a message not
//                                     answered within 5 s counts as 5 s)
//   traydriver click LPARAM           posts the icon's callback with a mouse message
//   traydriver menu TIMEOUT_MS KEYS   right click, waits for the pop-up menu (prints
//                                     "opened <ms> at <left> <top> <right> <bottom>"), then
//                                     keys: d down, u up, r return, e escape, w wait 1 s; returns
//                                     once the menu has gone and the chosen command has run
//   traydriver forget                 removes the agent's icon behind its back
//   traydriver taskbar                tells the agent that the taskbar was rebuilt
//   traydriver dpi N                  tells the agent that its window's DPI is now N
//   traydriver settings               tells the agent that a system setting has changed
//   traydriver stats                  prints the agent's working set, private bytes, handles
//   traydriver token                  prints what the agent's token and the UAC setting say:
//                                     "known <0|1> elevated <0|1> type <elevation type> lua <0|1>"
//   traydriver tray                   prints how many icons the notification area shows
//   traydriver windows                prints every top-level window with its process
//   traydriver strings EXE            prints strings 100..112 of EXE per language, as UTF-16 hex
//   traydriver trayicon EXE TIMEOUT_MS [ID]
//                                     waits until the notification area shows EXE's icon ID
//                                     (default 1) as loaded at one of its image sizes: prints
//                                     "tray <cx> shows <size>" (cx: the small-icon size the
//                                     area draws at; "none" when no image of ID matched), then
//                                     each size's "size <size> differs <pixels>"
//   traydriver tip TIMEOUT_MS         waits for the agent's icon (the notification area's
//                                     first) and its tooltip; prints "tip <text>", the text
//                                     as the area holds it, in UTF-16LE hex
//   traydriver balloon TIMEOUT_MS [AFTER]
//                                     waits until a balloon of the agent's icon shows, other
//                                     than the one of the window AFTER (as an earlier call
//                                     printed it); prints "balloon <window>", "title <hex>",
//                                     "text <hex>"; exit code 3 when Wine's record of the icon
//                                     cannot be read for the title
//   traydriver icon EXE ID SIZE DRAW FILE RRGGBB
//                                     loads icon ID of EXE at SIZE as a program would, prints
//                                     "loaded <width> <height>", draws it at DRAW pixels on
//                                     the colour RRGGBB and saves that as a 32-bit BMP file
// Exit code 0 on success, 1 when the awaited thing did not happen, 2 on bad use.
#include <windows.h>

#include <aclapi.h>
#include <commctrl.h>
#include <psapi.h>
#include <sddl.h>
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>
#include <tlhelp32.h>

#include "buf.h"
#include "resource.h"

namespace {

void out(const Buf& text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
}

HWND agent(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowA(AGENT_FORM_CLASS, nullptr);
        if (w || GetTickCount() - start >= timeoutMs)
            return w;
        Sleep(20);
    }
}

struct MenuSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK findMenu(HWND w, LPARAM param)
{
    MenuSearch& s = *reinterpret_cast<MenuSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16];
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s.pid && strcmp(cls, "#32768") == 0 && IsWindowVisible(w)) {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}

HWND openMenu(DWORD pid)
{
    MenuSearch s = {pid, nullptr};
    EnumWindows(findMenu, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

BOOL CALLBACK listWindow(HWND w, LPARAM)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64], title[128];
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    Buf line;
    line.appendInt(static_cast<long>(reinterpret_cast<LONG_PTR>(w))).appendChar(' ').appendInt(static_cast<long>(pid));
    line.append(IsWindowVisible(w) ? " visible " : " hidden ").append(cls).append(" | ").append(title).appendChar('\n');
    out(line);
    return TRUE;
}

BOOL CALLBACK countIcon(HWND w, LPARAM param)
{
    if (IsWindowVisible(w))
        ++*reinterpret_cast<int*>(param);
    return TRUE;
}

// The icons that Wine's stand-alone notification area shows: its visible
// child windows (none when the area itself is gone).
int trayIcons()
{
    HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
    int count = 0;
    if (tray && IsWindowVisible(tray))
        EnumChildWindows(tray, countIcon, reinterpret_cast<LPARAM>(&count));
    return count;
}

int menu(HWND w, DWORD timeoutMs, const char* keys)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    DWORD start = GetTickCount();
    PostMessageA(w, WM_AGENT_TRAYICON, 0, WM_RBUTTONUP);
    HWND popup;
    while (!(popup = openMenu(pid))) {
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
    for (const char* k = keys; *k; ++k) {
        if (*k == 'w') {  // holds the menu open for a second: a screenshot is taken meanwhile
            Sleep(1000);
            continue;
        }
        WPARAM vk = *k == 'd' ? VK_DOWN : *k == 'u' ? VK_UP : *k == 'r' ? VK_RETURN : VK_ESCAPE;
        PostMessageA(popup, WM_KEYDOWN, vk, 1);
        PostMessageA(popup, WM_KEYUP, vk, 0xC0000001);
    }
    start = GetTickCount();
    while (openMenu(pid)) {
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

// How many processes of this file name (without its folder) run.
int processCount(const char* name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        const char* base = strrchr(entry.szExeFile, '\\');
        count += lstrcmpiA(base ? base + 1 : entry.szExeFile, name) == 0;
    }
    CloseHandle(snapshot);
    return count;
}

bool awaitEnd(const char* name, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (processCount(name)) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

// Posted, or sent as the setup sends it (sent, the call returns once the
// agent has handled it, or after timeoutMs).
int closeAgent(HWND w, DWORD timeoutMs, bool send)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return 1;
    DWORD start = GetTickCount();
    if (send) {
        DWORD_PTR result;
        SendMessageTimeoutA(w, WM_CLOSE, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    } else {
        PostMessageA(w, WM_CLOSE, 0, 0);
    }
    bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    Buf line("ended ");
    line.appendInt(static_cast<long>(GetTickCount() - start)).appendChar('\n');
    out(line);
    CloseHandle(process);
    return ended ? 0 : 1;
}

int closeAll(DWORD timeoutMs)
{
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, AGENT_CLOSE_EVENT);
    if (!event)
        return 1;
    DWORD start = GetTickCount();
    SetEvent(event);
    bool ended = awaitEnd("TessaronAgent.exe", timeoutMs);
    ResetEvent(event);
    CloseHandle(event);
    Buf line("ended ");
    line.appendInt(static_cast<long>(GetTickCount() - start)).appendChar('\n');
    out(line);
    return ended ? 0 : 1;
}

int closeAcl()
{
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    HANDLE event = OpenEventA(READ_CONTROL, FALSE, AGENT_CLOSE_EVENT);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    char* text = nullptr;
    if (!event ||
        GetSecurityInfo(event, SE_KERNEL_OBJECT, what, nullptr, nullptr, nullptr, nullptr, &descriptor) !=
            ERROR_SUCCESS ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, what, &text, nullptr))
        return 1;
    Buf line(text);
    out(line.appendChar('\n'));
    return 0;
}

// A change of nothing succeeds only for an icon that the notification area has.
int hasIcon(HWND w)
{
    NOTIFYICONDATAA icon = {};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = w;
    icon.uID = 0;
    icon.uFlags = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &icon) ? 0 : 1;
}

int compareTimes(const void* a, const void* b)
{
    LONGLONG x = *static_cast<const LONGLONG*>(a), y = *static_cast<const LONGLONG*>(b);
    return x < y ? -1 : x > y;
}

int answers(HWND w, DWORD forMs)
{
    const DWORD kUnanswered = 5000;
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    static LONGLONG times[4096];
    int n = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < forMs && n < 4096) {
        DWORD_PTR result;
        QueryPerformanceCounter(&before);
        BOOL answered = SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, kUnanswered, &result);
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

int beside(HWND agentWindow, DWORD timeoutMs)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TrayDriverIcon";
    RegisterClassA(&wc);
    NOTIFYICONDATAA icon = {};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                                nullptr);
    icon.uFlags = NIF_ICON;
    icon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    if (!Shell_NotifyIconA(NIM_ADD, &icon))
        return 1;
    DWORD start = GetTickCount();
    while (IsWindow(agentWindow) && GetTickCount() - start < timeoutMs) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    Shell_NotifyIconA(NIM_DELETE, &icon);
    return 0;
}

// Handles of another process, counted by trying to copy each possible value.
DWORD countHandles(HANDLE process)
{
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count)
        return count;
    for (DWORD value = 4; value < 0x10000; value += 4) {
        HANDLE copy;
        if (DuplicateHandle(process, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)), GetCurrentProcess(),
                            &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
            ++count;
            CloseHandle(copy);
        }
    }
    return count;
}

int stats(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE, pid);
    if (!process)
        return 1;
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(process, &pmc, sizeof pmc);
    Buf line("workingset ");
    line.appendInt(static_cast<long>(pmc.WorkingSetSize)).append("\nprivate ");
    line.appendInt(static_cast<long>(pmc.PagefileUsage)).append("\nhandles ");
    line.appendInt(static_cast<long>(countHandles(process))).appendChar('\n');
    out(line);
    CloseHandle(process);
    return 0;
}

// The same facts as the agent reads of its own token, read here from outside.
int token(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    HANDLE token = nullptr;
    if (!process || !OpenProcessToken(process, TOKEN_QUERY, &token))
        return 1;
    TOKEN_ELEVATION elevation = {};
    TOKEN_ELEVATION_TYPE type = TOKEN_ELEVATION_TYPE(0);
    DWORD size;
    bool known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    if (known)
        GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size);
    DWORD lua = 1, kind = 0;
    size = sizeof lua;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExA(key, "EnableLUA", nullptr, &kind, reinterpret_cast<BYTE*>(&lua), &size) != ERROR_SUCCESS ||
            kind != REG_DWORD)
            lua = 1;
        RegCloseKey(key);
    }
    Buf line("known ");
    line.appendInt(known).append(" elevated ").appendInt(static_cast<long>(elevation.TokenIsElevated != 0));
    line.append(" type ").appendInt(static_cast<long>(type)).append(" lua ").appendInt(lua != 0).appendChar('\n');
    out(line);
    CloseHandle(token);
    CloseHandle(process);
    return 0;
}

const int kLittleEndianNibbles[] = {4, 0, 12, 8};

// UTF-16 text as hex digits, each character's bytes in little-endian order.
void appendHex(Buf& line, const WCHAR* text, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i)
        for (int shift : kLittleEndianNibbles)
            line.appendChar(hex[(text[i] >> shift) & 15]);
}

int strings(const char* exe)
{
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 1;
    static const WORD languages[] = {1036, 2057};
    for (WORD language : languages) {
        for (int id = 96; id < 128; ++id) {
            HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(id / 16 + 1), language);
            HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
            const WORD* p = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
            if (!p)
                continue;
            for (int i = 0; i < id % 16; ++i)
                p += 1 + *p;
            if (!*p)
                continue;
            Buf line;
            line.appendInt(language).appendChar(' ').appendInt(id).appendChar(' ');
            appendHex(line, reinterpret_cast<const WCHAR*>(p + 1), *p);
            line.appendChar('\n');
            out(line);
        }
    }
    return 0;
}

// ---- the icon in the notification area ------------------------------------

// A 32-bit top-down bitmap to draw into and read from.
struct Pixels {
    int width = 0, height = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;

    Pixels(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* data = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &data, nullptr, 0);
        bits = static_cast<DWORD*>(data);
        old = SelectObject(dc, bitmap);
    }
    ~Pixels()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void fill(COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        GdiFlush();
    }
};

// The widths of the images of an icon group, without repeats (256 for 0).
int groupSizes(HMODULE module, LPCSTR id, int* sizes, int room)
{
    HRSRC found = FindResourceA(module, id, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* dir = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!dir)
        return 0;
    int count = 0;
    int images = dir[4] | dir[5] << 8;
    for (int i = 0; i < images; ++i) {
        int size = dir[6 + 14 * i] ? dir[6 + 14 * i] : 256;
        bool seen = false;
        for (int k = 0; k < count; ++k)
            seen = seen || sizes[k] == size;
        if (!seen && count < room)
            sizes[count++] = size;
    }
    return count;
}

HICON loadIcon(HMODULE module, LPCSTR id, int size)
{
    return static_cast<HICON>(LoadImageA(module, id, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

BOOL CALLBACK firstIcon(HWND w, LPARAM param)
{
    if (!IsWindowVisible(w))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = w;
    return FALSE;
}

// Wine's notification area draws each icon at its small-icon size, centred
// in a window of its own, over its background. Which image of the agent's
// icon it shows is told by drawing each one the same way and comparing.
int trayIcon(const char* exe, DWORD timeoutMs, int id)
{
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    int sizes[16];
    int count = module ? groupSizes(module, MAKEINTRESOURCEA(id), sizes, 16) : 0;
    HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
    HWND icon = nullptr;
    if (tray)
        EnumChildWindows(tray, firstIcon, reinterpret_cast<LPARAM>(&icon));
    if (!count || !icon)
        return 1;
    // Raised into a corner that the watcher's message boxes never reach; its
    // client area in the corner (no window manager draws its caption).
    RECT place, client;
    GetWindowRect(tray, &place);
    GetClientRect(tray, &client);
    POINT origin = {0, 0};
    ClientToScreen(tray, &origin);
    SetWindowPos(tray, HWND_TOPMOST, GetSystemMetrics(SM_CXSCREEN) - client.right - (origin.x - place.left),
                 GetSystemMetrics(SM_CYSCREEN) - client.bottom - (origin.y - place.top), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    int cx = GetSystemMetrics(SM_CXSMICON);
    int differs[16];
    int shown = 0;
    DWORD start = GetTickCount();
    do {
        // The tray paints a changed icon over the old one: have it all painted afresh.
        RedrawWindow(tray, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        Sleep(300);
        GetWindowRect(icon, &place);
        Pixels screen(place.right - place.left, place.bottom - place.top);
        HDC desktop = GetDC(nullptr);
        BitBlt(screen.dc, 0, 0, screen.width, screen.height, desktop, place.left, place.top, SRCCOPY);
        ReleaseDC(nullptr, desktop);
        GdiFlush();
        int x = (screen.width - cx) / 2, y = (screen.height - cx) / 2;
        Pixels drawn(screen.width, screen.height);
        for (int i = 0; i < count; ++i) {
            DWORD background = screen.bits[0];  // the border around the icon
            drawn.fill(RGB(background >> 16 & 0xFF, background >> 8 & 0xFF, background & 0xFF));
            HICON candidate = loadIcon(module, MAKEINTRESOURCEA(id), sizes[i]);
            DrawIconEx(drawn.dc, x, y, candidate, cx, cx, 0, nullptr, DI_NORMAL);
            DestroyIcon(candidate);
            GdiFlush();
            differs[i] = 0;
            for (int p = 0; p < screen.width * screen.height; ++p)
                differs[i] += (screen.bits[p] & 0xFFFFFF) != (drawn.bits[p] & 0xFFFFFF);
            if (!differs[i])
                shown = sizes[i];
        }
    } while (!shown && GetTickCount() - start < timeoutMs);
    Buf line("tray ");
    line.appendInt(cx).append(" shows ");
    if (shown)
        line.appendInt(shown);
    else
        line.append("none");
    line.appendChar('\n');
    for (int i = 0; i < count; ++i)
        line.append("size ").appendInt(sizes[i]).append(" differs ").appendInt(differs[i]).appendChar('\n');
    out(line);
    return shown ? 0 : 1;
}

// ---- what the notification area holds of the icon: its tip and balloon ------

// Wine's notification area (explorer, 64-bit under WoW64) keeps an icon's tip
// as the text of a tool, the icon's window, in a tooltip control of its own;
// a balloon is a second such control with the TTS_BALLOON style, made when
// the balloon appears and destroyed when it goes. Both are top-level
// "tooltips_class32" windows of the area's process. Messages that carry a
// pointer reach them unmarshalled, so the structures they point to are
// placed in a page of that process, laid out for its pointer size.
class Remote {
public:
    explicit Remote(HWND w)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, pid);
        BOOL selfWow = FALSE, otherWow = FALSE;
        IsWow64Process(GetCurrentProcess(), &selfWow);
        if (process_) {
            IsWow64Process(process_, &otherWow);
            page_ = static_cast<BYTE*>(VirtualAllocEx(process_, nullptr, kPage, MEM_COMMIT, PAGE_READWRITE));
        }
        wide_ = selfWow && !otherWow;
    }
    ~Remote()
    {
        if (page_)
            VirtualFreeEx(process_, page_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    bool ready() const { return page_ != nullptr; }
    bool wide() const { return wide_; }
    // Pointer-sized fields, as the other process reads them.
    int pointer() const { return wide_ ? 8 : 4; }
    ULONG_PTR at(int offset) const { return reinterpret_cast<ULONG_PTR>(page_) + static_cast<ULONG_PTR>(offset); }
    bool write(int offset, const void* data, size_t size) const
    {
        return WriteProcessMemory(process_, page_ + offset, data, size, nullptr);
    }
    bool read(int offset, void* data, size_t size) const
    {
        return ReadProcessMemory(process_, page_ + offset, data, size, nullptr);
    }
    bool readAt(ULONG_PTR address, void* data, size_t size) const
    {
        return ReadProcessMemory(process_, reinterpret_cast<const void*>(address), data, size, nullptr);
    }

    static const int kPage = 4096;

private:
    HANDLE process_ = nullptr;
    BYTE* page_ = nullptr;
    bool wide_ = false;
};

// A structure built in place: fields at offsets that follow the other
// process's alignment (pointers aligned to their size).
class Layout {
public:
    explicit Layout(const Remote& remote) : remote_(remote) {}
    Layout& u32(DWORD v) { return put(&v, 4, 4); }
    Layout& ptr(ULONG_PTR v)
    {
        ULONG64 wideValue = v;
        DWORD narrow = static_cast<DWORD>(v);
        return remote_.wide() ? put(&wideValue, 8, 8) : put(&narrow, 4, 4);
    }
    Layout& skip(int bytes)
    {
        memset(bytes_ + size_, 0, static_cast<size_t>(bytes));
        size_ += bytes;
        return *this;
    }
    int size() const { return size_; }
    // Writes the structure, its size first, at the page's start.
    bool store() const
    {
        DWORD total = static_cast<DWORD>(size_);
        return remote_.write(0, bytes_, static_cast<size_t>(size_)) && remote_.write(0, &total, 4);
    }

private:
    Layout& put(const void* v, int size, int align)
    {
        while (size_ % align)
            bytes_[size_++] = 0;
        memcpy(bytes_ + size_, v, static_cast<size_t>(size));
        size_ += size;
        return *this;
    }
    const Remote& remote_;
    BYTE bytes_[128] = {};
    int size_ = 0;
};

// Where the text comes back: the page's second half.
const int kTextAt = Remote::kPage / 2;
const int kTextRoom = Remote::kPage / 4;  // characters
const WCHAR kUnwritten = 0xFFFF;

bool readText(const Remote& remote, WBuf& text)
{
    WCHAR got[kTextRoom];
    if (!remote.read(kTextAt, got, sizeof got) || got[0] == kUnwritten)
        return false;
    got[kTextRoom - 1] = 0;
    text.assign(got);
    return true;
}

// The text of the icon window's tool in the tooltip control w; false when w
// has no such tool.
bool toolText(HWND w, HWND iconWindow, WBuf& text)
{
    Remote remote(w);
    if (!remote.ready() || !remote.write(kTextAt, &kUnwritten, sizeof kUnwritten))
        return false;
    // TTTOOLINFOW: cbSize, uFlags, hwnd, uId, rect, hinst, lpszText, lParam, lpReserved.
    ULONG_PTR icon = reinterpret_cast<ULONG_PTR>(iconWindow);
    Layout info(remote);
    info.u32(0).u32(TTF_IDISHWND).ptr(icon).ptr(icon).skip(16).ptr(0).ptr(remote.at(kTextAt)).ptr(0).ptr(0);
    DWORD_PTR result;
    return info.store() &&
           SendMessageTimeoutW(w, TTM_GETTEXTW, kTextRoom, static_cast<LPARAM>(remote.at(0)), SMTO_NORMAL, 5000,
                               &result) &&
           readText(remote, text);
}

// The title of the icon's balloon from Wine's record of the icon
// (winex11.drv's struct tray_icon), which the icon's window holds in
// GWLP_USERDATA: the balloon's tooltip control keeps it too, but has no
// TTM_GETTITLE. The record is read only when its window field names the
// icon's window and its tooltip field a tooltip control.
bool balloonTitle(HWND iconWindow, WBuf& title)
{
    Remote remote(iconWindow);
    ULONG_PTR record = static_cast<ULONG_PTR>(GetWindowLongPtrA(iconWindow, GWLP_USERDATA));
    // entry (two pointers), image, owner, window, layered (a BOOL, padded
    // to a pointer), tooltip, state, id, callback_message, display,
    // tiptext[128], info_text[256], info_title[64].
    int p = remote.pointer();
    const int windowAt = 4 * p, tooltipAt = 6 * p, titleAt = 6 * p + p + 16 + 2 * (128 + 256);
    BYTE bytes[2048];
    if (!record || !remote.readAt(record, bytes, static_cast<size_t>(titleAt + 128)))
        return false;
    ULONG64 window = 0, tooltip = 0;
    memcpy(&window, bytes + windowAt, static_cast<size_t>(p));
    memcpy(&tooltip, bytes + tooltipAt, static_cast<size_t>(p));
    char cls[32] = "";
    HWND tip = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(tooltip));
    if (window != reinterpret_cast<ULONG_PTR>(iconWindow) || !GetClassNameA(tip, cls, sizeof cls) ||
        lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
        return false;
    WCHAR text[65];
    memcpy(text, bytes + titleAt, 128);
    text[64] = 0;
    title.assign(text);
    return true;
}

// A search of the area's tooltip controls for the one of the agent's icon.
struct TipSearch {
    bool balloon = false;  // the balloon's control (shown), or the tip's
    HWND skip = nullptr;   // a balloon already seen
    HWND icon = nullptr;
    HWND found = nullptr;
    WBuf text;
};

BOOL CALLBACK findTip(HWND w, LPARAM param)
{
    TipSearch& s = *reinterpret_cast<TipSearch*>(param);
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    bool balloon = (GetWindowLongA(w, GWL_STYLE) & TTS_BALLOON) != 0;
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || balloon != s.balloon || w == s.skip ||
        (balloon && !IsWindowVisible(w)) || !toolText(w, s.icon, s.text))
        return TRUE;
    s.found = w;
    return FALSE;
}

// The window of the agent's icon: the notification area's first.
HWND iconWindow()
{
    HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
    HWND icon = nullptr;
    if (tray && IsWindowVisible(tray))
        EnumChildWindows(tray, firstIcon, reinterpret_cast<LPARAM>(&icon));
    return icon;
}

bool awaitTip(TipSearch& s, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        s.icon = iconWindow();
        if (s.icon)
            EnumWindows(findTip, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}

int tip(DWORD timeoutMs)
{
    TipSearch s;
    if (!awaitTip(s, timeoutMs))
        return 1;
    Buf line("tip ");
    appendHex(line, s.text.c_str(), s.text.size());
    out(line.appendChar('\n'));
    return 0;
}

// Wine shows one balloon at a time, 2 s after the icon's NIF_INFO, for the
// icon's time-out held between 10 and 30 s; a balloon given while one shows
// replaces it, in a new window.
int balloon(DWORD timeoutMs, HWND after)
{
    TipSearch s;
    s.balloon = true;
    s.skip = after;
    if (!awaitTip(s, timeoutMs))
        return 1;
    WBuf title;
    if (!balloonTitle(s.icon, title))
        return 3;
    Buf line("balloon ");
    line.appendInt(static_cast<long>(reinterpret_cast<LONG_PTR>(s.found))).append("\ntitle ");
    appendHex(line, title.c_str(), title.size());
    line.append("\ntext ");
    appendHex(line, s.text.c_str(), s.text.size());
    out(line.appendChar('\n'));
    return 0;
}

// The icon at one size drawn as a notification area would, saved as a BMP file.
int drawIcon(const char* exe, const char* id, int size, int draw, const char* file, const char* colour)
{
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HICON icon = module ? loadIcon(module, MAKEINTRESOURCEA(atoi(id)), size) : nullptr;
    ICONINFO info;
    BITMAP image;
    if (!icon || !GetIconInfo(icon, &info) || !GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask,
                                                           sizeof image, &image))
        return 1;
    Buf line("loaded ");
    line.appendInt(image.bmWidth).appendChar(' ').appendInt(info.hbmColor ? image.bmHeight : image.bmHeight / 2)
        .appendChar('\n');
    out(line);
    unsigned long rgb = strtoul(colour, nullptr, 16);
    Pixels drawn(draw, draw);
    drawn.fill(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    DrawIconEx(drawn.dc, 0, 0, icon, draw, draw, 0, nullptr, DI_NORMAL);
    GdiFlush();
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = draw;
    header.biHeight = -draw;
    header.biPlanes = 1;
    header.biBitCount = 32;
    DWORD bytes = static_cast<DWORD>(draw * draw * 4);
    BITMAPFILEHEADER head = {};
    head.bfType = 0x4D42;  // "BM"
    head.bfOffBits = sizeof head + sizeof header;
    head.bfSize = head.bfOffBits + bytes;
    HANDLE f = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written;
    bool ok = WriteFile(f, &head, sizeof head, &written, nullptr) &&
              WriteFile(f, &header, sizeof header, &written, nullptr) &&
              WriteFile(f, drawn.bits, bytes, &written, nullptr);
    CloseHandle(f);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && strcmp(argv[1], "-desktop") == 0) {
        // Before this thread has a window of its own, or the switch fails.
        HDESK desktop = OpenDesktopA(argv[2], 0, FALSE, GENERIC_ALL);
        if (!desktop || !SetThreadDesktop(desktop))
            return 1;
        argc -= 2;
        argv += 2;
    }
    if (argc < 2)
        return 2;
    const char* command = argv[1];
    if (strcmp(command, "windows") == 0) {
        EnumWindows(listWindow, 0);
        return 0;
    }
    if (strcmp(command, "tray") == 0) {
        Buf line("icons ");
        line.appendInt(trayIcons()).appendChar('\n');
        out(line);
        return 0;
    }
    if (strcmp(command, "strings") == 0)
        return argc > 2 ? strings(argv[2]) : 2;
    if (strcmp(command, "trayicon") == 0)
        return argc > 3 ? trayIcon(argv[2], static_cast<DWORD>(atoi(argv[3])), argc > 4 ? atoi(argv[4]) : IDI_AGENT)
                        : 2;
    if (strcmp(command, "tip") == 0)
        return argc > 2 ? tip(static_cast<DWORD>(atoi(argv[2]))) : 2;
    if (strcmp(command, "balloon") == 0)
        return argc > 2 ? balloon(static_cast<DWORD>(atoi(argv[2])),
                                  reinterpret_cast<HWND>(static_cast<LONG_PTR>(argc > 3 ? atol(argv[3]) : 0)))
                        : 2;
    if (strcmp(command, "icon") == 0)
        return argc > 7 ? drawIcon(argv[2], argv[3], atoi(argv[4]), atoi(argv[5]), argv[6], argv[7]) : 2;
    if (strcmp(command, "close-all") == 0 && argc > 2)
        return closeAll(static_cast<DWORD>(atoi(argv[2])));
    if (strcmp(command, "closeacl") == 0)
        return closeAcl();
    if (strcmp(command, "hasicon") == 0 && argc > 2)
        return hasIcon(reinterpret_cast<HWND>(static_cast<LONG_PTR>(atol(argv[2]))));
    if (strcmp(command, "running") == 0 && argc > 2) {
        Buf line("running ");
        out(line.appendInt(processCount(argv[2])).appendChar('\n'));
        return 0;
    }
    if (strcmp(command, "ended") == 0)
        return argc > 3 ? (awaitEnd(argv[2], static_cast<DWORD>(atoi(argv[3]))) ? 0 : 1) : 2;
    if (strcmp(command, "gone") == 0) {
        DWORD timeout = argc > 2 ? static_cast<DWORD>(atoi(argv[2])) : 10000;
        DWORD start = GetTickCount();
        while (FindWindowA(AGENT_FORM_CLASS, nullptr)) {
            if (GetTickCount() - start > timeout)
                return 1;
            Sleep(20);
        }
        return 0;
    }
    DWORD timeout = strcmp(command, "find") == 0 && argc > 2 ? static_cast<DWORD>(atoi(argv[2])) : 2000;
    HWND w = agent(timeout);
    if (!w)
        return 1;
    if (strcmp(command, "find") == 0) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        Buf line("pid ");
        line.appendInt(static_cast<long>(pid)).append(" window ");
        line.appendInt(static_cast<long>(reinterpret_cast<LONG_PTR>(w))).appendChar('\n');
        out(line);
        return 0;
    }
    if (strcmp(command, "tick") == 0) {
        long n = argc > 2 ? atol(argv[2]) : 1;
        for (long i = 0; i < n; ++i) {
            for (int a = 3; a < argc; ++a)
                if (!awaitEnd(argv[a], 60000))
                    return 1;
            DWORD_PTR result;
            if (!SendMessageTimeoutA(w, WM_TIMER, IDT_TIMER1, 0, SMTO_NORMAL, 120000, &result))
                return 1;
        }
        return 0;
    }
    if (strcmp(command, "beside") == 0 && argc > 2)
        return beside(w, static_cast<DWORD>(atoi(argv[2])));
    if (strcmp(command, "close") == 0 && argc > 2)
        return closeAgent(w, static_cast<DWORD>(atoi(argv[2])), argc > 3 && strcmp(argv[3], "send") == 0);
    if (strcmp(command, "answers") == 0 && argc > 2)
        return answers(w, static_cast<DWORD>(atoi(argv[2])));
    if (strcmp(command, "click") == 0 && argc > 2)
        return PostMessageA(w, WM_AGENT_TRAYICON, 0, atoi(argv[2])) ? 0 : 1;
    if (strcmp(command, "menu") == 0 && argc > 3)
        return menu(w, static_cast<DWORD>(atoi(argv[2])), argv[3]);
    if (strcmp(command, "taskbar") == 0)
        return PostMessageA(w, RegisterWindowMessageA("TaskbarCreated"), 0, 0) ? 0 : 1;
    if ((strcmp(command, "dpi") == 0 && argc > 2) || strcmp(command, "settings") == 0) {
        // Sent, so that the agent has given the notification area its new
        // icon when the call returns. The suggested window place of a real
        // WM_DPICHANGED would be the sender's memory: a hidden window has
        // no use for it, and none is sent.
        WORD dpi = command[0] == 'd' ? static_cast<WORD>(atoi(argv[2])) : 0;
        DWORD_PTR result;
        return SendMessageTimeoutA(w, dpi ? WM_DPICHANGED : WM_SETTINGCHANGE, dpi ? MAKEWPARAM(dpi, dpi) : 0, 0,
                                   SMTO_NORMAL, 30000, &result)
                   ? 0
                   : 1;
    }
    if (strcmp(command, "forget") == 0) {
        // What a new notification area knows of the agent's icon: nothing.
        NOTIFYICONDATAA icon = {};
        icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
        icon.hWnd = w;
        icon.uID = 0;
        return Shell_NotifyIconA(NIM_DELETE, &icon) ? 0 : 1;
    }
    if (strcmp(command, "stats") == 0)
        return stats(w);
    if (strcmp(command, "token") == 0)
        return token(w);
    return 2;
}
