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
// Each request is made as agent/fetch.cpp makes it: one session for all
// (direct, the agent's name, 30-second time-outs, one connect retry), a
// connection and a request handle of its own with the same time-outs, the
// flags that keep the cache out, and the body read to its end.
#include <windows.h>

#include <psapi.h>
#include <stdlib.h>
#include <wininet.h>

#include "buf.h"

namespace {

const DWORD kTimeoutMs = 30000;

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

bool get(HINTERNET session, const Target& target)
{
    HINTERNET connection =
        InternetConnectA(session, target.host, target.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection)
        return false;
    setTimeouts(connection);
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI;
    if (target.secure)
        flags |= INTERNET_FLAG_SECURE;
    bool ok = false;
    HINTERNET request = HttpOpenRequestA(connection, "GET", target.object, nullptr, nullptr, nullptr, flags, 0);
    if (request) {
        setTimeouts(request);
        if (HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
            char chunk[4096];
            DWORD got;
            for (;;) {
                got = 0;
                if (!InternetReadFile(request, chunk, sizeof chunk, &got))
                    break;
                if (got == 0) {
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
    HINTERNET session = InternetOpenA("TessaronAgent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session)
        return 1;
    setTimeouts(session);
    DWORD retries = 1;
    InternetSetOptionA(session, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);

    long failed = 0;
    for (long i = 0; i < first; ++i)
        failed += get(session, target) ? 0 : 1;
    Buf out;
    appendStats(out, "before");
    for (long i = 0; i < more; ++i)
        failed += get(session, target) ? 0 : 1;
    appendStats(out, "after");
    out.append("failed ").appendInt(failed).appendChar('\n');
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.c_str(), static_cast<DWORD>(out.size()), &written, nullptr);
    InternetCloseHandle(session);
    return failed ? 1 : 0;
}
