// A notice of the server goes to infoProgram as its one argument, quoted so
// that the C run-time's argument rules give the program the text unchanged.
#include "agent.h"

namespace {

void trimSpaces(const wchar_t*& begin, const wchar_t*& end)
{
    while (begin < end && *begin == L' ')
        ++begin;
    while (end > begin && end[-1] == L' ')
        --end;
}

}  // namespace

bool NoticeCommandLine(const WBuf& infoProgram, const wchar_t* text, size_t length, WBuf& out)
{
    const wchar_t* begin = text;
    const wchar_t* end = text + length;
    trimSpaces(begin, end);
    if (end > begin && end[-1] == L'\n')
        --end;
    if (end > begin && end[-1] == L'\r')
        --end;
    trimSpaces(begin, end);
    if (begin == end)
        return false;

    out.assign(infoProgram).append(L" \"");
    size_t backslashes = 0;
    for (const wchar_t* p = begin; p < end; ++p) {
        if (*p == L'\\') {
            ++backslashes;
        } else {
            // Backslashes before a quote stand for themselves only when doubled.
            if (*p == L'"') {
                for (size_t i = 0; i < backslashes + 1; ++i)
                    out.appendChar(L'\\');
            }
            backslashes = 0;
        }
        out.appendChar(*p);
    }
    for (size_t i = 0; i < backslashes; ++i)  // before the closing quote
        out.appendChar(L'\\');
    out.appendChar(L'"');
    return true;
}

void ShowNotice(const Form1& f, const AgentPorts& ports, const wchar_t* text, size_t length)
{
    WBuf commandLine;
    if (NoticeCommandLine(f.infoProgram, text, length, commandLine))
        ports.startProgram(commandLine.c_str());
}
