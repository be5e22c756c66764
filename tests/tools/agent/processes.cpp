// Processes by their file name, the agents' close event as the setup uses
// it, and what the agent's process holds: memory, handles, its token.
#include <windows.h>

#include <aclapi.h>
#include <psapi.h>
#include <sddl.h>
#include <string.h>
#include <tlhelp32.h>

#include "resource.h"
#include "traydriver.h"

namespace {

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

HANDLE openAgent(HWND w, DWORD access)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return OpenProcess(access, FALSE, pid);
}

}  // namespace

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

// running NAME: prints how many processes of the file name NAME run: "running <n>".
int running(const Call& c)
{
    Buf line("running ");
    out(line.appendInt(processCount(c.words[0])).appendChar('\n'));
    return 0;
}

// ended NAME TIMEOUT_MS: waits until no process of the file name NAME runs.
int ended(const Call& c)
{
    return awaitEnd(c.words[0], static_cast<DWORD>(c.number(1))) ? 0 : 1;
}

// close-all TIMEOUT_MS: as the setup does: sets the agents' close event,
// waits until no TessaronAgent.exe runs, resets the event; prints "ended <ms>".
int closeAll(const Call& c)
{
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, AGENT_CLOSE_EVENT);
    if (!event)
        return 1;
    DWORD start = GetTickCount();
    SetEvent(event);
    bool ended = awaitEnd("TessaronAgent.exe", static_cast<DWORD>(c.number(0)));
    ResetEvent(event);
    CloseHandle(event);
    Buf line("ended ");
    line.appendInt(static_cast<long>(GetTickCount() - start)).appendChar('\n');
    out(line);
    return ended ? 0 : 1;
}

// closeacl: prints the owner and access list of the agents' close event (SDDL).
int closeAcl(const Call&)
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

// stats: prints the agent's working set, private bytes and handles.
int stats(const Call& c)
{
    HANDLE process = openAgent(c.agent, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE);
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

// token: prints what the agent's token and the UAC setting say, the same
// facts as the agent reads of its own token, read here from outside:
// "known <0|1> elevated <0|1> type <elevation type> lua <0|1>".
int token(const Call& c)
{
    HANDLE process = openAgent(c.agent, PROCESS_QUERY_INFORMATION);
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
