// Fetch: the agent's HTTP requests on WinINet.
#pragma once

#include <windows.h>

#include "buf.h"
#include "ports.h"

// One HTTP GET of url (in the ANSI code page, as WinINet's A calls take it),
// never from a cache or a proxy, within 30 seconds: what it came to, with
// the body of a reply, or "DELAYED" (the agent's port fetchUrl). The
// thread's messages are handled while it waits.
FetchOutcome FetchUrl(const char* url, WBuf& reply);

// Begins a GET of url and waits for it, handling messages, at most patienceMs. Returns true with got/reply filled when
// the request ended within that time (as FetchUrl's). Otherwise returns false and the request goes on in the
// background, within FetchUrl's 30-second deadline: its outcome then reaches arrived(got, reply), once, from the
// thread's message handling (never from inside another call of this module). While it goes on, the one client is busy:
// FetchUrl and FetchPatiently come to FETCH_BUSY at once, as for any request under way.
bool FetchPatiently(const char* url, DWORD patienceMs, void (*arrived)(FetchOutcome got, const WBuf& reply),
                    FetchOutcome& got, WBuf& reply);
