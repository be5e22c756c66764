/*
 * Runs CloseInstalledAgents against a fake machine and checks which processes it ends, how long it
 * waits, and the order of its steps and log lines. Normally the close event is set, the agent file
 * is polled until nobody holds it, and the event is reset. If the file is still held at the
 * deadline, the processes whose image is the agent file are ended and the file is polled again.
 * Time is the fake's own counter, so these waits cost no real time. SamePath, which compares paths
 * without regard to letter case, has a table of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closeagents.h"

namespace {

const wchar_t kFolder[] = L"C:\\Program Files\\Tessaron\\";
const wchar_t kAgent[] = L"C:\\Program Files\\Tessaron\\bin\\TessaronAgent.exe";
// Marks a time that never comes. FakeMachine tests for it by equality before it compares any
// times.
const uint32_t kNever = UINT32_MAX;

struct Process {
    uint32_t pid;
    std::wstring image;
};

// A machine whose agent file is held until a given time, or until its
// processes have been ended and a given time has passed since. Its clock
// starts just before it wraps around.
class FakeMachine : public AgentCloser {
public:
    bool eventExists = true;
    bool fileExists = true;
    uint32_t heldForMs = 0;                    // from the start: kNever, held until ended
    uint32_t releasedAfterEndMs = kNever;      // from the end of its processes
    std::vector<Process> processes;
    std::vector<uint32_t> ended;
    std::vector<std::wstring> calls;  // the event's and the processes' steps, in order
    std::vector<std::wstring> lines;
    // After 1001 ms the counter passes its maximum and reads 0. Code that compared clock values
    // directly, and not the differences between them, would misjudge the deadline in these tests.
    uint32_t clock = UINT32_MAX - 1000;
    // Members are initialized in the order of their declaration, so start has to stay below clock
    // to copy its value.
    uint32_t start = clock;
    uint32_t endedAt = 0;
    bool endedAny = false;

    // Unsigned subtraction stays right across the wrap: 3000 ms after the start the clock reads
    // 1999, and 1999 minus the start value gives 3000 again.
    uint32_t elapsed() const { return clock - start; }

    bool setCloseEvent() override
    {
        calls.push_back(eventExists ? L"set" : L"no event");
        return eventExists;
    }
    void resetCloseEvent() override { calls.push_back(L"reset"); }
    AgentFile agentFile(const wchar_t* path) override
    {
        EXPECT_STREQ(path, kAgent);
        if (!fileExists)
            return AgentFile::Missing;
        // The file is free from the moment heldForMs is reached, so 0 means that it is free at the
        // first look.
        bool held = heldForMs == kNever || elapsed() < heldForMs;
        // The endedAny test is needed because endedAt is 0 until a process has been ended, and 0
        // is also a value the clock can show.
        if (held && endedAny && releasedAfterEndMs != kNever && clock - endedAt >= releasedAfterEndMs)
            held = false;
        return held ? AgentFile::Held : AgentFile::Free;
    }
    uint32_t now() override { return clock; }
    // Time moves nowhere else, so a wait that polled the file without pausing would loop for ever
    // here.
    void pause(uint32_t ms) override { clock += ms; }
    void endProcesses(ProcessChooser& chooser) override
    {
        calls.push_back(L"end processes");
        for (const Process& p : processes) {
            // The fake leaves the choice to the code under test: it offers every process, records
            // those chosen, and reports each one as successfully ended.
            if (chooser.chosen(p.pid, p.image.c_str())) {
                ended.push_back(p.pid);
                chooser.ended(p.pid, true);
            }
        }
        if (!ended.empty()) {
            endedAny = true;
            endedAt = clock;
        }
    }
    void log(const wchar_t* line) override { lines.push_back(line); }
};

TEST(CloseAgents, NoEventAndNoFileEndNothingAndWaitNot)
{
    FakeMachine machine;
    machine.eventExists = false;
    machine.fileExists = false;
    // A process with the agent's path is present, so the missing "end processes" step shows that a
    // missing file keeps processes from being looked at. There is no "reset" either, because no
    // event was set.
    machine.processes = {{7, kAgent}};
    CloseInstalledAgents(machine, kFolder);
    EXPECT_EQ(machine.calls, std::vector<std::wstring>{L"no event"});
    EXPECT_EQ(machine.elapsed(), 0u);
    EXPECT_EQ(machine.lines, (std::vector<std::wstring>{L"no close event: no agent waits on one",
                                                        L"no agent file: " + std::wstring(kAgent)}));
}

TEST(CloseAgents, AgentsThatCloseByTheEventAreLeftToEnd)
{
    struct Case {
        const char* name;
        const wchar_t* folder;
        uint32_t heldForMs;
    };
    // The third row frees the file one poll interval before the deadline, so the processes still
    // have to be spared. The last row has to lead to the same agent path as a folder with its
    // backslash, which agentFile checks.
    const Case cases[] = {
        {"FreeAtOnce", kFolder, 0},
        {"FreedAfterThreeSeconds", kFolder, 3000},
        {"FreedJustBeforeTheDeadline", kFolder, kAgentsEndMs - kAgentFilePollMs},
        {"FolderWithoutItsBackslash", L"C:\\Program Files\\Tessaron", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        machine.heldForMs = c.heldForMs;
        machine.processes = {{7, kAgent}};
        CloseInstalledAgents(machine, c.folder);
        EXPECT_EQ(machine.calls, (std::vector<std::wstring>{L"set", L"reset"}));
        EXPECT_TRUE(machine.ended.empty());
        EXPECT_GE(machine.elapsed(), c.heldForMs);
        // Together with the line above, this allows less than one poll interval between the file's
        // release and the end of the wait.
        EXPECT_LT(machine.elapsed(), c.heldForMs + kAgentFilePollMs);
        EXPECT_EQ(machine.lines, (std::vector<std::wstring>{L"close event set", L"agents closed: " + std::wstring(kAgent),
                                                            L"close event reset"}));
    }
}

TEST(CloseAgents, AgentsStillRunningAtTheDeadlineAreEndedByTheirFileAlone)
{
    FakeMachine machine;
    machine.heldForMs = kNever;
    // The file is released only by ending a process, and then a second later, so the code has to
    // go on polling after the end to be able to report "agents ended".
    machine.releasedAfterEndMs = 1000;
    machine.processes = {
        {7, kAgent},
        {8, L"C:\\Program Files\\Tessaron\\bin\\tessaron.exe"},
        // Another installation's agent, and a longer path that begins with the agent's.
        {9, L"D:\\Tessaron\\bin\\TessaronAgent.exe"},
        {10, std::wstring(kAgent) + L".old"},
        // The same file as Windows names it in another case.
        {11, L"c:\\PROGRAM FILES\\tessaron\\BIN\\tessaronagent.EXE"},
    };
    CloseInstalledAgents(machine, kFolder);
    // Pid 8 runs from the same folder but is another program, so sharing the installation folder
    // is not enough to be ended.
    EXPECT_EQ(machine.ended, (std::vector<uint32_t>{7, 11}));
    EXPECT_EQ(machine.calls, (std::vector<std::wstring>{L"set", L"end processes", L"reset"}));
    EXPECT_GE(machine.endedAt - machine.start, kAgentsEndMs);
    EXPECT_LT(machine.endedAt - machine.start, kAgentsEndMs + kAgentFilePollMs);
    EXPECT_EQ(machine.lines,
              (std::vector<std::wstring>{L"close event set",
                                         L"agents still running after 15 s, ending their processes: " +
                                             std::wstring(kAgent),
                                         L"agent ended: pid 7", L"agent ended: pid 11", L"agents ended",
                                         L"close event reset"}));
}

TEST(CloseAgents, AFileThatStaysHeldEndsTheWaitWithoutFailing)
{
    // In the first row nothing was ended, so the wait stops at the first deadline. In the second
    // an agent was ended, so a further kProcessesEndMs is spent before giving up.
    struct Case {
        const char* name;
        std::vector<Process> processes;
        uint32_t waitedMs;  // in all
        const wchar_t* last;
    };
    const Case cases[] = {
        // Another program holds the file: nothing to end, nothing more to wait for.
        {"NoAgentProcess", {{9, L"D:\\Tessaron\\bin\\TessaronAgent.exe"}}, kAgentsEndMs,
         L"no agent process found: another program holds the agent file"},
        {"EndedButStillHeld", {{7, kAgent}}, kAgentsEndMs + kProcessesEndMs,
         L"the agent file is still held after its agents were ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        machine.heldForMs = kNever;
        machine.processes = c.processes;
        CloseInstalledAgents(machine, kFolder);
        EXPECT_GE(machine.elapsed(), c.waitedMs);
        EXPECT_LT(machine.elapsed(), c.waitedMs + kAgentFilePollMs);
        // An assertion that stops the test is needed here, since the index below would wrap round
        // with fewer than two lines.
        ASSERT_GE(machine.lines.size(), 2u);
        // The outcome is the last line but one, because the line about resetting the event follows
        // it even when the file stays held.
        EXPECT_EQ(machine.lines[machine.lines.size() - 2], c.last);
        EXPECT_EQ(machine.calls.back(), L"reset");
    }
}

TEST(CloseAgents, NoFolderTouchesNothing)
{
    FakeMachine machine;
    // Without a folder even the close event is left alone, so the list of calls stays empty and
    // the log line is the one trace of the run.
    CloseInstalledAgents(machine, L"");
    EXPECT_TRUE(machine.calls.empty());
    EXPECT_EQ(machine.lines, std::vector<std::wstring>{L"no installation folder given: no agent closed"});
}

TEST(SamePath, ComparesLettersInEitherCaseAndNothingElse)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    // Upper and lower case differ by 0x20 in these letters, as in C9 and E9. So do D7 and F7, the
    // multiplication and division signs, and 5B and 7B, the brackets, so folding by that distance
    // alone would wrongly match them. The shortened path stands once on each side, to catch a
    // comparison that stops at the end of either string.
    const Case cases[] = {
        {kAgent, kAgent, true},
        {kAgent, L"C:\\program files\\TESSARON\\bin\\tessaronagent.exe", true},
        {L"D:\\Soci\u00e9t\u00e9\\A.exe", L"d:\\SOCI\u00c9T\u00c9\\a.EXE", true},
        {kAgent, L"C:\\Program Files\\Tessaron\\bin\\TessaronAgent.ex", false},
        {L"C:\\Program Files\\Tessaron\\bin\\TessaronAgent.ex", kAgent, false},
        {kAgent, L"C:/Program Files/Tessaron/bin/TessaronAgent.exe", false},
        // Not letters: the same code distance, never the same character.
        {L"a\u00f7", L"a\u00d7", false},
        {L"[", L"{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SamePath(c.a, c.b), c.same) << testing::PrintToString(std::wstring(c.a)) << " "
                                              << testing::PrintToString(std::wstring(c.b));
}

}  // namespace
