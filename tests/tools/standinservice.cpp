// standinservice: a Windows service that stands in for the Tessaron server's
// service (name: its first argument, else TESSARON), for tests of programs
// that watch it. It reports RUNNING once started and STOPPED once told to
// stop. Files in its own folder, which a test makes and removes from outside,
// hold it on the way:
//   hold-start  it stays in START_PENDING (checkpoint rising) while it exists;
//   hold-stop   after a stop request it stays in STOP_PENDING while it exists;
//   fail-start  it stops at start with a service-specific exit code of 1.
// Each state it reports is appended to <its own path minus .exe>.log.
#include <windows.h>

#include <string.h>

#include "buf.h"

namespace {

const DWORD kRecheckMs = 100;  // how often a held state looks at its file again
const DWORD kWaitHintMs = 2000;

Buf g_name;
Buf g_folder;  // with a trailing backslash
Buf g_log;
SERVICE_STATUS_HANDLE g_handle;
SERVICE_STATUS g_status;
CRITICAL_SECTION g_lock;  // g_status: the control handler and the service thread both report
HANDLE g_stop;

bool exists(const char* file)
{
    Buf path;
    path.assign(g_folder).append(file);
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

const char* stateName(DWORD state)
{
    switch (state) {
    case SERVICE_STOPPED: return "STOPPED";
    case SERVICE_START_PENDING: return "START_PENDING";
    case SERVICE_STOP_PENDING: return "STOP_PENDING";
    case SERVICE_RUNNING: return "RUNNING";
    default: return "OTHER";
    }
}

void log(const char* line)
{
    HANDLE file = CreateFileA(g_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, line, static_cast<DWORD>(strlen(line)), &written, nullptr);
    CloseHandle(file);
}

// Reports state; within a pending state each further report raises the checkpoint.
void report(DWORD state, DWORD exitCode = NO_ERROR)
{
    EnterCriticalSection(&g_lock);
    bool changed = g_status.dwCurrentState != state;
    bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
    g_status.dwCurrentState = state;
    g_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    g_status.dwCheckPoint = pending ? (changed ? 1 : g_status.dwCheckPoint + 1) : 0;
    g_status.dwWaitHint = pending ? kWaitHintMs : 0;
    g_status.dwWin32ExitCode = exitCode ? ERROR_SERVICE_SPECIFIC_ERROR : NO_ERROR;
    g_status.dwServiceSpecificExitCode = exitCode;
    // Logged first: once STOPPED is reported the process may end at any moment.
    if (changed) {
        Buf line;
        line.appendInt(static_cast<long>(GetTickCount())).appendChar(' ').append(g_name).appendChar(' ');
        line.append(stateName(state)).appendChar('\n');
        log(line.c_str());
    }
    SetServiceStatus(g_handle, &g_status);
    LeaveCriticalSection(&g_lock);
}

// Reports state again every kRecheckMs while file exists.
void holdWhile(const char* file, DWORD state)
{
    while (exists(file)) {
        Sleep(kRecheckMs);
        report(state);
    }
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*)
{
    switch (code) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        // Reported here, so that the caller of ControlService reads it back.
        report(SERVICE_STOP_PENDING);
        SetEvent(g_stop);
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI serviceMain(DWORD, char**)
{
    g_handle = RegisterServiceCtrlHandlerExA(g_name.c_str(), control, nullptr);
    if (!g_handle)
        return;
    g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    report(SERVICE_START_PENDING);
    holdWhile("hold-start", SERVICE_START_PENDING);
    if (exists("fail-start")) {
        report(SERVICE_STOPPED, 1);
        return;
    }
    report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop, INFINITE);
    holdWhile("hold-stop", SERVICE_STOP_PENDING);
    report(SERVICE_STOPPED);
}

}  // namespace

int main(int argc, char** argv)
{
    g_name.assign(argc > 1 ? argv[1] : "TESSARON");
    char self[MAX_PATH];
    DWORD len = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!len || len >= MAX_PATH)
        return 1;
    g_log.assign(self, len);
    const char* dot = strrchr(g_log.c_str(), '.');
    if (dot && !strchr(dot, '\\'))
        g_log.truncate(static_cast<size_t>(dot - g_log.c_str()));
    g_log.append(".log");
    const char* slash = strrchr(self, '\\');
    g_folder.assign(self, slash ? static_cast<size_t>(slash - self) + 1 : 0);

    InitializeCriticalSection(&g_lock);
    g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>(g_name.c_str()), serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 2;
}
