/*
 * Checks when the agent polls the server and what it does with the answer. PollServer sends
 * cmd=startup when told to, and otherwise cmd=info on each third tick, keeping its place in
 * pollCount. A reply is split at '*': the fourth field can start the updater and the seventh
 * carries a notice for the info program. The fakes supply the answers in order and record what was
 * fetched and started.
 */
#include <gtest/gtest.h>

#include "agent_fakes.h"

namespace {

const std::string kPoll = "http://h/tessaron/agent.jsp?cmd=";

TEST(PollSchedule, StartupThenEveryThirdTickFromTheFirst)
{
    Form1 f;
    startForm(f, "C:\\K\\bin\\t.exe*http://h/");
    PollServer(f, true);
    // Still at the limit, so the startup poll does not delay the first regular one.
    EXPECT_EQ(f.pollCount, 2);
    std::vector<std::string> expected{kPoll + "startup"};
    EXPECT_EQ(fakes::fetched, expected);

    // A poll sets the count to 0, two silent ticks bring it back to 2, and the tick after those
    // polls again.
    const char* ticks = "x..x..x..x";  // x: the tick sends "info"
    for (const char* t = ticks; *t; ++t) {
        PollServer(f, false);
        if (*t == 'x')
            expected.push_back(kPoll + "info");
        EXPECT_EQ(fakes::fetched, expected) << "tick " << (t - ticks + 1);
    }
}

TEST(PollSchedule, StartupPollOutOfTurnLeavesTheCount)
{
    Form1 f;
    startForm(f, "C:\\K\\bin\\t.exe*http://h/");
    // Neither the limit nor 0, so that a startup poll which reset the count in either direction
    // would show.
    f.pollCount = 1;
    PollServer(f, true);
    EXPECT_EQ(fakes::fetched, std::vector<std::string>{kPoll + "startup"});
    EXPECT_EQ(f.pollCount, 1);
}

TEST(PollSchedule, UnansweredPollStillRestartsTheCount)
{
    Form1 f;
    startForm(f, "C:\\K\\bin\\t.exe*http://h/");
    fakes::replies = {L"DELAYED"};
    PollServer(f, false);
    // The count restarts even though no answer came, so a silent server is asked again at the
    // usual pace and not on each tick.
    EXPECT_EQ(f.pollCount, 0);
}

struct Case {
    const char* name;
    // Either the text of a reply or one of the FETCH_ outcomes that bring none.
    fakes::Answer answer;
    bool update;
    const wchar_t* notice;  // the info program's argument text, or nullptr
};

class PollReply : public ::testing::TestWithParam<Case> {};

TEST_P(PollReply, StartsUpdaterAndNotice)
{
    const Case& c = GetParam();
    Form1 f;
    startForm(f, "C:\\K\\bin\\t.exe*http://h/");
    // Both kinds of poll must treat a reply alike. The second one is due at once, because the
    // startup poll leaves the count at its limit.
    for (bool atStartup : {true, false}) {
        fakes::started.clear();
        fakes::replies = {c.answer};
        PollServer(f, atStartup);
        std::vector<std::wstring> expected;
        // The updater comes before the notice when one reply asks for both; the lists are compared
        // in order.
        if (c.update)
            expected.push_back(L"C:\\K\\bin\\vellup.exe");
        if (c.notice)
            expected.push_back(std::wstring(L"C:\\K\\bin\\info.exe \"") + c.notice + L"\"");
        EXPECT_EQ(fakes::started, expected) << (atStartup ? "startup" : "info");
    }
}

// The fourth field must be UPDATE as a whole, in any case: a space before it or a line end after
// it prevents the match. The notice is the seventh field whatever follows, and the text DELAYED
// has too few fields to start anything.
INSTANTIATE_TEST_SUITE_P(
    Cases, PollReply,
    ::testing::Values(Case{"Empty", L"", false, nullptr}, Case{"ThreeFields", L"1*2*UPDATE", false, nullptr},
                      Case{"Update", L"1*2*3*UPDATE", true, nullptr},
                      Case{"LowerCaseUpdate", L"1*2*3*update*5", true, nullptr},
                      Case{"SpaceBeforeUpdate", L"1*2*3* UPDATE", false, nullptr},
                      Case{"UpdateWithLineEnd", L"1*2*3*UPDATE\r\n", false, nullptr},
                      Case{"SixFields", L"1*2*3*4*5*6", false, nullptr},
                      Case{"Notice", L"1*2*3*4*5*6*Hello", false, L"Hello"},
                      Case{"UpdateAndNotice", L"1*2*3*UPDATE*5*6*Hello\r\n", true, L"Hello"},
                      Case{"NineFieldsUseTheSeventh", L"1*2*3*4*5*6*seven*eight*nine", false, L"seven"},
                      Case{"BlankNotice", L"1*2*3*4*5*6*   ", false, nullptr},
                      Case{"LineEndNotice", L"1*2*3*4*5*6*\r\n", false, nullptr},
                      Case{"DelayedBody", L"DELAYED", false, nullptr},
                      // Only a 2xx answer is a reply, whatever the page says.
                      Case{"OtherStatus", FETCH_NO_REPLY, false, nullptr},
                      Case{"Refused", FETCH_REFUSED, false, nullptr},
                      Case{"NoAnswer", FETCH_DELAYED, false, nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PollReply, UpdaterStartsOnEveryPoll)
{
    Form1 f;
    startForm(f);
    for (int i = 0; i < 9; ++i) {
        fakes::replies.push_back(L"1*2*3*UPDATE");
        PollServer(f, false);
    }
    // Nine ticks hold three polls, the first, fourth and seventh, and each starts the updater anew
    // as none is running.
    std::vector<std::wstring> expected(3, L"\"C:\\Program Files\\Tessaron\\bin\\vellup.exe\"");
    EXPECT_EQ(fakes::started, expected);
}

// Uses startup polls because they are sent regardless of the count, so each round gets its reply.
TEST(PollReply, NoSecondUpdaterWhileTheFirstRuns)
{
    Form1 f;
    startForm(f, "C:\\K\\bin\\t.exe*http://h/");
    const struct {
        bool running;  // whether the updater started before still runs
        bool starts;
    } polls[] = {{false, true}, {true, false}, {true, false}, {false, true}};
    std::vector<std::wstring> expected;
    for (const auto& poll : polls) {
        fakes::updaterRuns = poll.running;
        fakes::replies = {L"1*2*3*UPDATE*5*6*notice"};
        PollServer(f, true);
        if (poll.starts)
            expected.push_back(L"C:\\K\\bin\\vellup.exe");
        // This list holds the updaters alone, over all rounds so far, so a round that must not
        // start one leaves it unchanged.
        EXPECT_EQ(fakes::updaters, expected);
    }
    // The notices do not wait for the updater.
    EXPECT_EQ(fakes::started.size(), expected.size() + 4);
}

}  // namespace
