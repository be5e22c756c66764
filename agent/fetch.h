// Fetch: the agent's HTTP requests on WinINet.
#pragma once

#include <windows.h>

#include "buf.h"
#include "ports.h"

// One HTTP GET of url (in the ANSI code page, as WinINet's A calls take it),
// never from a cache or a proxy, within 30 seconds: what it came to, with
// the body of a reply, or "DELAYED" (the agent's port fetchUrl).
FetchOutcome FetchUrl(const char* url, WBuf& reply);
bool FetchPatiently(const char* url, DWORD patienceMs, void (*arrived)(FetchOutcome got, const WBuf& reply),
                    FetchOutcome& got, WBuf& reply);
