// The text conversions between Unicode and the system's code pages.
#include "textconv.h"

#include <stdlib.h>

// Every text of the agent reaches the ANSI code page here, and only with
// exact equivalents: a character that the code page lacks becomes '?'. Best
// fit would put a look-alike in its place, and a fullwidth quote or backslash
// would turn into a real one inside a command line that was already quoted.
void AppendAnsi(const wchar_t* text, size_t length, Buf& out)
{
    if (length == 0)
        return;
    // A UTF-8 code page has every character and takes neither the flag nor a default.
    bool utf8 = GetACP() == CP_UTF8;
    UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    int wide = static_cast<int>(length);
    int n = WideCharToMultiByte(codePage, flags, text, wide, nullptr, 0, fallback, nullptr);
    char* bytes = n > 0 ? static_cast<char*>(malloc(static_cast<size_t>(n))) : nullptr;
    if (bytes && WideCharToMultiByte(codePage, flags, text, wide, bytes, n, fallback, nullptr) == n)
        out.append(bytes, static_cast<size_t>(n));
    free(bytes);
}

Ansi::Ansi(const wchar_t* text)
{
    text_.append("", 0);  // an empty text is "" too
    AppendAnsi(text, wcslen(text), text_);
}

void CommandLineText(const wchar_t* text, size_t length, WBuf& carried)
{
    Buf ansi;
    AppendAnsi(text, length, ansi);
    carried.clear();
    AppendWide(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size()), carried);
}

void AppendFromAnsi(const char* text, size_t length, WBuf& out)
{
    AppendWide(CP_ACP, 0, text, static_cast<int>(length), out);
}

bool AppendWide(UINT codePage, DWORD flags, const char* text, int length, WBuf& out)
{
    if (length == 0)
        return true;
    int n = MultiByteToWideChar(codePage, flags, text, length, nullptr, 0);
    wchar_t* wide = n > 0 ? static_cast<wchar_t*>(malloc(static_cast<size_t>(n) * sizeof(wchar_t))) : nullptr;
    bool ok = wide && MultiByteToWideChar(codePage, flags, text, length, wide, n) == n;
    if (ok)
        out.append(wide, static_cast<size_t>(n));
    free(wide);
    return ok;
}
