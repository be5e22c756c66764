// Fetch: the agent's HTTP requests on WinINet.
#pragma once

#include "buf.h"

// One HTTP GET, never from a cache or a proxy: the body, or "DELAYED" (the
// agent's port fetchUrl).
void FetchUrl(const wchar_t* url, WBuf& reply);
