// Fetch: the agent's HTTP requests on WinINet.
#pragma once

#include "buf.h"

// One HTTP GET of url (in the ANSI code page, as WinINet's A calls take it),
// never from a cache or a proxy: the body, or "DELAYED" (the agent's port
// fetchUrl).
void FetchUrl(const char* url, WBuf& reply);
