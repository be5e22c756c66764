// inetloop: the bare WinINet exchange that the agent makes for each poll, in
// a loop, as the baseline of the agent's memory figures.
//   inetloop PORT N    GETs http://127.0.0.1:PORT/tessaron/agent.jsp?cmd=info
//                      10 times, then N times more; prints the private bytes
//                      after the first 10 ("before") and after all ("after").
#include <windows.h>

#include <psapi.h>
#include <stdlib.h>
#include <wininet.h>

#include "buf.h"

namespace {

size_t privateBytes()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PagefileUsage;
}

void get(HINTERNET session, INTERNET_PORT port)
{
    const DWORD flags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI;
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = connection ? HttpOpenRequestA(connection, "GET", "/tessaron/agent.jsp?cmd=info", nullptr,
                                                      nullptr, nullptr, flags, 0)
                                   : nullptr;
    char chunk[4096];
    DWORD got;
    if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0))
        while (InternetReadFile(request, chunk, sizeof chunk, &got) && got) {
        }
    if (request)
        InternetCloseHandle(request);
    if (connection)
        InternetCloseHandle(connection);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    INTERNET_PORT port = static_cast<INTERNET_PORT>(atoi(argv[1]));
    long n = atol(argv[2]);
    HINTERNET session = InternetOpenA("inetloop", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    for (int i = 0; i < 10; ++i)
        get(session, port);
    size_t before = privateBytes();
    for (long i = 0; i < n; ++i)
        get(session, port);
    Buf out("before ");
    out.appendInt(static_cast<long>(before)).append("\nafter ").appendInt(static_cast<long>(privateBytes()));
    out.appendChar('\n');
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.c_str(), static_cast<DWORD>(out.size()), &written, nullptr);
    return 0;
}
