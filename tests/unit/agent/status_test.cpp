/*
 * Feeds one scripted server answer after another to RefreshStatus and compares what the form and
 * the menu then hold with a named expected state. The replies queued in fakes are used up in
 * order, one for each refresh, so a test starts the form, queues its answers and only then
 * refreshes. expectState reads both sides of the result: the command and request stored in the
 * form, and the texts and enabled flags that the fakes recorded for the menu.
 */
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

const char kAgent[] = "http://h/tessaron/agent.jsp";
const char kPause[] = "http://h/tessaron/agent.jsp?cmd=PASSTHRU";
const char kActivate[] = "http://h/tessaron/agent.jsp?cmd=ACTIVE";

struct MenuState {
    std::wstring serviceCommand;
    std::wstring stopStartText;
    bool statusEnabled;
    std::wstring statusText;
    std::string filterUrl;
    bool adminEnabled;
};

// Before the first usable answer the entries are enabled, although the form has neither a service
// command nor a filtering request yet.
const MenuState kUnknown{L"", L"s105", true, L"s106", "", true};
// Fits only a form that has not been running or paused: s106 and the empty request are left over
// from start-up, because stopping does not set them.
const MenuState kStopped{SYSTEM_NET L" start TESSARON", L"s105", false, L"s106", "", false};
// The stored request is the one that leads out of the present state: a running server gets kPause
// here, a paused one gets kActivate below.
const MenuState kActive{SYSTEM_NET L" stop TESSARON", L"s104", true, L"s106", kPause, true};
const MenuState kPaused{SYSTEM_NET L" stop TESSARON", L"s104", true, L"s107", kActivate, true};

void expectState(const Form1& f, const MenuState& s)
{
    EXPECT_EQ(str(f.serviceCommand), s.serviceCommand);
    EXPECT_EQ(fakes::menuText[mnuTrayStopStart], s.stopStartText);
    EXPECT_EQ(fakes::menuEnabled[mnuTrayStatus], s.statusEnabled);
    EXPECT_EQ(fakes::menuText[mnuTrayStatus], s.statusText);
    EXPECT_EQ(str(f.filterUrl), s.filterUrl);
    EXPECT_EQ(fakes::menuEnabled[mnuTrayAdmin], s.adminEnabled);
}

struct Case {
    const char* name;
    // Built from a body text or from a bare FetchOutcome, so one table covers both replies and
    // failed requests.
    fakes::Answer answer;
    const MenuState* state;
};

class Status : public ::testing::TestWithParam<Case> {};

TEST_P(Status, ReplySetsMenuState)
{
    Form1 f;
    startForm(f, "m.exe*http://h/");
    fakes::replies.push_back(GetParam().answer);
    RefreshStatus(f);
    // Comparing the whole list also shows that a refresh makes exactly one request, without a cmd
    // parameter.
    EXPECT_EQ(fakes::fetched, std::vector<std::string>{kAgent});
    expectState(f, *GetParam().state);
}

// Four fields make a running server, even when all are empty as in "***"; with three it is
// stopped, whatever the second says. The second field pauses only if it is PASSTHRU as a whole, in
// either case, so one added space or line end means active. The NUL case passes the length 15
// because the literal would otherwise end at the NUL, leaving two fields and a stopped server.
INSTANTIATE_TEST_SUITE_P(
    Cases, Status,
    ::testing::Values(Case{"EmptyBody", L"", &kStopped}, Case{"ThreeFields", L"a*PASSTHRU*c", &kStopped},
                      Case{"WebPage", L"<html><body>Not found</body></html>", &kStopped},
                      Case{"FourFields", L"a*b*c*d", &kActive},
                      Case{"FourEmptyFields", L"***", &kActive},
                      Case{"PassthruPaused", L"1*PASSTHRU*3*4", &kPaused},
                      Case{"LowerCasePaused", L"1*passthru*3*4*5*6*7*8*9", &kPaused},
                      Case{"TrailingSpaceIsActive", L"1*PASSTHRU *3*4", &kActive},
                      Case{"LineEndIsActive", L"1*PASSTHRU\r\n*3*4", &kActive},
                      Case{"LeadingSpaceIsActive", L"1* PASSTHRU*3*4", &kActive},
                      Case{"WithNulIsActive", std::wstring(L"1*PASSTHRU\0*3*4", 15), &kActive},
                      Case{"DelayedBodyChangesNothing", L"DELAYED", &kUnknown},
                      Case{"DelayedWithLineEndIsStopped", L"DELAYED\n", &kStopped},
                      // Nothing listens: the server is stopped, and can be started.
                      Case{"RefusedIsStopped", FETCH_REFUSED, &kStopped},
                      Case{"OtherStatusIsStopped", FETCH_NO_REPLY, &kStopped},
                      Case{"NoAnswerChangesNothing", FETCH_DELAYED, &kUnknown}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Status, TextsAtStartUpAreTheUnknownState)
{
    Form1 f;
    startForm(f);
    expectState(f, kUnknown);
    // Indexed by the value of MenuEntry, so a new entry needs its text at the same position. An
    // entry missing at the end would leave a null pointer here, which the comparison below cannot
    // take.
    const wchar_t* texts[menuEntryCount] = {L"s100", L"s101", L"", L"s102", L"", L"s105", L"s106", L"", L"s108",
                                            L"s109"};
    for (int e = 0; e < menuEntryCount; ++e)
        EXPECT_EQ(fakes::menuText[e], texts[e]) << e;
}

TEST(Status, RefusedOrNoReplyStopsARunningServerAndNoAnswerKeepsTheState)
{
    const struct {
        FetchOutcome outcome;
        const MenuState* state;
    } cases[] = {{FETCH_REFUSED, &kStopped}, {FETCH_NO_REPLY, &kStopped}, {FETCH_DELAYED, &kActive}};
    for (const auto& c : cases) {
        Form1 f;
        startForm(f, "m.exe*http://h/");
        // The first refresh takes the running reply and the second the outcome under test, so each
        // case starts from kActive.
        fakes::replies = {L"1*2*3*4", c.outcome};
        RefreshStatus(f);
        RefreshStatus(f);
        SCOPED_TRACE(c.outcome);
        // The stopped state keeps the filtering entry's text and request.
        MenuState expected = *c.state;
        // These two values matter for kStopped only; kActive holds them already.
        expected.statusText = L"s106";
        expected.filterUrl = kPause;
        expectState(f, expected);
    }
}

TEST(Status, NoAnswerKeepsThePreviousState)
{
    Form1 f;
    startForm(f, "m.exe*http://h/");
    fakes::replies = {L"1*passthru*3*4", L"DELAYED"};
    RefreshStatus(f);
    RefreshStatus(f);  // and the fake's default is "DELAYED" too
    RefreshStatus(f);
    expectState(f, kPaused);

    // The stopped state leaves the filtering entry's text and request as they were.
    fakes::replies = {L"down"};
    // "down" is a single field, so it counts as stopped, unlike the DELAYED before it.
    RefreshStatus(f);
    EXPECT_EQ(str(f.serviceCommand), SYSTEM_NET L" start TESSARON");
    EXPECT_FALSE(fakes::menuEnabled[mnuTrayStatus]);
    EXPECT_EQ(fakes::menuText[mnuTrayStatus], L"s107");
    EXPECT_EQ(str(f.filterUrl), kActivate);

    // A running reply sets everything again, including the text and the request that were left
    // from the paused state.
    fakes::replies = {L"1*2*3*4"};
    RefreshStatus(f);
    expectState(f, kActive);
}

}  // namespace
