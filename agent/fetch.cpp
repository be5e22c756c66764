// FetchUrl: the agent's one HTTP client, Inet1, on WinINet.
//
// Every request goes straight to the server (no proxy) and is read from the
// network (no cache, neither read nor written), so a reply is always the
// server's answer of that moment. WinINet speaks https and reads any body a
// server sends (by its length, up to its close, or in chunks). A certificate
// that does not verify fails the request like any other error. Redirects are
// followed here, up to kMostRedirects of them: WinINet would follow a loop
// for ever. A request, its redirects included, waits at most 30 seconds in
// all; any failure gives "DELAYED".
#include "fetch.h"

#include <windows.h>
#include <wininet.h>

#include "ports.h"
#include "textconv.h"

namespace {

const DWORD kTimeoutMs = 30000;
const int kMostRedirects = 10;
// A status or poll reply is a few fields; a body beyond this is no reply.
const size_t kLargestBody = 1 << 20;

HINTERNET Inet1;  // the session of every request
bool busy;  // a request is under way (a message handler re-entered the fetch)

// WinINet honours its time-outs on the handle of the request itself, so they
// are set on every handle of the chain.
void setTimeouts(HINTERNET handle, DWORD timeout = kTimeoutMs)
{
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
}

bool openClient()
{
    if (Inet1)
        return true;
    Inet1 = InternetOpenA("TessaronAgent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!Inet1)
        return false;
    setTimeouts(Inet1);
    DWORD retries = 1;
    InternetSetOptionA(Inet1, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);
    return true;
}

bool readBody(HINTERNET request, DWORD started, Buf& body)
{
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request, chunk, sizeof chunk, &got))
            return false;
        if (got == 0)
            return true;
        body.append(chunk, got);
        // A server that trickles bytes forever is no answer either.
        if (body.size() > kLargestBody || GetTickCount() - started > kTimeoutMs)
            return false;
    }
}

// For an answer that redirects, address becomes the address it names,
// resolved against the one asked; false for any other answer.
bool redirectTo(HINTERNET request, Buf& address)
{
    DWORD status = 0, size = sizeof status;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        (status != 301 && status != 302 && status != 303 && status != 307 && status != 308))
        return false;
    char location[2048], next[4096];
    DWORD locationSize = sizeof location, nextSize = sizeof next;
    if (!HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location, &locationSize, nullptr) ||
        !InternetCombineUrlA(address.c_str(), location, next, &nextSize, 0))
        return false;
    address.assign(next);
    return true;
}

// One request to address, the time-outs cut to what is left of the 30
// seconds. Either the body of the answer, or a redirect: address then holds
// the next address to ask. Once a request has gone over https, a redirect
// back to plain http is no answer (WinINet refuses that step too): an
// http-to-https rule of the server is followed, a downgrade is not.
bool ask(Buf& address, DWORD started, Buf& body, bool& redirected, bool& secure)
{
    char host[256], path[2048], extra[2048];
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    DWORD elapsed = GetTickCount() - started;
    if (elapsed >= kTimeoutMs || !InternetCrackUrlA(address.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        (secure && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return false;
    secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    DWORD left = kTimeoutMs - elapsed;
    Buf object(path);
    object.append(extra);
    if (object.empty())
        object.appendChar('/');

    HINTERNET connection = InternetConnectA(Inet1, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection)
        return false;
    setTimeouts(connection, left);
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    bool ok = false;
    HINTERNET request = HttpOpenRequestA(connection, "GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0);
    if (request) {
        setTimeouts(request, left);
        ok = HttpSendRequestA(request, nullptr, 0, nullptr, 0) && GetTickCount() - started <= kTimeoutMs;
        redirected = ok && redirectTo(request, address);
        if (ok && !redirected)
            ok = readBody(request, started, body);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(connection);
    return ok;
}

bool get(const char* url, Buf& body)
{
    DWORD started = GetTickCount();
    Buf address(url);
    bool secure = false;
    for (int redirects = 0; redirects <= kMostRedirects; ++redirects) {
        bool redirected = false;
        if (!ask(address, started, body, redirected, secure))
            return false;
        if (!redirected)
            return true;
    }
    return false;
}

// The body as text: UTF-8 when it is valid UTF-8, else the ANSI code page.
void widen(const Buf& body, WBuf& text)
{
    text.clear();
    int length = static_cast<int>(body.size());
    if (!AppendWide(CP_UTF8, MB_ERR_INVALID_CHARS, body.c_str(), length, text))
        AppendWide(CP_ACP, 0, body.c_str(), length, text);
}

}  // namespace

void FetchUrl(const char* url, WBuf& reply)
{
    reply.assign(kDelayed);
    // Requests here are synchronous, so none is left to cancel between two
    // calls; one still under way means this call came from inside it.
    if (busy || !*url || !openClient())
        return;
    busy = true;
    Buf body;
    if (get(url, body))
        widen(body, reply);
    busy = false;
}
