// Form1's window: hidden, never shown, no taskbar button. It owns Timer1, the
// pop-up menu mnuTray and the record of Form1's fields, and lives until
// mnuTrayClose destroys it. One window procedure, FormProc, handles all its
// messages; the tray's go on to TrayWindowProc.
#include "formwindow.h"

#include "agent.h"
#include "winlayer.h"

namespace {

const UINT kTimer1Interval = 45000;

UINT commandId(int entry) { return IDM_TRAY_FIRST + static_cast<UINT>(entry); }

Form1 form;     // Form1's fields: the state the core works on
HWND form1;     // Form1's window
HMENU mnuTray;  // its pop-up menu

void statusArrived(FetchOutcome got, const WBuf& reply) { StatusArrived(form, got, reply); }

bool watching;  // news of the service is awaited

void watchService() { watching = WatchService(form.serviceName.c_str(), form1); }

// News of the service: its next is asked for, then its state shown.
void serviceNews()
{
    watchService();
    RefreshPatiently(form);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == IDT_TIMER1) {
            // A service installed since, or news that the system stopped sending.
            if (!watching)
                watchService();
            TimerStep(form);
        }
        return 0;
    case WM_AGENT_SERVICE:
        serviceNews();
        return 0;
    case WM_INITMENUPOPUP:
        if (reinterpret_cast<HMENU>(wParam) == mnuTray)
            MenuOpening(form);
        return 0;
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        if (id >= IDM_TRAY_FIRST && id < commandId(menuEntryCount))
            MenuCommand(form, static_cast<MenuEntry>(id - IDM_TRAY_FIRST));
        return 0;
    }
    case WM_DESTROY:
        StopWatchingService();
        RemoveTrayIcon();
        KillTimer(window, IDT_TIMER1);
        EndMessageLoop();
        return 0;
    default:
        return TrayWindowProc(window, message, wParam, lParam);
    }
}

HMENU buildMenu()
{
    HMENU menu = CreatePopupMenu();
    for (int entry = 0; entry < menuEntryCount; ++entry) {
        if (isSeparator(entry))
            AppendMenuA(menu, MF_SEPARATOR, commandId(entry), nullptr);
        else
            AppendMenuA(menu, MF_STRING | MF_ENABLED, commandId(entry), "");
    }
    return menu;
}

// The menu opens once the status has come, or after this wait at most.
const DWORD kMenuPatienceMs = 500;

}  // namespace

// The core's calls that work on Form1's window and menu.

void SetMenuText(MenuEntry entry, const wchar_t* text)
{
    Ansi ansi(text);
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = ansi.data();
    SetMenuItemInfoA(mnuTray, commandId(entry), FALSE, &item);
}

void SetMenuEnabled(MenuEntry entry, bool enabled)
{
    EnableMenuItem(mnuTray, commandId(entry), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void OpenAddress(const char* address)
{
    ShellExecuteA(form1, nullptr, address, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

bool FetchStatusPatiently(const char* url, FetchOutcome& got, WBuf& reply)
{
    return FetchPatiently(url, kMenuPatienceMs, statusArrived, got, reply);
}

void StartElevated(const wchar_t* program, const wchar_t* parameters) { RunAs(form1, program, parameters); }

void CloseForm1() { DestroyWindow(form1); }

bool CreateForm1(HINSTANCE instance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.lpszClassName = AGENT_FORM_CLASS;
    wc.hIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_AGENT), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_AGENT), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExA(&wc);
    form1 = CreateWindowExA(WS_EX_TOOLWINDOW, AGENT_FORM_CLASS, "Form1", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                            instance, nullptr);
    if (!form1)
        return false;
    SendMessageA(form1, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(wc.hIcon));
    SendMessageA(form1, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(wc.hIconSm));
    SetTimer(form1, IDT_TIMER1, kTimer1Interval, nullptr);
    mnuTray = buildMenu();
    return true;
}

void StartForm1(const char* commandLine)
{
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    WBuf systemFolder;
    if (length && length < MAX_PATH)
        AppendFromAnsi(path, length, systemFolder);
    // A path cut at MAX_PATH is no path: the agent's home is then the default.
    length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    WBuf ownProgram;
    if (length && length < MAX_PATH)
        AppendFromAnsi(path, length, ownProgram);
    char machineUrl[2048];
    ReadCommandLine(form, commandLine, systemFolder.c_str(), ownProgram.empty() ? nullptr : ownProgram.c_str(),
                    ReadServerUrl(machineUrl, sizeof machineUrl));
    ChooseLanguage();
    LoadTexts(form);
    AddTrayIcon(form1, mnuTray);
    WBuf tip;
    TrayTip(STATE_NOT_KNOWN, tip);
    SetTrayTip(tip.c_str());
    watchService();
    RefreshStatus(form);
    PollServer(form, true);
}
