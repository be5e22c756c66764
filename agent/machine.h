// The machine's setting of the server's address: the string ServerUrl under
// HKLM\Software\Tessaron (the 32-bit programs' view), which the setup, an
// administrator or a Group Policy preference writes.
#pragma once

#include <stddef.h>

// The setting in the ANSI code page, in the size bytes at buffer; nullptr
// when there is none (no key or value, no string, or longer than buffer).
const char* ReadServerUrl(char* buffer, size_t size);
