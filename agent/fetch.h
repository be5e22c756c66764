// Fetch: the agent's HTTP requests on WinINet.
#pragma once

#include <windows.h>

#include "buf.h"
#include "platform.h"

// The core's FetchUrl (platform.h) takes url in the ANSI code page, as
// WinINet's A calls take it, and handles the thread's messages while it waits.

// Begins a GET of url and waits for it, handling messages, at most patienceMs. Returns true with got/reply filled when
// the request ended within that time (as FetchUrl's). Otherwise returns false and the request goes on in the
// background, within FetchUrl's 30-second deadline: its outcome then reaches arrived(got, reply), once, from the
// thread's message handling (never from inside another call of this module). While it goes on, the one client is busy:
// FetchUrl and FetchPatiently come to FETCH_BUSY at once, as for any request under way.
bool FetchPatiently(const char* url, DWORD patienceMs, void (*arrived)(FetchOutcome got, const WBuf& reply),
                    FetchOutcome& got, WBuf& reply);
