// Start-up of Form1 from the command line.
#include <wchar.h>

#include "form.h"
#include "settings.h"

namespace {

// The text before the next '*' (or the end) starting at p; moves p past it
// and its '*'. Returns false when there is no field left.
bool nextField(const wchar_t*& p, bool& more, WBuf& field)
{
    if (!more)
        return false;
    const wchar_t* star = wcschr(p, L'*');
    size_t n = star ? static_cast<size_t>(star - p) : wcslen(p);
    field.assign(p, n);
    more = star != nullptr;
    p = star ? star + 1 : p + n;
    return true;
}

void dropTrailingQuote(WBuf& text)
{
    if (text.last() == L'"')
        text.truncate(text.size() - 1);
}

void compose(WBuf& out, const WBuf& dir, const wchar_t* tail)
{
    out.assign(dir).append(tail);
    QuoteProgramPath(out);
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

void ReadCommandLine(Form1& f, const wchar_t* commandLine, const wchar_t* systemFolder)
{
    f.pollCount = 2;
    f.pollLimit = 2;

    const wchar_t* p = commandLine ? commandLine : L"";
    bool more = *p != L'\0';  // an empty command line gives no field
    f.mainProgram.clear();
    f.baseUrl.clear();
    f.installDir.clear();
    WBuf* fields[] = {&f.mainProgram, &f.baseUrl, &f.installDir};
    for (WBuf* field : fields)
        if (!nextField(p, more, *field))
            break;

    if (f.installDir.empty()) {
        const wchar_t* text = f.mainProgram.c_str();
        const wchar_t* last = wcsrchr(text, L'\\');
        const wchar_t* before = nullptr;
        for (const wchar_t* q = text; last && q < last; ++q)
            if (*q == L'\\')
                before = q;
        if (before)
            f.installDir.assign(text, static_cast<size_t>(before - text) + 1);
    }
    if (f.installDir.empty())
        f.installDir.assign(L"C:\\Program Files\\Tessaron\\");
    else
        dropTrailingQuote(f.installDir);

    if (f.baseUrl.empty())
        f.baseUrl.assign(AGENT_WIDE(AGENT_DEFAULT_BASE_URL));
    else
        dropTrailingQuote(f.baseUrl);
    if (f.baseUrl.last() != L'/')
        f.baseUrl.appendChar(L'/');
    if (f.installDir.last() != L'\\')
        f.installDir.appendChar(L'\\');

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

    f.pauseUrl.assign(f.baseUrl).append(L"tessaron/agent.jsp?cmd=PASSTHRU");
    f.activateUrl.assign(f.baseUrl).append(L"tessaron/agent.jsp?cmd=ACTIVE");
    f.adminUrl.assign(f.baseUrl).append(L"tessaron/status.jsp");
    f.agentUrl.assign(f.baseUrl).append(L"tessaron/agent.jsp");
    f.serviceCommand.clear();
    f.filterUrl.clear();
}
