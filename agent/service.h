// The server's Windows service as the service manager tells it, with read
// access only, which every user has: its state when asked, and news of a
// change where the system sends it.
#pragma once

#include <windows.h>

#include "platform.h"

// The service's state when asked is the core's QueryService (platform.h).

// Asks the service manager for news of the service's next change of state,
// which then reaches window as WM_AGENT_SERVICE; call it again after each.
// False where there is no such service, or the system sends no news (before
// Vista): the timer's tick then looks.
bool WatchService(const wchar_t* name, HWND window);
// No more news: the handles go, and with them the service manager's hold on
// a service that is to be deleted.
void StopWatchingService();
