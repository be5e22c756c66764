/*
 * Gets the agent's file released in two stages. It sets the close event and polls the file, then,
 * if the file is still held when the wait runs out, ends the processes whose image path matches.
 * AgentCloser makes the system calls; its endProcesses calls back into AgentsOfFile to choose each
 * process and report the outcome. An event that was set stays set through both stages and is reset
 * last.
 */
#include "closeagents.h"

#include "buf.h"

namespace {

const wchar_t kAgentFile[] = L"bin\\TessaronAgent.exe";

wchar_t folded(wchar_t c)
{
    // Both cases lie 0x20 apart: é (0xE9) becomes É (0xC9).
    if (c >= L'a' && c <= L'z')
        return static_cast<wchar_t>(c - 0x20);
    // à to þ but ÷; ÿ's capital lies outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<wchar_t>(c - 0x20);
    return c;
}

// Waits up to ms until the file is free or missing; true then.
bool waitFile(AgentCloser& system, const wchar_t* path, uint32_t ms, AgentFile& last)
{
    uint32_t start = system.now();
    for (;;) {
        last = system.agentFile(path);
        if (last != AgentFile::Held)
            return true;
        // Unsigned subtraction survives the clock's wrap: start 0xFFFFFFF0 and now 0x10 give 32
        // ms. The file is tried before the clock is checked, so a wait of 0 still tries once.
        if (system.now() - start >= ms)
            return false;
        system.pause(kAgentFilePollMs);
    }
}

class AgentsOfFile : public ProcessChooser {
public:
    AgentsOfFile(AgentCloser& system, const wchar_t* path) : system_(system), path_(path) {}
    bool chosen(uint32_t, const wchar_t* image) override { return SamePath(image, path_); }
    void ended(uint32_t pid, bool done) override
    {
        WBuf line(done ? L"agent ended: pid " : L"agent could not be ended: pid ");
        line.appendInt(static_cast<long>(pid));
        system_.log(line.c_str());
        if (done)
            ++count;
    }
    int count = 0;

private:
    AgentCloser& system_;
    const wchar_t* path_;
};

}  // namespace

bool SamePath(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b) {
        if (folded(*a) != folded(*b))
            return false;
    }
    // True only when both paths end together; C:\App against C:\App2 stops at NUL against '2'.
    return *a == *b;
}

void CloseInstalledAgents(AgentCloser& system, const wchar_t* folder)
{
    // Without a folder, the path built below would be relative to the current drive or directory,
    // not to an installation.
    if (!folder || !*folder) {
        system.log(L"no installation folder given: no agent closed");
        return;
    }
    WBuf path(folder);
    if (path.last() != L'\\')
        path.appendChar(L'\\');
    path.append(kAgentFile);

    bool event = system.setCloseEvent();
    system.log(event ? L"close event set" : L"no close event: no agent waits on one");
    AgentFile last = AgentFile::Missing;
    if (waitFile(system, path.c_str(), kAgentsEndMs, last)) {
        WBuf line(last == AgentFile::Missing ? L"no agent file: " : L"agents closed: ");
        system.log(line.append(path).c_str());
    } else {
        WBuf line(L"agents still running after 15 s, ending their processes: ");
        system.log(line.append(path).c_str());
        AgentsOfFile agents(system, path.c_str());
        system.endProcesses(agents);
        if (agents.count == 0)
            system.log(L"no agent process found: another program holds the agent file");
        else if (waitFile(system, path.c_str(), kProcessesEndMs, last))
            system.log(L"agents ended");
        else
            system.log(L"the agent file is still held after its agents were ended");
    }
    if (event) {
        system.resetCloseEvent();
        system.log(L"close event reset");
    }
}
