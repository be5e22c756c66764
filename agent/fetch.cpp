// FetchUrl: the agent's one HTTP client, Inet1, on WinINet.
//
// Every request goes straight to the server (no proxy) and is read from the
// network (no cache, neither read nor written), so a reply is always the
// server's answer of that moment. WinINet speaks https and reads any body a
// server sends. A certificate that does not verify fails the request like
// any other error. Redirects are followed here, up to kMostRedirects of
// them: WinINet would follow a loop for ever.
//
// A reply is whole or it is none. WinINet hands over a body that the
// server's close cut short as if it were whole, without an error (measured
// under Wine: fewer bytes than the Content-Length, a chunked body without its
// last chunk, cut at a chunk's end or inside one), and it tells nothing of
// the chunks it has decoded. So requests say HTTP/1.0, to which a server
// frames its answer by a Content-Length or by its close, never in chunks: a
// body is taken when it has exactly its Content-Length, or, without one,
// when the close ended it, as HTTP/1.0 has it. A body in a transfer coding
// all the same cannot be known to be whole, and is no reply.
//
// A request, its redirects included, ends 30 seconds after it began,
// whatever the server sends. It runs on a worker thread of its own, which
// ends with it, so that a caller can stop waiting (FetchPatiently) while the
// request goes on. The worker's WinINet runs asynchronously: each call that
// has to wait for the server returns at once, its completion sets an event,
// and the worker waits for that event until the deadline. Synchronous calls
// cannot do it: WinINet's own time-outs count from the last byte, so a
// server that trickles a byte at a time holds such a call for as long as it
// likes, and closing its handles from elsewhere does not end it (measured
// under Wine), so a worker that made one could only be left behind, one per
// request given up. The agent's thread meanwhile waits for the worker's end
// with WaitHandlingMessages, so the window answers at once whatever the
// server does; for a request nobody waits for any more, the worker's end
// posts kArrived to the module's message-only window, and its handling hands
// the outcome over. An agent that is ending waits for no worker: the
// process's end ends it.
#include "fetch.h"

#include <wininet.h>

#include "messageloop.h"
#include "textconv.h"

namespace {

const DWORD kTimeoutMs = 30000;
// How long after the deadline FetchUrl still waits for the worker to close
// the request's handles, which WinINet does at once.
const DWORD kCloseGraceMs = 2000;
const int kMostRedirects = 10;
// A status or poll reply is a few fields; a body beyond this is no reply.
const size_t kLargestBody = 1 << 20;
// The worker's calls need little stack, WinINet's own work runs elsewhere.
const SIZE_T kWorkerStack = 256 * 1024;
const UINT kArrived = WM_APP;  // to fetchWindow: the worker ended a request nobody waits for
const char kFetchWindowClass[] = "TessaronAgentFetch";

HINTERNET Inet1;  // the session of every request
HWND fetchWindow;

// The request under way. busy is the agent's thread's own: from the request's
// start until its outcome is taken. The rest passes between that thread and
// the worker under jobLock: the worker fills outcome and body and then sets
// finished; until then the agent's thread reads neither.
bool busy;
CRITICAL_SECTION jobLock;
HANDLE workerEnded;  // set by the worker at its end, while a caller waits for it
Buf jobUrl;
DWORD jobDeadline;
FetchOutcome jobOutcome;
Buf jobBody;
bool finished;
bool unwaited;  // the caller stopped waiting: the end posts kArrived
void (*whenArrived)(FetchOutcome got, const WBuf& reply);

// WinINet calls statusCallback on a thread of its own. Each request has a
// context of its own; a completion of an earlier request, given up at its
// deadline, can still come later and is ignored.
HANDLE completed;       // set when the call waited for has completed
CRITICAL_SECTION lock;  // guards current and result against the callback
DWORD_PTR current;      // the context of the request waited for, 0: none
DWORD_PTR lastContext;
INTERNET_ASYNC_RESULT result;
// Where an asynchronous read puts its bytes: kept for the whole run, as
// a read given up at the deadline may still write here later.
char chunk[4096];
INTERNET_BUFFERSA buffers;

void CALLBACK statusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD)
{
    if (status != INTERNET_STATUS_REQUEST_COMPLETE)
        return;
    EnterCriticalSection(&lock);
    if (context && context == current) {
        result = *static_cast<INTERNET_ASYNC_RESULT*>(info);
        SetEvent(completed);
    }
    LeaveCriticalSection(&lock);
}

void waitFor(DWORD_PTR context)
{
    EnterCriticalSection(&lock);
    current = context;
    LeaveCriticalSection(&lock);
}

// WinINet honours its time-outs on the handle of the request itself, so they
// are set on every handle of the chain. They free WinINet's own thread from
// a server that has fallen silent; the deadline is the agent's own.
void setTimeouts(HINTERNET handle, DWORD timeout = kTimeoutMs)
{
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
}

// The end of an asynchronous call that returned done: at once, or, when it
// is pending, once it has completed before the deadline. error gets the
// call's error, 0 for one given up.
bool finish(BOOL done, DWORD deadline, DWORD& error)
{
    error = 0;
    if (done)
        return true;
    error = GetLastError();
    if (error != ERROR_IO_PENDING)
        return false;
    error = 0;
    LONG left = static_cast<LONG>(deadline - GetTickCount());
    if (left <= 0 || WaitForSingleObject(completed, static_cast<DWORD>(left)) != WAIT_OBJECT_0)
        return false;
    error = result.dwError;
    return result.dwResult != 0;
}

// Whether the answer's framing shows its body whole once it has size bytes:
// its Content-Length, or the close for an answer without one.
bool whole(HINTERNET request, size_t size)
{
    char coding[64];
    DWORD codingSize = sizeof coding;
    if (HttpQueryInfoA(request, HTTP_QUERY_TRANSFER_ENCODING, coding, &codingSize, nullptr))
        return false;
    char length[32];
    DWORD lengthSize = sizeof length;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, length, &lengthSize, nullptr))
        return true;
    size_t expected = 0;
    for (const char* c = length; *c; ++c) {
        if (*c < '0' || *c > '9' || expected > kLargestBody)
            return false;
        expected = expected * 10 + static_cast<size_t>(*c - '0');
    }
    return lengthSize && expected == size;
}

bool readBody(HINTERNET request, DWORD deadline, Buf& body)
{
    for (;;) {
        buffers.dwStructSize = sizeof buffers;
        buffers.lpvBuffer = chunk;
        buffers.dwBufferLength = sizeof chunk;
        ResetEvent(completed);
        DWORD error;
        if (!finish(InternetReadFileExA(request, &buffers, IRF_ASYNC, current), deadline, error))
            return false;
        if (buffers.dwBufferLength == 0)
            return whole(request, body.size());
        body.append(chunk, buffers.dwBufferLength);
        if (body.size() > kLargestBody)
            return false;
    }
}

DWORD statusCode(HINTERNET request)
{
    DWORD status = 0, size = sizeof status;
    HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    return status;
}

// For an answer that redirects, address becomes the address it names,
// resolved against the one asked; false for any other answer.
bool redirectTo(HINTERNET request, DWORD status, Buf& address)
{
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return false;
    char location[2048], next[4096];
    DWORD locationSize = sizeof location, nextSize = sizeof next;
    if (!HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location, &locationSize, nullptr) ||
        !InternetCombineUrlA(address.c_str(), location, next, &nextSize, 0))
        return false;
    address.assign(next);
    return true;
}

// What one request to address came to. For a redirect, address then holds
// the next address to ask. Once a request has gone over https, a redirect
// back to plain http is no answer (WinINet refuses that step too): an
// http-to-https rule of the server is followed, a downgrade is not.
enum Asked { ASKED_BODY, ASKED_REDIRECT, ASKED_OTHER_STATUS, ASKED_REFUSED, ASKED_NOTHING };

Asked ask(Buf& address, DWORD deadline, Buf& body, bool& secure)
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
    LONG left = static_cast<LONG>(deadline - GetTickCount());
    if (left <= 0 || !InternetCrackUrlA(address.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        (secure && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return ASKED_NOTHING;
    secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    Buf object(path);
    object.append(extra);
    if (object.empty())
        object.appendChar('/');

    if (++lastContext == 0)
        ++lastContext;
    DWORD_PTR context = lastContext;
    HINTERNET connection =
        InternetConnectA(Inet1, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, context);
    if (!connection)
        return ASKED_NOTHING;
    setTimeouts(connection, static_cast<DWORD>(left));
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    Asked asked = ASKED_NOTHING;
    HINTERNET request =
        HttpOpenRequestA(connection, "GET", object.c_str(), "HTTP/1.0", nullptr, nullptr, flags, context);
    if (request) {
        setTimeouts(request, static_cast<DWORD>(left));
        waitFor(context);
        ResetEvent(completed);
        DWORD error;
        if (finish(HttpSendRequestA(request, nullptr, 0, nullptr, 0), deadline, error)) {
            DWORD status = statusCode(request);
            if (redirectTo(request, status, address))
                asked = ASKED_REDIRECT;
            else if (status < 200 || status > 299)
                asked = ASKED_OTHER_STATUS;
            else if (readBody(request, deadline, body))
                asked = ASKED_BODY;
        } else if (error == ERROR_INTERNET_CANNOT_CONNECT) {
            asked = ASKED_REFUSED;
        }
        waitFor(0);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(connection);
    return asked;
}

FetchOutcome get(const char* url, DWORD deadline, Buf& body)
{
    Buf address(url);
    bool secure = false;
    for (int redirects = 0; redirects <= kMostRedirects; ++redirects) {
        switch (ask(address, deadline, body, secure)) {
        case ASKED_BODY:
            return FETCH_REPLY;
        case ASKED_REDIRECT:
            break;
        case ASKED_OTHER_STATUS:
            return FETCH_NO_REPLY;
        case ASKED_REFUSED:
            // Refused by the server's own port; a redirect's target that
            // refuses says nothing about the server.
            return redirects ? FETCH_DELAYED : FETCH_REFUSED;
        default:
            return FETCH_DELAYED;
        }
    }
    return FETCH_DELAYED;
}

DWORD WINAPI work(void*)
{
    Buf body;
    FetchOutcome got = get(jobUrl.c_str(), jobDeadline, body);
    EnterCriticalSection(&jobLock);
    jobOutcome = got;
    jobBody.assign(body);
    finished = true;
    if (unwaited)
        PostMessageA(fetchWindow, kArrived, 0, 0);
    else
        SetEvent(workerEnded);
    LeaveCriticalSection(&jobLock);
    return 0;
}

// The body as text: UTF-8 when it is valid UTF-8, else the ANSI code page.
void widen(const Buf& body, WBuf& text)
{
    text.clear();
    int length = static_cast<int>(body.size());
    if (!AppendWide(CP_UTF8, MB_ERR_INVALID_CHARS, body.c_str(), length, text))
        AppendWide(CP_ACP, 0, body.c_str(), length, text);
}

// The outcome of the request that the worker has finished; the client is
// free again.
FetchOutcome take(WBuf& reply)
{
    EnterCriticalSection(&jobLock);
    FetchOutcome got = jobOutcome;
    reply.assign(kDelayed);
    if (got == FETCH_REPLY)
        widen(jobBody, reply);
    jobBody.clear();
    LeaveCriticalSection(&jobLock);
    busy = false;
    return got;
}

LRESULT CALLBACK fetchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kArrived)
        return DefWindowProcA(window, message, wParam, lParam);
    void (*arrived)(FetchOutcome, const WBuf&) = whenArrived;
    WBuf reply;
    FetchOutcome got = take(reply);
    // An agent that is ending acts on nothing more.
    if (arrived && !AgentEnding())
        arrived(got, reply);
    return 0;
}

bool openClient()
{
    if (Inet1)
        return true;
    if (!completed) {
        completed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!completed)
            return false;
        InitializeCriticalSection(&lock);
    }
    if (!workerEnded) {
        workerEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!workerEnded)
            return false;
        InitializeCriticalSection(&jobLock);
    }
    if (!fetchWindow) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = fetchWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kFetchWindowClass;
        RegisterClassA(&wc);
        fetchWindow = CreateWindowExA(0, kFetchWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                      nullptr);
        if (!fetchWindow)
            return false;
    }
    Inet1 = InternetOpenA("TessaronAgent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!Inet1)
        return false;
    InternetSetStatusCallbackA(Inet1, statusCallback);
    setTimeouts(Inet1);
    DWORD retries = 1;
    InternetSetOptionA(Inet1, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);
    return true;
}

// Starts the worker on a GET of url; false when the client is busy (a
// message handler came in during a request), the agent is ending, or
// nothing could start.
bool begin(const char* url)
{
    if (busy || AgentEnding() || !*url || !openClient())
        return false;
    jobUrl.assign(url);
    jobDeadline = GetTickCount() + kTimeoutMs;
    finished = false;
    unwaited = false;
    whenArrived = nullptr;
    ResetEvent(workerEnded);
    HANDLE worker = CreateThread(nullptr, kWorkerStack, work, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!worker)
        return false;
    CloseHandle(worker);
    busy = true;
    return true;
}

// Waits for the worker until then, handling messages; true when it has
// finished. Otherwise its end hands the outcome to arrived (nullptr: to
// nobody).
bool ended(DWORD then, void (*arrived)(FetchOutcome, const WBuf&))
{
    WaitHandlingMessages(workerEnded, then);
    EnterCriticalSection(&jobLock);
    bool done = finished;
    if (!done) {
        unwaited = true;
        whenArrived = arrived;
    }
    LeaveCriticalSection(&jobLock);
    return done;
}

}  // namespace

FetchOutcome FetchUrl(const char* url, WBuf& reply)
{
    reply.assign(kDelayed);
    if (busy)
        return FETCH_BUSY;
    if (!begin(url) || !ended(jobDeadline + kCloseGraceMs, nullptr))
        return FETCH_DELAYED;
    return take(reply);
}

bool FetchPatiently(const char* url, DWORD patienceMs, void (*arrived)(FetchOutcome got, const WBuf& reply),
                    FetchOutcome& got, WBuf& reply)
{
    reply.assign(kDelayed);
    got = busy ? FETCH_BUSY : FETCH_DELAYED;
    if (!begin(url))
        return true;
    if (!ended(GetTickCount() + patienceMs, arrived))
        return false;
    got = take(reply);
    return true;
}
