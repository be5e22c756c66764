// Start-up of Form1 from the command line.
#include <wchar.h>

#include "agent.h"
#include "reply.h"
#include "separators.h"
#include "settings.h"

namespace {

// The text before the next '*' (or the end) starting at p; moves p past it
// and its '*'. Returns false when there is no field left. The command line
// is split as bytes: no code page has '*' as the second byte of a character.
bool nextField(const char*& p, bool& more, const char*& field, size_t& n)
{
    if (!more)
        return false;
    field = p;
    while (*p && *p != '*')
        ++p;
    n = static_cast<size_t>(p - field);
    more = *p == '*';
    if (more)
        ++p;
    return true;
}

// A quote is no second byte of a character either: the base URL loses its
// closing quote as bytes.
template <class C>
void dropTrailingQuote(BasicBuf<C>& text)
{
    if (text.last() == C('"'))
        text.truncate(text.size() - 1);
}

// The folder above the one that holds a program: path up to and with its
// second-last backslash. Nothing when path has fewer than two, or when
// folder (upper case) is given and the program's folder has another name.
void folderAbove(const wchar_t* path, const wchar_t* folder, WBuf& above)
{
    const wchar_t* last = path ? wcsrchr(path, L'\\') : nullptr;
    const wchar_t* before = nullptr;
    for (const wchar_t* q = path; last && q < last; ++q)
        if (*q == L'\\')
            before = q;
    if (before && (!folder || SameUpperCased(before + 1, static_cast<size_t>(last - before - 1), folder)))
        above.assign(path, static_cast<size_t>(before - path) + 1);
}

void compose(WBuf& out, const WBuf& dir, const wchar_t* tail)
{
    out.assign(dir).append(tail);
    QuoteProgramPath(out);
}

void address(Buf& out, const Buf& base, const char* tail)
{
    out.clear();
    out.append(base).append(tail);
}

}  // namespace

void QuoteProgramPath(WBuf& path)
{
    if (path.empty())
        return;
    if (path[0] == L'"') {
        if (path.size() == 1 || path.last() != L'"')
            path.appendChar(L'"');
        return;
    }
    if (!wcschr(path.c_str(), L' ') && !wcschr(path.c_str(), L'\t'))
        return;
    WBuf quoted(L"\"");
    quoted.append(path).appendChar(L'"');
    path.assign(quoted);
}

void ReadCommandLine(Form1& f, const char* commandLine, const wchar_t* systemFolder, const wchar_t* ownProgram,
                     const char* machineUrl)
{
    // Every third tick polls, the first one already.
    f.pollLimit = 2;
    f.pollCount = f.pollLimit;

    const char* p = commandLine ? commandLine : "";
    bool more = *p != '\0';  // an empty command line gives no field
    f.mainProgram.clear();
    f.baseUrl.clear();
    f.installDir.clear();
    const char* field;
    size_t n;
    for (int i = 0; i < 3 && nextField(p, more, field, n); ++i) {
        if (i == 1)
            f.baseUrl.append(field, n);
        else
            AppendFromAnsi(field, n, i ? f.installDir : f.mainProgram);
    }

    if (f.installDir.empty()) {
        folderAbove(f.mainProgram.c_str(), nullptr, f.installDir);
        // Nothing named, as a shortcut to the agent starts it: the
        // installation whose bin folder holds the agent, if it lies in one.
        if (f.mainProgram.empty())
            folderAbove(ownProgram, L"BIN", f.installDir);
    }
    if (f.installDir.empty())
        f.installDir.assign(L"C:\\Program Files\\Tessaron\\");
    else
        dropTrailingQuote(f.installDir);

    if (!f.baseUrl.empty())
        dropTrailingQuote(f.baseUrl);
    else if (machineUrl && *machineUrl)
        f.baseUrl.append(machineUrl);
    else
        f.baseUrl.append(AGENT_DEFAULT_BASE_URL);
    if (f.baseUrl.last() != '/')
        f.baseUrl.appendChar('/');
    addBackslash(f.installDir);

    if (f.mainProgram.empty())
        compose(f.mainProgram, f.installDir, L"bin\\tessaron.exe");
    compose(f.updateProgram, f.installDir, L"bin\\vellup.exe");
    compose(f.infoProgram, f.installDir, L"bin\\info.exe");
    // A folder, not a command line: a quote that opens the whole argument string
    // is no part of it.
    f.binFolder.assign(f.installDir.c_str() + (f.installDir[0] == L'"' ? 1 : 0)).append(L"bin");

    f.serviceName.assign(AGENT_WIDE(AGENT_SERVICE_NAME));
    f.netProgram.assign(systemFolder ? systemFolder : L"");
    if (!f.netProgram.empty() && f.netProgram.last() != L'\\')
        f.netProgram.appendChar(L'\\');
    f.netProgram.append(L"net.exe");
    f.netCommand.assign(f.netProgram.c_str());
    QuoteProgramPath(f.netCommand);
    f.startCommand.assign(f.netCommand).append(L" start ").append(f.serviceName);
    f.stopCommand.assign(f.netCommand).append(L" stop ").append(f.serviceName);

    address(f.pauseUrl, f.baseUrl, "tessaron/agent.jsp?cmd=PASSTHRU");
    address(f.activateUrl, f.baseUrl, "tessaron/agent.jsp?cmd=ACTIVE");
    address(f.adminUrl, f.baseUrl, "tessaron/status.jsp");
    address(f.agentUrl, f.baseUrl, "tessaron/agent.jsp");
    f.serviceCommand.clear();
    f.filterUrl.clear();
}
