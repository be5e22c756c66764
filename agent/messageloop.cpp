// The message loop and the waits that go on handling messages.
#include "messageloop.h"

namespace {

bool ending;  // WM_QUIT has come: Form1's window is gone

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
        if (ending || !handleMessages())
            return false;
        DWORD timeout = INFINITE;
        if (!forever) {
            LONG left = static_cast<LONG>(deadline - GetTickCount());
            if (left <= 0)
                return false;
            timeout = static_cast<DWORD>(left);
        }
        // MWMO_INPUTAVAILABLE: a message that came while the last ones were
        // handled wakes the wait too.
        DWORD count = done ? 1 : 0;
        DWORD woke = MsgWaitForMultipleObjectsEx(count, &done, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (done && woke == WAIT_OBJECT_0)
            return true;
        if (woke == WAIT_FAILED)
            return false;
    }
}

}  // namespace

void RunMessageLoop()
{
    while (wait(nullptr, 0, true)) {
    }
}

bool WaitHandlingMessages(HANDLE done, DWORD deadline) { return wait(done, deadline, false); }

bool AgentEnding() { return ending; }
