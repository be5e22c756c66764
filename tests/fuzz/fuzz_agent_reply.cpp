// The agent's reply handling and notice quoting over arbitrary bodies: the
// fields of a reply put back together with '*' give the body, and a notice's
// command line, read back by the C run-time's argument rules, gives the
// trimmed text as one argument.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>

#include "agent.h"
#include "reply.h"

namespace {

// The trimming of a notice: spaces, one line feed, one carriage return, spaces.
std::wstring trimmed(std::wstring t)
{
    auto spaces = [&] {
        size_t b = t.find_first_not_of(L' ');
        t = b == std::wstring::npos ? L"" : t.substr(b, t.find_last_not_of(L' ') - b + 1);
    };
    spaces();
    if (!t.empty() && t.back() == L'\n')
        t.pop_back();
    if (!t.empty() && t.back() == L'\r')
        t.pop_back();
    spaces();
    return t;
}

// One argument as the C run-time reads it, from p (which must start with a quote).
std::wstring readBack(const wchar_t* p, const wchar_t*& rest)
{
    std::wstring out;
    bool quoted = false;
    for (;;) {
        size_t backslashes = 0;
        while (*p == L'\\')
            ++backslashes, ++p;
        if (*p == L'"') {
            out.append(backslashes / 2, L'\\');
            if (backslashes % 2) {
                out += L'"';
            } else {
                quoted = !quoted;
            }
            ++p;
            continue;
        }
        out.append(backslashes, L'\\');
        if (!*p || (!quoted && (*p == L' ' || *p == L'\t')))
            break;
        out += *p++;
    }
    rest = p;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i < size; ++i)
        if (data[i])  // a reply's text reaches a command line only up to a NUL
            text += static_cast<wchar_t>(data[i]);

    WBuf body;
    body.assign(text.c_str(), text.size());
    Reply reply(body);
    std::wstring joined;
    for (int n = 1; n <= reply.count(); ++n) {
        const wchar_t* field;
        size_t length;
        if (!reply.field(n, field, length))
            abort();
        joined += (n > 1 ? L"*" : L"") + std::wstring(field, length);
    }
    if (joined != text || (text.empty() != (reply.count() == 0)))
        abort();

    WBuf info(L"C:\\Program Files\\Tessaron\\bin\\info.exe");
    WBuf commandLine;
    std::wstring expected = trimmed(text);
    bool made = NoticeCommandLine(info, text.c_str(), text.size(), commandLine);
    if (made != !expected.empty())
        abort();
    if (made) {
        const wchar_t* line = commandLine.c_str();
        if (wcsncmp(line, info.c_str(), info.size()) != 0 || line[info.size()] != L' ' ||
            line[info.size() + 1] != L'"')
            abort();
        const wchar_t* rest;
        if (readBack(line + info.size() + 1, rest) != expected || *rest)
            abort();
    }
    return 0;
}
