// patientfetch: the agent's fetch module on its own, for a caller that stops
// waiting for a request (FetchPatiently) and for the request going on.
//
//   patientfetch URL PATIENCE_MS [close]
//
// Asks URL with FetchPatiently and prints, a line each, with the
// milliseconds since the first ask:
//   waited 1 MS OUTCOME REPLY     the request ended within the patience, or
//   waited 0 MS                   it goes on; then at once, both refused:
//   busy MS OUTCOME OUTCOME       FetchUrl's and FetchPatiently's outcomes
// and, once the request has ended in the background (its arrival ends
// the message loop):
//   arrived MS OUTCOME REPLY      what reached the arrival, once
//   after OUTCOME REPLY           a FetchUrl of URL then: the client is free
// With close, a WM_CLOSE follows the busy line instead: the program ends
// with the request still under way ("closed MS" before it returns). Texts
// go out as UTF-8. Exit code 0, or 2 on bad use.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "buf.h"
#include "fetch.h"
#include "messageloop.h"

namespace {

DWORD began;
HWND window;
const char* url;
int arrivals;

const char* name(FetchOutcome got)
{
    switch (got) {
    case FETCH_REPLY:
        return "REPLY";
    case FETCH_NO_REPLY:
        return "NO_REPLY";
    case FETCH_REFUSED:
        return "REFUSED";
    default:
        return "DELAYED";
    }
}

void print(const char* what, bool withTime, const char* outcome, const WBuf* reply)
{
    Buf line(what);
    if (withTime)
        line.appendChar(' ').appendInt(static_cast<long>(GetTickCount() - began));
    if (outcome)
        line.appendChar(' ').append(outcome);
    if (reply) {
        char text[4096];
        int length = WideCharToMultiByte(CP_UTF8, 0, reply->c_str(), static_cast<int>(reply->size()), text,
                                         sizeof text, nullptr, nullptr);
        line.appendChar(' ').append(text, length > 0 ? static_cast<size_t>(length) : 0);
    }
    line.appendChar('\n');
    fwrite(line.c_str(), 1, line.size(), stdout);
    fflush(stdout);
}

void arrived(FetchOutcome got, const WBuf& reply)
{
    ++arrivals;
    print("arrived", true, name(got), &reply);
    WBuf after;
    print("after", false, name(FetchUrl(url, after)), &after);
    DestroyWindow(window);
}

LRESULT CALLBACK windowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    url = argv[1];
    DWORD patience = static_cast<DWORD>(atol(argv[2]));
    bool close = argc > 3 && !strcmp(argv[3], "close");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PatientFetch";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return 2;

    began = GetTickCount();
    FetchOutcome got;
    WBuf reply;
    if (FetchPatiently(url, patience, arrived, got, reply)) {
        print("waited 1", true, name(got), &reply);
        return 0;
    }
    print("waited 0", true, nullptr, nullptr);
    WBuf ignored;
    FetchOutcome fetched = FetchUrl(url, ignored);
    FetchOutcome patient = FETCH_REPLY;
    if (!FetchPatiently(url, patience, arrived, patient, ignored))
        print("second request left waiting", false, nullptr, nullptr);
    Buf outcomes(name(fetched));
    outcomes.appendChar(' ').append(name(patient));
    print("busy", true, outcomes.c_str(), nullptr);
    if (close)
        PostMessageA(window, WM_CLOSE, 0, 0);
    RunMessageLoop();
    if (close)
        print("closed", true, nullptr, nullptr);
    return arrivals > 1 ? 1 : 0;
}
