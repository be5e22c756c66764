// The message loop and the waits that go on handling messages.
#include "messageloop.h"

namespace {

bool ending;  // WM_QUIT has come: Form1's window is gone
HANDLE closeEvent;  // watched until it is set: it stays set, so once ends the agent
void (*closeAgent)();

// Dispatches every message that is waiting; false once WM_QUIT has come.
bool handleMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ending = true;
            // Again for the wait this one runs in, down to the message loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

// The wait of both: for done (nullptr: nothing), until the deadline unless
// forever.
bool wait(HANDLE done, DWORD deadline, bool forever)
{
    for (;;) {
        // A message handled may have ended the agent, its WM_QUIT taken by
        // a modal loop on the way (the pop-up menu's).
        if (ending || !handleMessages() || ending)
            return false;
        DWORD timeout = INFINITE;
        if (!forever) {
            LONG left = static_cast<LONG>(deadline - GetTickCount());
            if (left <= 0)
                return false;
            timeout = static_cast<DWORD>(left);
        }
        HANDLE handles[2];
        DWORD count = 0;
        if (done)
            handles[count++] = done;
        if (closeEvent)
            handles[count++] = closeEvent;
        // MWMO_INPUTAVAILABLE: a message that came while the last ones were
        // handled wakes the wait too. MWMO_ALERTABLE: the service manager's
        // news (service.cpp) runs here.
        DWORD woke = MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT,
                                                 MWMO_INPUTAVAILABLE | MWMO_ALERTABLE);
        if (done && woke == WAIT_OBJECT_0)
            return true;
        if (closeEvent && woke == WAIT_OBJECT_0 + count - 1) {
            // The window's end posts the WM_QUIT that ends the waits.
            closeEvent = nullptr;
            closeAgent();
        } else if (woke == WAIT_FAILED) {
            return false;
        }
    }
}

}  // namespace

void WatchCloseEvent(HANDLE event, void (*close)())
{
    closeEvent = event;
    closeAgent = close;
}

void RunMessageLoop()
{
    while (wait(nullptr, 0, true)) {
    }
}

bool WaitHandlingMessages(HANDLE done, DWORD deadline) { return wait(done, deadline, false); }

void EndMessageLoop()
{
    // Seen by every wait as soon as it is back, even where a modal loop
    // (the pop-up menu's) takes the WM_QUIT for itself.
    ending = true;
    PostQuitMessage(0);
}

bool AgentEnding() { return ending; }
