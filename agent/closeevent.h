// The close event (AGENT_CLOSE_EVENT): set, it ends every agent of the
// machine, in every session, as "Close Tessaron Agent" ends one.
#pragma once

#include <windows.h>

// The event, created or opened, for waiting on; nullptr when it cannot be
// had (the agent then runs without it).
HANDLE OpenCloseEvent();
