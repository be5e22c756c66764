// TessaronMsi.dll: the MSI's custom action CloseAgents, which
// tools/makemsi.py packs into the package's Binary table and schedules
// deferred and as SYSTEM before the files change: SYSTEM may set the close
// event and end any user's agent. Its data (CustomActionData) is the
// installation folder. It returns success whatever happens: the install
// goes on, and Windows Installer replaces a file still in use at the next
// restart.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <tlhelp32.h>

#include "buf.h"
#include "closeagents.h"
#include "resource.h"

namespace {

// QueryFullProcessImageNameW's longest path, in characters.
const DWORD kImageChars = 32768;

class WindowsCloser : public AgentCloser {
public:
    explicit WindowsCloser(MSIHANDLE install) : install_(install) {}

    bool setCloseEvent() override
    {
        event_ = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, L"" AGENT_CLOSE_EVENT);
        if (!event_)
            return false;
        SetEvent(event_);
        return true;
    }

    void resetCloseEvent() override
    {
        ResetEvent(event_);
        CloseHandle(event_);
        event_ = nullptr;
    }

    AgentFile agentFile(const wchar_t* path) override
    {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? AgentFile::Missing
                                                                                 : AgentFile::Held;
        }
        CloseHandle(file);
        return AgentFile::Free;
    }

    uint32_t now() override { return GetTickCount(); }
    void pause(uint32_t ms) override { Sleep(ms); }

    void endProcesses(ProcessChooser& chooser) override
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return;
        wchar_t* image = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, kImageChars * sizeof(wchar_t)));
        PROCESSENTRY32W entry;
        entry.dwSize = sizeof entry;
        for (BOOL more = image && Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            // One handle from the image's reading to the end: the process
            // ended is the one whose image was read, whatever ids are reused.
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                                         entry.th32ProcessID);
            if (!process)
                continue;
            DWORD length = kImageChars;
            if (QueryFullProcessImageNameW(process, 0, image, &length) && chooser.chosen(entry.th32ProcessID, image))
                chooser.ended(entry.th32ProcessID, TerminateProcess(process, 1) != 0);
            CloseHandle(process);
        }
        if (image)
            HeapFree(GetProcessHeap(), 0, image);
        CloseHandle(snapshot);
    }

    void log(const wchar_t* line) override
    {
        MSIHANDLE record = MsiCreateRecord(1);
        if (!record)
            return;
        // The line as a field, not as the template: brackets in a folder's
        // name stay as they are.
        MsiRecordSetStringW(record, 0, L"CloseAgents: [1]");
        MsiRecordSetStringW(record, 1, line);
        MsiProcessMessage(install_, INSTALLMESSAGE_INFO, record);
        MsiCloseHandle(record);
    }

private:
    MSIHANDLE install_;
    HANDLE event_ = nullptr;
};

// The deferred action's data, as a deferred action can read no other property.
void customActionData(MSIHANDLE install, WBuf& data)
{
    wchar_t none[1] = L"";
    DWORD length = 0;
    if (MsiGetPropertyW(install, L"CustomActionData", none, &length) != ERROR_MORE_DATA)
        return;
    ++length;
    wchar_t* text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, length * sizeof(wchar_t)));
    if (!text)
        return;
    if (MsiGetPropertyW(install, L"CustomActionData", text, &length) == ERROR_SUCCESS)
        data.assign(text, length);
    HeapFree(GetProcessHeap(), 0, text);
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall CloseAgents(MSIHANDLE install)
{
    WBuf folder;
    customActionData(install, folder);
    WindowsCloser system(install);
    CloseInstalledAgents(system, folder.c_str());
    return ERROR_SUCCESS;
}
