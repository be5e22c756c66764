// The programs the agent starts: plainly, tracked in a job (the updater and
// the notice program), or elevated through the consent prompt; and what the
// token says about elevation.
#include "processes.h"

#include <string.h>

#include "textconv.h"

namespace {

static_assert(sizeof(STARTUPINFOA) == 68, "STARTUPINFO is 68 bytes");

// CreateProcess of a command line in folder, with the handles it gives.
bool createProcess(const wchar_t* commandLine, const wchar_t* folder, DWORD flags, PROCESS_INFORMATION& pi)
{
    if (!*commandLine)
        return false;
    Ansi line(commandLine);
    Ansi dir(folder ? folder : L"");
    // A folder that is not there would fail the whole start: the program
    // then starts in the agent's own current folder, so that it still starts.
    DWORD attributes = folder ? GetFileAttributesA(dir.c_str()) : INVALID_FILE_ATTRIBUTES;
    bool inFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    // The program gets none of the agent's handles: its sockets, events and
    // jobs are the agent's alone, and end with it.
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | flags, nullptr,
                          inFolder ? dir.c_str() : nullptr, &si, &pi);
}

// A program whose processes the agent keeps track of: a job holds it and
// whatever it starts, since the updater and the notice program are
// launcher copies that end once their Java program runs. Where the job
// cannot take it (Windows 7 and earlier, when the agent runs in a job of its
// own already), the program's own process is all there is to watch.
struct Tracked {
    HANDLE job;
    HANDLE process;
    bool inJob;
};
Tracked updater;
Tracked notice;

void startTracked(Tracked& t, const wchar_t* commandLine, const wchar_t* folder)
{
    if (!t.job)
        t.job = CreateJobObjectA(nullptr, nullptr);
    PROCESS_INFORMATION pi;
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!createProcess(commandLine, folder, CREATE_SUSPENDED, pi))
        return;
    t.inJob = t.job && AssignProcessToJobObject(t.job, pi.hProcess);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    if (t.process)
        CloseHandle(t.process);
    t.process = pi.hProcess;
}

bool trackedRunning(const Tracked& t)
{
    if (!t.process)
        return false;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION job;
    if (t.inJob && QueryInformationJobObject(t.job, JobObjectBasicAccountingInformation, &job, sizeof job, nullptr))
        return job.ActiveProcesses > 0;
    return WaitForSingleObject(t.process, 0) == WAIT_TIMEOUT;
}

}  // namespace

void StartProgram(const wchar_t* commandLine, const wchar_t* folder)
{
    PROCESS_INFORMATION pi;
    if (createProcess(commandLine, folder, 0, pi)) {
        // Nothing waits for the process: its handles would only pile up.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void StartUpdater(const wchar_t* commandLine, const wchar_t* folder) { startTracked(updater, commandLine, folder); }
bool UpdaterRunning() { return trackedRunning(updater); }
void StartNotice(const wchar_t* commandLine, const wchar_t* folder) { startTracked(notice, commandLine, folder); }
bool NoticeRunning() { return trackedRunning(notice); }
void RunAs(HWND owner, const wchar_t* program, const wchar_t* parameters)
{
    Ansi file(program);
    Ansi arguments(parameters);
    SHELLEXECUTEINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;  // the agent shows nothing of a failure
    info.hwnd = owner;
    info.lpVerb = "runas";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    // A refused prompt ends in ERROR_CANCELLED: nothing to do then either.
    ShellExecuteExA(&info);
}

void ReadTokenFacts(TokenFacts& facts)
{
    facts = TokenFacts();
    HANDLE token;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        TOKEN_ELEVATION elevation;
        TOKEN_ELEVATION_TYPE type;
        DWORD size;
        // Before Vista a token has no elevation: the call fails.
        if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) {
            facts.known = true;
            facts.elevated = elevation.TokenIsElevated != 0;
            if (GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size))
                facts.elevationType = static_cast<int>(type);
        }
        CloseHandle(token);
    }
    // The 64-bit view: the setting is the system's, not the 32-bit programs' copy.
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        DWORD value = 1, kind = 0, size = sizeof value;
        LONG read = RegQueryValueExA(key, "EnableLUA", nullptr, &kind, reinterpret_cast<BYTE*>(&value), &size);
        if (read == ERROR_SUCCESS && kind == REG_DWORD && value == 0)
            facts.luaEnabled = false;
        RegCloseKey(key);
    }
}
