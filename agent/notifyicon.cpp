// The notification icon: its picture at the size for the window's scaling,
// its tooltip and balloons, and the tray's messages of Form1's window.
#include "notifyicon.h"

#include <string.h>

#include "resource.h"
#include "textconv.h"
#include "trayicon.h"
#include "traytip.h"
#include "winload.h"

namespace {

// NOTIFYICONDATA in its second version (the first one with balloons) and
// ANSI form. The tooltip keeps to the first version's 64 characters.
struct TrayIconData {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    char szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    char szInfo[256];
    UINT uTimeout;
    char szInfoTitle[64];
    DWORD dwInfoFlags;
};
static_assert(sizeof(TrayIconData) == 488, "the second NOTIFYICONDATA is 488 bytes");

// How long a balloon stays, if the system lets it choose (Vista and later
// take the user's accessibility setting instead).
const UINT kBalloonMs = 10000;

HWND trayForm;
HMENU trayMenu;
TrayIconData trayIconData;
UINT taskbarCreated;
int iconId = IDI_AGENT;  // the picture the icon shows: the server's state

BOOL notify(DWORD message)
{
    return Shell_NotifyIconA(message, reinterpret_cast<NOTIFYICONDATAA*>(&trayIconData));
}

// An elevated process gets a message from the unelevated shell only when it
// lets it through: per window since Windows 7, per process on Vista, and
// nothing to do before.
void allowFromShell(HWND window, UINT message)
{
    DECLARE_WINDOWS_FUNCTION_AS(static, BOOL, ChangeWindowMessageFilterEx, (HWND, UINT, DWORD, void*));
    DECLARE_WINDOWS_FUNCTION_AS(static, BOOL, ChangeWindowMessageFilter, (UINT, DWORD));
    const DWORD msgfltAllow = 1;  // MSGFLT_ALLOW
    const DWORD msgfltAdd = 1;    // MSGFLT_ADD
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (GET_WINDOWS_FUNCTION(user32, ChangeWindowMessageFilterEx))
        p_ChangeWindowMessageFilterEx(window, message, msgfltAllow, nullptr);
    else if (GET_WINDOWS_FUNCTION(user32, ChangeWindowMessageFilter))
        p_ChangeWindowMessageFilter(message, msgfltAdd);
}

// The icon is loaded at the small-icon size for the window's DPI, and again
// whenever that size or its picture changes. The per-DPI calls are looked up at run time:
// Windows before 10 version 1607 has neither.
DECLARE_WINDOWS_FUNCTION_AS(, int, GetSystemMetricsForDpi, (int index, UINT dpi));
DECLARE_WINDOWS_FUNCTION_AS(, UINT, GetDpiForWindow, (HWND window));
int iconSize;       // the size of the icon in trayIconData, 0 before the first
HICON loadedIcon;   // that icon, when it is not the window's own

int smallIconForDpi(unsigned dpi) { return p_GetSystemMetricsForDpi(SM_CXSMICON, dpi); }
int smallIcon() { return GetSystemMetrics(SM_CXSMICON); }

unsigned windowDpi() { return p_GetDpiForWindow ? p_GetDpiForWindow(trayForm) : 0; }

// Where the icon's size for the DPI has changed, loads the icon at that
// size into the record and returns true; the icon it replaces there goes to
// replaced (nullptr: none of ours), to be destroyed once the notification
// area has the new one.
bool loadIcon(unsigned dpi, HICON& replaced, bool newPicture = false)
{
    IconMetrics metrics = {p_GetSystemMetricsForDpi ? smallIconForDpi : nullptr, smallIcon};
    int size = iconSize;
    if (!ResizeTrayIcon(size, metrics, dpi) && !newPicture)
        return false;
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!icon)
        return false;
    iconSize = size;
    replaced = loadedIcon;
    loadedIcon = trayIconData.hIcon = icon;
    return true;
}

// After a change of DPI or settings, or of the picture: the icon at its new
// size or with its new picture, if it has one.
void reloadIcon(unsigned dpi, bool newPicture = false)
{
    HICON old = nullptr;
    if (!loadIcon(dpi, old, newPicture))
        return;
    trayIconData.uFlags = NIF_ICON;
    notify(NIM_MODIFY);
    if (old)
        DestroyIcon(old);
}

}  // namespace

void AddTrayIcon(HWND window, HMENU menu)
{
    trayForm = window;
    trayMenu = menu;
    HMODULE user32 = GetModuleHandleA("user32.dll");
    GET_WINDOWS_FUNCTION(user32, GetSystemMetricsForDpi);
    GET_WINDOWS_FUNCTION(user32, GetDpiForWindow);
    HICON none = nullptr;
    if (!loadIcon(windowDpi(), none)) {
        // The window's own icon rather than none.
        HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
        trayIconData.hIcon = icon ? icon : reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
    }
    trayIconData.uID = 0;
    trayIconData.cbSize = sizeof trayIconData;
    trayIconData.hWnd = window;
    trayIconData.uCallbackMessage = WM_AGENT_TRAYICON;
    trayIconData.uFlags = NIF_MESSAGE | NIF_ICON;
    notify(NIM_ADD);
    // Explorer tells every top-level window when it has rebuilt the taskbar.
    taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    allowFromShell(window, taskbarCreated);
}

void SetTrayTip(const wchar_t* text)
{
    wchar_t tip[kTrayTipLength];
    TrayTipText(text, tip);
    Buf ansi;
    AppendAnsi(tip, kTrayTipLength, ansi);
    memset(trayIconData.szTip, 0, sizeof trayIconData.szTip);
    memcpy(trayIconData.szTip, ansi.c_str(), ansi.size() < kTrayTipLength ? ansi.size() : kTrayTipLength);
    trayIconData.uFlags = NIF_TIP;
    notify(NIM_MODIFY);
}

void SetTrayIcon(int id)
{
    iconId = id;
    if (trayForm)
        reloadIcon(windowDpi(), true);
}

void ShowBalloon(const wchar_t* title, const wchar_t* text, bool warning)
{
    Ansi ansiTitle(title);
    Ansi ansiText(text);
    lstrcpynA(trayIconData.szInfoTitle, ansiTitle.c_str(), sizeof trayIconData.szInfoTitle);
    lstrcpynA(trayIconData.szInfo, ansiText.c_str(), sizeof trayIconData.szInfo);
    trayIconData.uTimeout = kBalloonMs;
    trayIconData.dwInfoFlags = warning ? NIIF_WARNING : NIIF_INFO;
    trayIconData.uFlags = NIF_INFO;
    notify(NIM_MODIFY);
    // A record passed later for another change shows no balloon again.
    trayIconData.szInfo[0] = '\0';
}

void RemoveTrayIcon()
{
    trayIconData.uFlags = 0;
    notify(NIM_DELETE);
    trayForm = nullptr;
}

LRESULT TrayWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_AGENT_TRAYICON && lParam == WM_RBUTTONUP && trayForm) {
        // A pop-up menu closes when the user clicks elsewhere only if its
        // owner is the foreground window; the hidden window never is, so it
        // is made so first, or the menu would stay open.
        SetForegroundWindow(trayForm);
        POINT at = {0, 0};
        GetCursorPos(&at);
        // The chosen entry's command runs before the menu call is left, so a
        // command that closes the window is seen below.
        UINT chosen = static_cast<UINT>(
            TrackPopupMenu(trayMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, trayForm,
                           nullptr));
        if (chosen)
            SendMessageA(hWnd, WM_COMMAND, chosen, 0);
        // A harmless message for the window once the menu is gone completes
        // the switch to the foreground: without it the menu goes wrong the
        // second time it opens (it does not close on a click elsewhere).
        if (trayForm)
            PostMessageA(trayForm, WM_NULL, 0, 0);
        return 0;
    }
    if (message == WM_DPICHANGED && trayForm) {
        // The window has moved to a monitor of another scaling, or its
        // scaling changed: the new DPI comes with the message. The hidden
        // window itself keeps its place and size.
        reloadIcon(LOWORD(wParam));
        return 0;
    }
    if ((message == WM_SETTINGCHANGE || message == WM_DISPLAYCHANGE) && trayForm)
        reloadIcon(windowDpi());
    if (taskbarCreated && message == taskbarCreated && trayForm) {
        // A new notification area, perhaps at another scaling: the icon
        // comes back with its tooltip.
        HICON old = nullptr;
        loadIcon(windowDpi(), old);
        trayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        notify(NIM_ADD);
        if (old)
            DestroyIcon(old);
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
