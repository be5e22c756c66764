// The agent's text conversions between Unicode and the system's code pages.
// The core works in Unicode; Windows gets its A calls' texts in the ANSI code
// page, and WinINet's replies come as bytes.
#pragma once

#include <windows.h>

#include "buf.h"

// Appends length characters of text to out in the system's ANSI code page,
// with '?' for each character that has no exact equivalent there.
void AppendAnsi(const wchar_t* text, size_t length, Buf& out);

// A text in the system's ANSI code page (AppendAnsi), for one Windows call.
class Ansi {
public:
    explicit Ansi(const wchar_t* text);
    char* data() { return text_.data(); }
    const char* c_str() const { return text_.c_str(); }

private:
    Buf text_;
};

// The text as a command line in the ANSI code page carries it: AppendAnsi
// and back to Unicode (the agent's port commandLineText).
void CommandLineText(const wchar_t* text, size_t length, WBuf& carried);

// Appends length bytes of text in the given code page to out as Unicode;
// false (out unchanged) when they are not valid text there.
bool AppendWide(UINT codePage, DWORD flags, const char* text, int length, WBuf& out);

// Appends length bytes of text in the ANSI code page to out as Unicode (the
// agent's port fromAnsi; its port toAnsi is AppendAnsi).
void AppendFromAnsi(const char* text, size_t length, WBuf& out);
