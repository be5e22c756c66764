// The agent's reply handling and notice hand-over over arbitrary bodies: the
// fields of a reply put back together with '*' give the body, and a notice's
// command line, in the ANSI code page (1252 here) and split into words by the
// C run-time's argument rules, gives the launcher copy exactly one word, which
// its option scanner takes for no option and which is the trimmed text: '?'
// for each character the code page lacks, and one space in front when it
// would begin with '-' or '/'.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "agent.h"
#include "codepage1252.h"
#include "options.h"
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

// The words of a command-line tail as the C run-time splits it.
std::vector<std::string> splitWords(const char* p)
{
    std::vector<std::string> words;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return words;
        std::string word;
        bool quoted = false;
        for (;;) {
            size_t backslashes = 0;
            while (*p == '\\')
                ++backslashes, ++p;
            if (*p == '"') {
                word.append(backslashes / 2, '\\');
                if (backslashes % 2)
                    word += '"';
                else
                    quoted = !quoted;
                ++p;
                continue;
            }
            word.append(backslashes, '\\');
            if (!*p || (!quoted && (*p == ' ' || *p == '\t')))
                break;
            word += *p++;
        }
        words.push_back(word);
    }
}

// The input as text: UTF-8 sequences of up to three bytes give their
// character (fullwidth quotes and backslashes among them), any other byte
// the character of its value; NULs are left out, as a command line ends there.
std::wstring decode(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i < size; ++i) {
        unsigned c = data[i];
        if (c >= 0xE0 && c < 0xF0 && i + 2 < size && (data[i + 1] & 0xC0) == 0x80 && (data[i + 2] & 0xC0) == 0x80) {
            unsigned u = (c & 0x0F) << 12 | (data[i + 1] & 0x3F) << 6 | (data[i + 2] & 0x3F);
            if (u >= 0x800 && (u < 0xD800 || u > 0xDFFF)) {
                c = u;
                i += 2;
            }
        } else if (c >= 0xC2 && c < 0xE0 && i + 1 < size && (data[i + 1] & 0xC0) == 0x80) {
            c = (c & 0x1F) << 6 | (data[i + 1] & 0x3F);
            i += 1;
        }
        if (c)
            text += static_cast<wchar_t>(c);
    }
    return text;
}

}  // namespace

// The two calls of platform.h that the notice's code reaches: the code page's
// carrying, and the notice program's start, which nothing here asks for.
void CommandLineText(const wchar_t* text, size_t length, WBuf& carried)
{
    carried.clear();
    for (size_t i = 0; i < length; ++i)
        carried.appendChar(Cp1252Carried(text[i]));
}
void StartNotice(const wchar_t*, const wchar_t*) { abort(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text = decode(data, size);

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
    if (!made)
        return 0;
    for (wchar_t& c : expected)
        c = Cp1252Carried(c);
    if (expected[0] == L'-' || expected[0] == L'/')
        expected.insert(0, 1, L' ');

    // The command line as the launcher copy receives it: every character has
    // its byte in the code page.
    const wchar_t* line = commandLine.c_str();
    if (wcsncmp(line, info.c_str(), info.size()) != 0 || line[info.size()] != L' ')
        abort();
    std::string tail;
    for (const wchar_t* p = line + info.size() + 1; *p; ++p) {
        unsigned char b = Cp1252Byte(*p);
        if (!b)
            abort();
        tail += static_cast<char>(b);
    }
    std::vector<std::string> words = splitWords(tail.c_str());
    if (words.size() != 1)
        abort();
    // The launcher's option loop stops at its first plain word.
    char program[] = "info.exe";
    char* argv[] = {program, &words[0][0], nullptr};
    int index = 1;
    const char* argument;
    if (nextOption(2, argv, "h:n:Ld", &index, &argument) != OPTIONS_PLAIN)
        abort();
    std::string expectedBytes;
    for (wchar_t c : expected)
        expectedBytes += static_cast<char>(Cp1252Byte(c));
    if (words[0] != expectedBytes)
        abort();
    return 0;
}
