// The agent's one thread waits in two places: in its message loop, and in a
// request under way (FetchUrl). Both handle Form1's messages while they
// wait, so the window answers at once whatever the server does; both wait
// on the close event too; and both end when the agent is ending.
#pragma once

#include <windows.h>

// From now on the waits watch closeEvent (nullptr: none): once it is set,
// close() ends the agent, as "Close Tessaron Agent" does.
void WatchCloseEvent(HANDLE closeEvent, void (*close)());

// The message loop, until the agent is ending.
void RunMessageLoop();

// Waits until done is set, handling the thread's messages meanwhile: true
// when it was set, false at the deadline (a GetTickCount value) or when the
// agent is ending.
bool WaitHandlingMessages(HANDLE done, DWORD deadline);

// Ends the loop and every wait: Form1's window is gone.
void EndMessageLoop();

// Whether the agent is ending: Form1's window is gone, and the message loop
// is about to end.
bool AgentEnding();
