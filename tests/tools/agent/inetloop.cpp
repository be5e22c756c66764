// inetloop: the bare WinINet exchange that the agent makes for each poll, in
// a loop, as the baseline of the agent's memory and handle figures. Wine's
// WinINet keeps some memory of every request; what this loop gains is the
// library's share, and the agent should gain no more than that.
//
//   inetloop URL FIRST MORE   GETs URL FIRST times, then MORE times more;
//                             prints the working set, private bytes and
//                             handles after the first FIRST ("before") and
//                             after all ("after"), and how many requests
//                             failed. Exit code 0 when none failed, 1 when
//                             some did, 2 on bad use.
//
// Each request is made as agent/fetch.cpp makes it: one asynchronous
// session for all (direct, the agent's name, a status callback that sets an
// event, 30-second time-outs, one connect retry), a connection and a request
// handle of its own with a context of their own and the same time-outs, the
// flags that keep the cache out, HTTP/1.0, and the body read to its end, a
// pending call waited for on the event. (The agent's worker thread of each
// request is not made here: it ends with its request.)
#include <windows.h>

#include <psapi.h>
#include <stdlib.h>
#include <wininet.h>

#include "buf.h"

namespace {

const DWORD kTimeoutMs = 30000;
// WinINet's asynchronous calls run on a pool of Wine's, which starts one
// more thread (a megabyte of stack) when calls come close together and lets
// it go after 5 s without work: the figures are read once it has.
const DWORD kQuietMs = 6000;

void setTimeouts(HINTERNET handle)
{
    DWORD timeout = kTimeoutMs;
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
}

struct Target {
    char host[256];
    char object[4096];
    INTERNET_PORT port;
    bool secure;
};

bool crack(const char* url, Target& target)
{
    char path[2048], extra[2048];
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = target.host;
    parts.dwHostNameLength = sizeof target.host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    if (!InternetCrackUrlA(url, 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return false;
    Buf object(path);
    object.append(extra);
    if (object.empty())
        object.appendChar('/');
    if (object.size() >= sizeof target.object)
        return false;
    memcpy(target.object, object.c_str(), object.size() + 1);
    target.port = parts.nPort;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return true;
}

HANDLE completed;
INTERNET_ASYNC_RESULT result;
DWORD_PTR lastContext;

void CALLBACK statusCallback(HINTERNET, DWORD_PTR, DWORD status, LPVOID info, DWORD)
{
    if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
        result = *static_cast<INTERNET_ASYNC_RESULT*>(info);
        SetEvent(completed);
    }
}

bool finish(BOOL done)
{
    if (done)
        return true;
    if (GetLastError() != ERROR_IO_PENDING || WaitForSingleObject(completed, kTimeoutMs) != WAIT_OBJECT_0)
        return false;
    return result.dwResult != 0;
}

bool get(HINTERNET session, const Target& target)
{
    DWORD_PTR context = ++lastContext;
    HINTERNET connection =
        InternetConnectA(session, target.host, target.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, context);
    if (!connection)
        return false;
    setTimeouts(connection);
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (target.secure)
        flags |= INTERNET_FLAG_SECURE;
    bool ok = false;
    HINTERNET request =
        HttpOpenRequestA(connection, "GET", target.object, "HTTP/1.0", nullptr, nullptr, flags, context);
    if (request) {
        setTimeouts(request);
        ResetEvent(completed);
        if (finish(HttpSendRequestA(request, nullptr, 0, nullptr, 0))) {
            static char chunk[4096];
            static INTERNET_BUFFERSA buffers;
            for (;;) {
                buffers.dwStructSize = sizeof buffers;
                buffers.lpvBuffer = chunk;
                buffers.dwBufferLength = sizeof chunk;
                ResetEvent(completed);
                if (!finish(InternetReadFileExA(request, &buffers, IRF_ASYNC, context)))
                    break;
                if (buffers.dwBufferLength == 0) {
                    ok = true;
                    break;
                }
            }
        }
        InternetCloseHandle(request);
    }
    InternetCloseHandle(connection);
    return ok;
}

// Handles of this process, counted as traydriver counts the agent's.
DWORD countHandles()
{
    DWORD count = 0;
    HANDLE self = GetCurrentProcess();
    if (GetProcessHandleCount(self, &count) && count)
        return count;
    for (DWORD value = 4; value < 0x10000; value += 4) {
        HANDLE copy;
        if (DuplicateHandle(self, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)), self, &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS)) {
            ++count;
            CloseHandle(copy);
        }
    }
    return count;
}

void appendStats(Buf& out, const char* when)
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    DWORD handles = countHandles();
    out.append(when).append(" workingset ").appendInt(static_cast<long>(pmc.WorkingSetSize));
    out.append(" private ").appendInt(static_cast<long>(pmc.PagefileUsage));
    out.append(" handles ").appendInt(static_cast<long>(handles)).appendChar('\n');
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    Target target;
    if (!crack(argv[1], target))
        return 2;
    long first = atol(argv[2]);
    long more = atol(argv[3]);
    completed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HINTERNET session =
        InternetOpenA("TessaronAgent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!completed || !session)
        return 1;
    InternetSetStatusCallbackA(session, statusCallback);
    setTimeouts(session);
    DWORD retries = 1;
    InternetSetOptionA(session, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);

    long failed = 0;
    for (long i = 0; i < first; ++i)
        failed += get(session, target) ? 0 : 1;
    Buf out;
    Sleep(kQuietMs);
    appendStats(out, "before");
    for (long i = 0; i < more; ++i)
        failed += get(session, target) ? 0 : 1;
    Sleep(kQuietMs);
    appendStats(out, "after");
    out.append("failed ").appendInt(failed).appendChar('\n');
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.c_str(), static_cast<DWORD>(out.size()), &written, nullptr);
    InternetCloseHandle(session);
    return failed ? 1 : 0;
}
