// The agent's text conversions between Unicode and the system's code pages.
// The core works in Unicode; Windows gets its A calls' texts in the ANSI code
// page, and WinINet's replies come as bytes.
#pragma once

#include <windows.h>

#include "buf.h"
#include "platform.h"

// The core's AppendAnsi, AppendFromAnsi and CommandLineText (platform.h) are
// defined here, and:

// A text in the system's ANSI code page (AppendAnsi), for one Windows call.
class Ansi {
public:
    explicit Ansi(const wchar_t* text);
    char* data() { return text_.data(); }
    const char* c_str() const { return text_.c_str(); }

private:
    Buf text_;
};

// Appends length bytes of text in the given code page to out as Unicode;
// false (out unchanged) when they are not valid text there.
bool AppendWide(UINT codePage, DWORD flags, const char* text, int length, WBuf& out);

