// The service manager sends news of a service as an APC to the thread that
// asked for it, run when that thread waits alertably: the agent's waits
// (messageloop.cpp) are. The APC only posts a message; the window's
// procedure then asks for the next news and shows the new state.
#include "service.h"

#include "resource.h"
#include "textconv.h"
#include "winload.h"

namespace {

// The A form is missing from Wine's advapi32; both take the same record for
// a status change (pszServiceNames is read only for news of services made
// or deleted).
DECLARE_WINDOWS_FUNCTION(static, NotifyServiceStatusChangeW);
bool looked;

SC_HANDLE manager;  // kept open while news is awaited: closing them cancels it
SC_HANDLE watched;
SERVICE_NOTIFYW news;  // the service manager writes here when it sends the news

ServiceState stateOf(DWORD state)
{
    switch (state) {
    case SERVICE_STOPPED:
        return SERVICE_IS_STOPPED;
    case SERVICE_START_PENDING:
        return SERVICE_IS_STARTING;
    case SERVICE_STOP_PENDING:
        return SERVICE_IS_STOPPING;
    default:
        // Paused or on its way there or back, the service's process runs.
        return SERVICE_IS_RUNNING;
    }
}

// Opens the service for its status; nullptr when there is none.
SC_HANDLE open(const wchar_t* name, SC_HANDLE& scm)
{
    scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!scm)
        return nullptr;
    Ansi ansi(name);
    SC_HANDLE service = OpenServiceA(scm, ansi.c_str(), SERVICE_QUERY_STATUS);
    if (!service) {
        CloseServiceHandle(scm);
        scm = nullptr;
    }
    return service;
}

void close(SC_HANDLE& service, SC_HANDLE& scm)
{
    if (service)
        CloseServiceHandle(service);
    if (scm)
        CloseServiceHandle(scm);
    service = scm = nullptr;
}

void CALLBACK arrived(void* parameter)
{
    auto* notify = static_cast<SERVICE_NOTIFYW*>(parameter);
    PostMessageA(static_cast<HWND>(notify->pContext), WM_AGENT_SERVICE, 0, 0);
}

}  // namespace

void StopWatchingService() { close(watched, manager); }

ServiceState QueryService(const wchar_t* name)
{
    SC_HANDLE scm;
    SC_HANDLE service = open(name, scm);
    SERVICE_STATUS status;
    ServiceState state = SERVICE_NOT_KNOWN;
    if (service && QueryServiceStatus(service, &status))
        state = stateOf(status.dwCurrentState);
    close(service, scm);
    return state;
}

bool WatchService(const wchar_t* name, HWND window)
{
    if (!looked) {
        looked = true;
        GET_WINDOWS_FUNCTION(GetModuleHandleA("advapi32.dll"), NotifyServiceStatusChangeW);
    }
    if (!p_NotifyServiceStatusChangeW)
        return false;
    // A fresh handle for every news asked for: the service manager sends at
    // most one news per request, and a handle it found lagging takes none.
    close(watched, manager);
    watched = open(name, manager);
    SERVICE_STATUS status;
    if (!watched || !QueryServiceStatus(watched, &status)) {
        close(watched, manager);
        return false;
    }
    // Every state but this one: news of the state it is in would come at once.
    const DWORD everyState = SERVICE_NOTIFY_STOPPED | SERVICE_NOTIFY_START_PENDING | SERVICE_NOTIFY_STOP_PENDING |
                             SERVICE_NOTIFY_RUNNING | SERVICE_NOTIFY_CONTINUE_PENDING |
                             SERVICE_NOTIFY_PAUSE_PENDING | SERVICE_NOTIFY_PAUSED | SERVICE_NOTIFY_DELETE_PENDING;
    DWORD now = status.dwCurrentState >= 1 && status.dwCurrentState <= 7 ? 1u << (status.dwCurrentState - 1) : 0;
    news = SERVICE_NOTIFYW();
    news.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
    news.pfnNotifyCallback = arrived;
    news.pContext = window;
    if (p_NotifyServiceStatusChangeW(watched, everyState & ~now, &news) != ERROR_SUCCESS) {
        close(watched, manager);
        return false;
    }
    return true;
}
