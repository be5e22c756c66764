// Closing every running agent of an installation before Windows Installer
// changes its files, as the setup does (installer/agent.nsh): the close
// event first, which every agent that trusts it waits on in every session,
// then, for an agent still running once the wait is over, its process.
// The decisions live here, without Windows; customaction.cpp passes in the
// calls.
#pragma once

#include <stdint.h>

// The agent's file as an attempt to open it for writing finds it.
enum class AgentFile {
    Missing,  // no such file: nothing of this installation runs
    Free,     // opened: no process runs it any more
    Held,     // refused: a running agent (or another program) holds it
};

// One process that AgentCloser::endProcesses offers: ends it when chosen.
class ProcessChooser {
public:
    // Whether the process of that full image path is to be ended.
    virtual bool chosen(uint32_t pid, const wchar_t* image) = 0;
    // After the attempt to end a chosen one.
    virtual void ended(uint32_t pid, bool done) = 0;

protected:
    ~ProcessChooser() = default;
};

// What closing the agents asks of Windows.
class AgentCloser {
public:
    // Opens the close event and sets it; false when there is none, so that
    // no agent waits on one.
    virtual bool setCloseEvent() = 0;
    // Resets and closes the event that setCloseEvent opened, so that the
    // agent that the installation starts again does not end at once.
    virtual void resetCloseEvent() = 0;
    virtual AgentFile agentFile(const wchar_t* path) = 0;
    // Milliseconds from any fixed point; wraps around.
    virtual uint32_t now() = 0;
    virtual void pause(uint32_t ms) = 0;
    // Offers chooser every running process whose image it can read and ends
    // each one chosen.
    virtual void endProcesses(ProcessChooser& chooser) = 0;
    // One line of the installation's log.
    virtual void log(const wchar_t* line) = 0;

protected:
    ~AgentCloser() = default;
};

// How long the agents have to end by the event, and how long an ended
// process then has to let go of its file: the setup's times.
const uint32_t kAgentsEndMs = 15000;
const uint32_t kProcessesEndMs = 5000;
// How often the file is tried meanwhile.
const uint32_t kAgentFilePollMs = 100;

// Closes the agents of the installation folder (INSTALLDIR, with or
// without its closing backslash): its bin\TessaronAgent.exe. Writes what it
// did into the log; never fails, as an agent left running only delays the
// replacement of its file until the next restart.
void CloseInstalledAgents(AgentCloser& system, const wchar_t* folder);

// Whether two paths name the same file as Windows compares names: letters
// of ASCII and Latin-1 in either case.
bool SamePath(const wchar_t* a, const wchar_t* b);
