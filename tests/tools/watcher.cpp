// watcher: runs a program under test, answers its message boxes and reports.
//   watcher REPORT TIMEOUT_MS CWD COMMANDFILE
// The bytes of COMMANDFILE are passed to CreateProcessA as the command line,
// unchanged ('-' as CWD keeps the watcher's own). Every message box of that process is
// recorded (caption, text, icon, buttons) and closed with OK. REPORT then
// holds "box" records and "exit <code>", or "timeout" when the process had
// to be ended; fields are written as "name length\n" + bytes + "\n".
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "buf.h"
#include "windowsearch.h"

namespace {

struct Watch {
    DWORD pid;
    Buf report;
    HWND answered[64];
    int answeredCount = 0;
};

void field(Buf& out, const char* name, const char* value)
{
    out.append(name).appendChar(' ').appendInt(static_cast<long>(strlen(value))).appendChar('\n');
    out.append(value).appendChar('\n');
}

// Compares the icon control's pixels on the screen with each standard icon.
const char* matchIcon(HWND icon)
{
    RECT place;
    GetWindowRect(icon, &place);
    HDC desktop = GetDC(nullptr);
    HDC screen = CreateCompatibleDC(desktop);
    HBITMAP shot = CreateCompatibleBitmap(desktop, 32, 32);
    HGDIOBJ oldShot = SelectObject(screen, shot);
    BitBlt(screen, 0, 0, 32, 32, desktop, place.left, place.top, SRCCOPY);
    HDC mem = CreateCompatibleDC(desktop);
    HBITMAP bitmap = CreateCompatibleBitmap(desktop, 32, 32);
    HGDIOBJ old = SelectObject(mem, bitmap);
    static const struct {
        LPCSTR id;
        const char* name;
    } icons[] = {{IDI_HAND, "error"}, {IDI_EXCLAMATION, "warning"}, {IDI_ASTERISK, "information"},
                 {IDI_QUESTION, "question"}};
    const char* found = "other";
    for (const auto& candidate : icons) {
        COLORREF background = GetPixel(screen, 0, 0);
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, 32, 32};
        FillRect(mem, &all, brush);
        DeleteObject(brush);
        DrawIconEx(mem, 0, 0, LoadIconA(nullptr, candidate.id), 32, 32, 0, nullptr, DI_NORMAL);
        int differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                differ += GetPixel(mem, x, y) != GetPixel(screen, x, y);
        if (differ < 16) {
            found = candidate.name;
            break;
        }
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    SelectObject(screen, oldShot);
    DeleteObject(shot);
    DeleteDC(screen);
    ReleaseDC(nullptr, desktop);
    return found;
}

// Which standard icon the box shows, told by its pixels on the screen: the
// icon handle itself belongs to the other process.
const char* iconName(HWND box)
{
    HWND icon = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[16];
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child)) {
            icon = child;
            break;
        }
    }
    if (!icon)
        return "none";

    // Boxes of tests that run side by side may cover each other: move this
    // one to a place of its own, raise it and look again a few times before
    // calling its icon unknown.
    DWORD pid = GetCurrentProcessId();
    const char* found = "other";
    for (int attempt = 0; attempt < 10 && strcmp(found, "other") == 0; ++attempt) {
        SetWindowPos(box, HWND_TOPMOST, static_cast<int>((pid * 37 + attempt * 71) % 600),
                     static_cast<int>((pid * 53 + attempt * 41) % 500), 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        Sleep(50 + 50 * attempt);
        found = matchIcon(icon);
    }
    return found;
}

bool answer(HWND window, void* param)
{
    Watch& watch = *static_cast<Watch*>(param);
    for (int i = 0; i < watch.answeredCount; ++i)
        if (watch.answered[i] == window)
            return true;

    Sleep(300);  // let the box paint itself before its icon is read
    static char text[65536];
    watch.report.append("box\n");
    GetWindowTextA(window, text, sizeof text);
    field(watch.report, "caption", text);
    text[0] = '\0';
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    field(watch.report, "text", text);
    field(watch.report, "icon", iconName(window));
    Buf buttons;
    static const struct {
        int id;
        const char* name;
    } ids[] = {{IDOK, "ok"}, {IDCANCEL, "cancel"}, {IDYES, "yes"}, {IDNO, "no"}};
    for (const auto& id : ids) {
        HWND button = GetDlgItem(window, id.id);
        if (button && IsWindowVisible(button))
            buttons.append(buttons.empty() ? "" : ",").append(id.name);
    }
    field(watch.report, "buttons", buttons.c_str());
    if (watch.answeredCount < 64)
        watch.answered[watch.answeredCount++] = window;
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return true;
}

void writeFile(const char* path, const Buf& text)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written;
    WriteFile(file, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

bool readFile(const char* path, Buf& text)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char chunk[4096];
    DWORD got;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got)
        text.append(chunk, got);
    CloseHandle(file);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    Buf commandLine;
    if (!readFile(argv[4], commandLine))
        return 2;
    DWORD timeout = static_cast<DWORD>(atoi(argv[2]));
    const char* cwd = strcmp(argv[3], "-") == 0 ? nullptr : argv[3];

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    HANDLE std[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                     GetStdHandle(STD_ERROR_HANDLE)};
    for (HANDLE h : std)
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    si.hStdInput = std[0];
    si.hStdOutput = std[1];
    si.hStdError = std[2];
    PROCESS_INFORMATION pi;
    Watch watch;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd, &si, &pi)) {
        watch.report.append("startfailed ").appendInt(static_cast<long>(GetLastError())).appendChar('\n');
        writeFile(argv[1], watch.report);
        return 1;
    }
    watch.pid = pi.dwProcessId;

    DWORD start = GetTickCount();
    while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT) {
        visitWindows(watch.pid, "#32770", answer, &watch);
        if (GetTickCount() - start > timeout) {
            TerminateProcess(pi.hProcess, 255);
            watch.report.append("timeout\n");
            writeFile(argv[1], watch.report);
            return 1;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    watch.report.append("exit ").appendInt(static_cast<long>(code)).appendChar('\n');
    writeFile(argv[1], watch.report);
    return 0;
}
