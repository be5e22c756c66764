// A notice of the server goes to infoProgram as its one argument, quoted so
// that the C run-time's argument rules give the program the text unchanged.
//
// infoProgram is a launcher copy: it scans its words for its own options
// (-h home, -n program, -L, -d, also written with '/') and then hands its whole
// command-line tail to the Java program. Whatever the server writes, the
// launcher must see one word that is no option:
// - the quoting is done on the text as the ANSI command line carries it, so
//   no character turns into a quote or a backslash after it was quoted;
// - a text that begins with '-' or '/' gets one space in front, inside the
//   quotes: the launcher's scanner only takes a word that begins with either
//   as an option, and the Java program still gets the text as one argument.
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

    WBuf notice;
    CommandLineText(begin, static_cast<size_t>(end - begin), notice);
    if (notice.empty())
        return false;

    out.assign(infoProgram).append(L" \"");
    if (notice[0] == L'-' || notice[0] == L'/')
        out.appendChar(L' ');
    size_t backslashes = 0;
    for (const wchar_t* p = notice.c_str(); p < notice.c_str() + notice.size(); ++p) {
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

void ShowNotice(const Form1& f, const wchar_t* text, size_t length)
{
    WBuf commandLine;
    if (NoticeCommandLine(f.infoProgram, text, length, commandLine))
        StartNotice(commandLine.c_str(), f.binFolder.c_str());
}
