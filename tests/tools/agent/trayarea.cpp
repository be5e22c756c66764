// Wine's stand-alone notification area: its icons, and which image of the
// agent's icon it draws.
#include <windows.h>

#include <shellapi.h>

#include "pixels.h"
#include "resource.h"
#include "traydriver.h"

namespace {

BOOL CALLBACK countIcon(HWND w, LPARAM param)
{
    if (IsWindowVisible(w))
        ++*reinterpret_cast<int*>(param);
    return TRUE;
}

BOOL CALLBACK firstIcon(HWND w, LPARAM param)
{
    if (!IsWindowVisible(w))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = w;
    return FALSE;
}

// The agent's icon as the notification area knows it (by its window; the
// agent's icon has ID 0).
NOTIFYICONDATAA agentIcon(HWND agent)
{
    NOTIFYICONDATAA icon = {};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = agent;
    icon.uID = 0;
    return icon;
}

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

}  // namespace

HWND trayArea()
{
    HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
    return tray && IsWindowVisible(tray) ? tray : nullptr;
}

HWND firstTrayIcon()
{
    HWND tray = trayArea();
    HWND icon = nullptr;
    if (tray)
        EnumChildWindows(tray, firstIcon, reinterpret_cast<LPARAM>(&icon));
    return icon;
}

// tray: prints how many icons the notification area shows, its visible
// child windows (none when the area itself is gone): "icons <n>".
int countTrayIcons(const Call&)
{
    HWND tray = trayArea();
    int count = 0;
    if (tray)
        EnumChildWindows(tray, countIcon, reinterpret_cast<LPARAM>(&count));
    Buf line("icons ");
    line.appendInt(count).appendChar('\n');
    out(line);
    return 0;
}

// hasicon HWND: exit code 0 when the notification area has the icon of the
// window HWND (the agent's, as find printed it): a change of nothing
// succeeds only for an icon that the area has.
int hasIcon(const Call& c)
{
    NOTIFYICONDATAA icon = agentIcon(c.window(0));
    icon.uFlags = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &icon) ? 0 : 1;
}

// forget: removes the agent's icon behind its back, which leaves the agent
// what a new notification area knows of its icon: nothing.
int forget(const Call& c)
{
    NOTIFYICONDATAA icon = agentIcon(c.agent);
    return Shell_NotifyIconA(NIM_DELETE, &icon) ? 0 : 1;
}

// beside TIMEOUT_MS: shows an icon of its own beside the agent's until the
// agent's window has gone (at most TIMEOUT_MS): Wine hides a notification
// area that has lost its last icon, which takes it 2 s with no window
// manager, and the agent's removal of its icon waits for that.
int beside(const Call& c)
{
    DWORD timeoutMs = static_cast<DWORD>(c.number(0));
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
    while (IsWindow(c.agent) && GetTickCount() - start < timeoutMs) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    Shell_NotifyIconA(NIM_DELETE, &icon);
    return 0;
}

// trayicon EXE TIMEOUT_MS [ID]: waits until the notification area shows
// EXE's icon ID (the agent's by default) as loaded at one of its image
// sizes: prints "tray <cx> shows <size>" (cx: the small-icon size the area
// draws at; "none" when no image of ID matched), then each size's
// "size <size> differs <pixels>".
// Wine's notification area draws each icon at its small-icon size, centred
// in a window of its own, over its background. Which image of the agent's
// icon it shows is told by drawing each one the same way and comparing.
int trayIcon(const Call& c)
{
    DWORD timeoutMs = static_cast<DWORD>(c.number(1));
    LPCSTR id = MAKEINTRESOURCEA(c.number(2, IDI_AGENT));
    HMODULE module = LoadLibraryExA(c.words[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    int sizes[16];
    int count = module ? groupSizes(module, id, sizes, 16) : 0;
    HWND tray = trayArea();
    HWND icon = firstTrayIcon();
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
            HICON candidate = loadIcon(module, id, sizes[i]);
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
