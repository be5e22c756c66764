/*
 * Checks what each entry of the tray menu does, given the last status reply. The helper choose
 * starts a form, lets MenuOpening apply a canned reply, runs MenuCommand and returns what the
 * fakes recorded: addresses fetched, commands started, pages opened and closes. The fakes are
 * shared globals, so their order of use matters: the reply must be queued before the menu opens,
 * and the fetch list emptied before the command runs.
 */
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

struct Effects {
    std::vector<std::string> fetched;
    std::vector<std::wstring> started;
    std::vector<std::string> opened;
    int closed;
};

// Runs one entry after the given status reply (nullptr: no reply applied yet).
Effects choose(MenuEntry entry, const wchar_t* status)
{
    Form1 f;
    startForm(f, "D:\\T\\bin\\tessaron.exe -x*http://h/");
    if (status) {
        fakes::replies = {status};
        MenuOpening(f);
    }
    // Opening the menu has itself fetched the status page; without this, cases with a reply would
    // list that address ahead of the command's own.
    fakes::fetched.clear();
    MenuCommand(f, entry);
    return Effects{fakes::fetched, fakes::started, fakes::opened, fakes::closed};
}

using Words = std::vector<std::wstring>;
using Addresses = std::vector<std::string>;

struct Case {
    const char* name;
    MenuEntry entry;
    // nullptr means that no reply was applied, which disables both stop/start and pause; an empty
    // string is a reply, and it means that the service is stopped.
    const wchar_t* status;
    Addresses fetched;
    Words started;
    Addresses opened;
    int closed;
};

class Command : public ::testing::TestWithParam<Case> {};

TEST_P(Command, DoesWhatTheEntrySays)
{
    const Case& c = GetParam();
    Effects e = choose(c.entry, c.status);
    EXPECT_EQ(e.fetched, c.fetched);
    EXPECT_EQ(e.started, c.started);
    EXPECT_EQ(e.opened, c.opened);
    EXPECT_EQ(e.closed, c.closed);
}

const wchar_t kRunning[] = L"1*2*3*4";
// The second field decides: with PASSTHRU there the status entry sends cmd=ACTIVE, with another
// value cmd=PASSTHRU.
const wchar_t kPaused[] = L"1*PASSTHRU*3*4";
const wchar_t kStopped[] = L"";

// Each row fixes all four effects, so an entry that did something extra would fail too. DELAYED
// acts like no reply at all: stop/start must not guess a direction from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command,
    ::testing::Values(
        Case{"StopStartBeforeAnyReply", mnuTrayStopStart, nullptr, {}, {}, {}, 0},
        Case{"StatusBeforeAnyReply", mnuTrayStatus, nullptr, {}, {}, {}, 0},
        Case{"StopStartNoAnswerYet", mnuTrayStopStart, L"DELAYED", {}, {}, {}, 0},
        Case{"StartWhenStopped", mnuTrayStopStart, kStopped, {}, {SYSTEM_NET L" start TESSARON"}, {}, 0},
        Case{"StopWhenRunning", mnuTrayStopStart, kRunning, {}, {SYSTEM_NET L" stop TESSARON"}, {}, 0},
        Case{"PauseWhenActive", mnuTrayStatus, kRunning, {"http://h/tessaron/agent.jsp?cmd=PASSTHRU"}, {}, {}, 0},
        Case{"ActivateWhenPaused", mnuTrayStatus, kPaused, {"http://h/tessaron/agent.jsp?cmd=ACTIVE"}, {}, {}, 0},
        Case{"Admin", mnuTrayAdmin, kRunning, {}, {}, {"http://h/tessaron/status.jsp"}, 0},
        Case{"UserGuide", mnuTrayDoc, nullptr, {}, {}, {"s111"}, 0},
        Case{"WebSite", mnuTrayWebsite, nullptr, {}, {}, {"http://www.tessaron.com/"}, 0},
        Case{"AboutStartsMainProgramAsGiven", mnuTrayAbout, nullptr, {}, {L"D:\\T\\bin\\tessaron.exe -x"}, {}, 0},
        Case{"Close", mnuTrayClose, kRunning, {}, {}, {}, 1},
        Case{"Separator", mnuTraySep0, kRunning, {}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Command, MenuOpeningAsksForTheStatus)
{
    Form1 f;
    startForm(f, "m.exe*http://h/");
    MenuOpening(f);
    // The plain address without a cmd parameter, so that opening the menu asks for the status and
    // changes nothing.
    EXPECT_EQ(fakes::fetched, Addresses{"http://h/tessaron/agent.jsp"});
}

}  // namespace
