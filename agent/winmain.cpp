// WinMain: one agent per session, its hidden main window Form1 created and
// started, and the message loop until that window is gone: closed from its
// menu, by WM_CLOSE or by the close event.
#include <windows.h>

#include "winlayer.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int)
{
    // A previous instance runs already (in this session): end at once, with no
    // window, icon or request.
    CreateMutexA(nullptr, FALSE, "Local\\TessaronAgent.Form1");
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return AGENT_ALREADY_RUNNING;

    if (!CreateForm1(instance))
        return AGENT_NO_WINDOW;
    // Before the start-up's requests, which wait on it too.
    WatchCloseEvent(OpenCloseEvent(), CloseForm1);
    StartForm1(cmdLine);

    RunMessageLoop();
    return AGENT_CLOSED;
}
