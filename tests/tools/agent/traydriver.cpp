// traydriver: drives a running TessaronAgent from outside, as the shell, the
// timer, the user and the setup would, and reads what the notification area
// and the agent's files show of it.
//   traydriver [-desktop NAME] COMMAND ...
// runs COMMAND (one of the table below) on the desktop NAME, as the agent
// there sees it: its windows, its notification area. What each command does
// and prints is told beside its handler. Exit code 0 on success, 1 when the
// awaited thing did not happen, 2 on bad use (with the commands listed on
// standard error).
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "traydriver.h"

namespace {

struct Command {
    const char* name;
    const char* usage;  // the words after the name
    int least;          // how many of them it needs
    bool onAgent;       // runs on the agent's window, found within 2 s
    int (*run)(const Call& c);
};

const Command kCommands[] = {
    {"find", "[TIMEOUT_MS]", 0, false, findAgent},
    {"gone", "[TIMEOUT_MS]", 0, false, awaitGone},
    {"tick", "[N [AWAIT...]]", 0, true, tick},
    {"close", "TIMEOUT_MS [send]", 1, true, closeAgent},
    {"click", "LPARAM", 1, true, click},
    {"menu", "TIMEOUT_MS KEYS", 2, true, menu},
    {"taskbar", "", 0, true, taskbar},
    {"dpi", "N", 1, true, dpi},
    {"settings", "", 0, true, settings},
    {"forget", "", 0, true, forget},
    {"answers", "MS", 1, true, answers},
    {"windows", "", 0, false, listWindows},
    {"running", "NAME", 1, false, running},
    {"ended", "NAME TIMEOUT_MS", 2, false, ended},
    {"close-all", "TIMEOUT_MS", 1, false, closeAll},
    {"closeacl", "", 0, false, closeAcl},
    {"stats", "", 0, true, stats},
    {"token", "", 0, true, token},
    {"tray", "", 0, false, countTrayIcons},
    {"hasicon", "HWND", 1, false, hasIcon},
    {"beside", "TIMEOUT_MS", 1, true, beside},
    {"trayicon", "EXE TIMEOUT_MS [ID]", 2, false, trayIcon},
    {"tip", "TIMEOUT_MS", 1, false, tip},
    {"balloon", "TIMEOUT_MS [AFTER]", 1, false, balloon},
    {"strings", "EXE", 1, false, strings},
    {"icon", "EXE ID SIZE DRAW FILE RRGGBB", 6, false, drawIcon},
};

int usage()
{
    Buf text("traydriver [-desktop NAME] COMMAND, one of:\n");
    for (const Command& command : kCommands)
        text.append("  ").append(command.name).appendChar(' ').append(command.usage).appendChar('\n');
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 2;
}

}  // namespace

void out(const Buf& text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void appendHex(Buf& line, const WCHAR* text, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    static const int kLittleEndianNibbles[] = {4, 0, 12, 8};
    for (size_t i = 0; i < n; ++i)
        for (int shift : kLittleEndianNibbles)
            line.appendChar(hex[(text[i] >> shift) & 15]);
}

long Call::number(int i, long fallback) const
{
    return i < count ? atol(words[i]) : fallback;
}

HWND Call::window(int i) const
{
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(number(i)));
}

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
        return usage();
    for (const Command& command : kCommands) {
        if (strcmp(argv[1], command.name) != 0)
            continue;
        Call c = {argc - 2, argv + 2, nullptr};
        if (c.count < command.least)
            return usage();
        if (command.onAgent && !(c.agent = agentWindow(2000)))
            return 1;
        return command.run(c);
    }
    return usage();
}
