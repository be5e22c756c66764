// FetchUrl: the agent's one HTTP client, over Windows sockets.
//
// The server is on this machine and answers with a few text fields, so the
// agent talks HTTP/1.0 to it itself: no proxy, no cache, one connection per
// request. That keeps the Internet libraries, and what they hold on to from
// request to request, out of a program that runs all day. A request waits at
// most 30 seconds in all, name lookup aside; any failure gives "DELAYED".
#include <winsock2.h>
#include <ws2tcpip.h>

#include "apistuff.h"
#include "http.h"
#include "ports.h"

namespace {

const DWORD kTimeoutMs = 30000;

bool busy;  // a request is under way (a message handler re-entered the fetch)

bool startSockets()
{
    static bool started;
    if (!started) {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    return started;
}

// Waits until the socket can be written (or its connection has failed) or
// read, but not beyond the request's 30 seconds.
bool waitFor(SOCKET s, bool write, DWORD started)
{
    DWORD spent = GetTickCount() - started;
    if (spent >= kTimeoutMs)
        return false;
    DWORD left = kTimeoutMs - spent;
    timeval wait = {static_cast<long>(left / 1000), static_cast<long>(left % 1000 * 1000)};
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_SET(s, &ready);
    FD_ZERO(&failed);
    FD_SET(s, &failed);  // where Windows reports a refused connection
    int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &wait);
    return n > 0 && FD_ISSET(s, &ready) && !FD_ISSET(s, &failed);
}

SOCKET connectTo(const addrinfo* address, DWORD started)
{
    SOCKET s = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) == 0 &&
        (connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0 ||
         (WSAGetLastError() == WSAEWOULDBLOCK && waitFor(s, true, started))))
        return s;
    closesocket(s);
    return INVALID_SOCKET;
}

bool sendAll(SOCKET s, const Buf& text, DWORD started)
{
    size_t sent = 0;
    while (sent < text.size()) {
        int n = send(s, text.c_str() + sent, static_cast<int>(text.size() - sent), 0);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK || !waitFor(s, true, started))
            return false;
    }
    return true;
}

bool receiveBody(SOCKET s, DWORD started, Buf& body)
{
    Buf response;
    char chunk[4096];
    for (;;) {
        if (!waitFor(s, false, started))
            return false;
        int n = recv(s, chunk, sizeof chunk, 0);
        if (n < 0) {
            if (WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            return false;
        }
        response.append(chunk, static_cast<size_t>(n));
        HttpState state = readHttpResponse(response.c_str(), response.size(), n == 0, body);
        if (state != HTTP_PARTIAL)
            return state == HTTP_COMPLETE;
    }
}

bool get(const wchar_t* url, Buf& body)
{
    DWORD started = GetTickCount();
    HttpRequest request;
    if (!prepareHttpGet(Ansi(url).c_str(), request))
        return false;
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(request.host.c_str(), request.port.c_str(), &hints, &addresses) != 0)
        return false;
    SOCKET s = INVALID_SOCKET;
    for (const addrinfo* a = addresses; a && s == INVALID_SOCKET; a = a->ai_next)
        s = connectTo(a, started);
    freeaddrinfo(addresses);
    if (s == INVALID_SOCKET)
        return false;
    bool ok = sendAll(s, request.text, started) && receiveBody(s, started, body);
    closesocket(s);
    return ok;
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

void FetchUrl(const wchar_t* url, WBuf& reply)
{
    reply.assign(kDelayed);
    // Requests here are synchronous, so none is left to cancel between two
    // calls; one still under way means this call came from inside it.
    if (busy || !*url || !startSockets())
        return;
    busy = true;
    Buf body;
    if (get(url, body))
        widen(body, reply);
    busy = false;
}
