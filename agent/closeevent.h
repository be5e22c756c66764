// The close event (AGENT_CLOSE_EVENT): set, it ends every agent of the
// machine, in every session, as "Close Tessaron Agent" ends one.
#pragma once

#include <windows.h>

// The event, created or opened, for waiting on; nullptr when it cannot be
// had or its owner and access list let others than the Administrators and
// SYSTEM set it (closetrust.h): the agent then runs without it.
HANDLE OpenCloseEvent();
