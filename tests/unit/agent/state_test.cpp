#include <gtest/gtest.h>

#include "agent_fakes.h"
#include "resource.h"

namespace {

const char kStatus[] = "http://h/tessaron/agent.jsp";
const char kPause[] = "http://h/tessaron/agent.jsp?cmd=PASSTHRU";
#define NET SYSTEM_NET

// Every service state with every kind of answer: the service decides
// whether the server runs, the answer only how.
TEST(ServerState, CombinesTheServiceWithTheStatusRequest)
{
    const ServerState K = STATE_NOT_KNOWN, R = STATE_RUNNING, P = STATE_PAUSED, S = STATE_STOPPED,
                      B = STATE_STARTING, E = STATE_STOPPING, N = STATE_NOT_ANSWERING;
    const StatusHeard heard[] = {HEARD_NOTHING, HEARD_RUNNING, HEARD_PAUSED, HEARD_STOPPED, HEARD_NO_ANSWER};
    const struct {
        ServiceState service;
        ServerState states[5];  // for each heard, from the state paused
    } cases[] = {
        {SERVICE_NOT_KNOWN, {P, R, P, S, P}},   // no service: the answer alone, as without a service manager
        {SERVICE_IS_STOPPED, {S, S, S, S, S}},  // a console's server may answer: the service is what can be started
        {SERVICE_IS_STARTING, {B, B, B, B, B}},
        {SERVICE_IS_STOPPING, {E, E, E, E, E}},
        {SERVICE_IS_RUNNING, {P, R, P, N, N}},  // an error page or no answer: still a service to stop
    };
    for (const auto& c : cases)
        for (int h = 0; h < 5; ++h)
            EXPECT_EQ(CombinedState(c.service, heard[h], P), c.states[h]) << c.service << " heard " << h;
    EXPECT_EQ(CombinedState(SERVICE_IS_RUNNING, HEARD_NOTHING, K), K);
}

TEST(ServerState, HeardFromTheAnswer)
{
    const struct {
        fakes::Answer answer;
        StatusHeard heard;
    } cases[] = {
        {L"1*PASSTHRU*3*4", HEARD_PAUSED}, {L"1*2*3*4", HEARD_RUNNING},   {L"1*2*3", HEARD_STOPPED},
        {L"", HEARD_STOPPED},              {L"DELAYED", HEARD_NO_ANSWER}, {FETCH_DELAYED, HEARD_NO_ANSWER},
        {FETCH_REFUSED, HEARD_STOPPED},    {FETCH_NO_REPLY, HEARD_STOPPED},
    };
    for (const auto& c : cases) {
        WBuf body(c.answer.body.c_str());
        EXPECT_EQ(HeardFrom(c.answer.outcome, body), c.heard) << str(body).size();
    }
}

struct Shown {
    ServiceState service;
    fakes::Answer answer;
    std::wstring serviceCommand;
    std::wstring stopStartText;
    bool stopStartEnabled;
    bool statusEnabled;
    bool adminEnabled;
    int icon;
    std::wstring tip;
};

// What each state shows: the menu's service entry, the entries that need
// a server that answers, the icon's picture and its tooltip.
TEST(ServerState, ShownInTheMenuAndTheIcon)
{
    const Shown cases[] = {
        {SERVICE_IS_STOPPED, L"", NET L" start TESSARON", L"s105", true, false, false, IDI_AGENT_STOPPED,
         L"s112 - s117"},
        {SERVICE_IS_STARTING, FETCH_REFUSED, L"", L"s113", false, false, false, IDI_AGENT_PENDING, L"s112 - s118"},
        {SERVICE_IS_STOPPING, L"1*2*3*4", L"", L"s114", false, false, false, IDI_AGENT_PENDING, L"s112 - s119"},
        {SERVICE_IS_RUNNING, L"1*2*3*4", NET L" stop TESSARON", L"s104", true, true, true, IDI_AGENT,
         L"s112 - s115"},
        {SERVICE_IS_RUNNING, L"1*passthru*3*4", NET L" stop TESSARON", L"s104", true, true, true, IDI_AGENT_PAUSED,
         L"s112 - s116"},
        {SERVICE_IS_RUNNING, FETCH_NO_REPLY, NET L" stop TESSARON", L"s104", true, false, false, IDI_AGENT_NOANSWER,
         L"s112 - s120"},
        {SERVICE_IS_RUNNING, FETCH_DELAYED, NET L" stop TESSARON", L"s104", true, false, false, IDI_AGENT_NOANSWER,
         L"s112 - s120"},
        {SERVICE_NOT_KNOWN, L"x", NET L" start TESSARON", L"s105", true, false, false, IDI_AGENT_STOPPED,
         L"s112 - s117"},
        {SERVICE_NOT_KNOWN, FETCH_DELAYED, L"", L"s105", true, true, true, 0, L""},  // nothing known yet
    };
    for (const auto& c : cases) {
        Form1 f;
        startForm(f, "m.exe*http://h/");
        fakes::service = c.service;
        fakes::replies = {c.answer};
        RefreshStatus(f);
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(fakes::fetched, std::vector<std::string>{kStatus});
        EXPECT_EQ(str(f.serviceCommand), c.serviceCommand);
        EXPECT_EQ(fakes::menuText[mnuTrayStopStart], c.stopStartText);
        EXPECT_EQ(fakes::menuEnabled[mnuTrayStopStart], c.stopStartEnabled);
        EXPECT_EQ(fakes::menuEnabled[mnuTrayStatus], c.statusEnabled);
        EXPECT_EQ(fakes::menuEnabled[mnuTrayAdmin], c.adminEnabled);
        EXPECT_EQ(fakes::trayIcon, c.icon);
        EXPECT_EQ(fakes::trayTip, c.tip);
        EXPECT_TRUE(fakes::balloons.empty());
    }
}

TEST(ServerState, EntriesComeBackWhenTheServiceRunsAgain)
{
    Form1 f;
    startForm(f, "m.exe*http://h/");
    fakes::service = SERVICE_IS_STARTING;
    RefreshStatus(f);
    EXPECT_FALSE(fakes::menuEnabled[mnuTrayStopStart]);
    fakes::service = SERVICE_IS_RUNNING;
    fakes::replies = {L"1*2*3*4"};
    RefreshStatus(f);
    EXPECT_TRUE(fakes::menuEnabled[mnuTrayStopStart]);
    EXPECT_TRUE(fakes::menuEnabled[mnuTrayStatus]);
    EXPECT_EQ(fakes::menuText[mnuTrayStatus], L"s106");
    EXPECT_EQ(str(f.filterUrl), kPause);
    EXPECT_EQ(fakes::trayIcon, IDI_AGENT);
}

// One balloon when the server goes down by itself, one when it is back;
// none for what the menu asked, none while nothing changes.
TEST(ServerState, BalloonsForChangesNobodyHereAskedFor)
{
    struct Step {
        ServiceState service;
        const wchar_t* answer;  // nullptr: no answer
        const char* menu;       // "stop": the service entry chosen before this step
        const wchar_t* balloon; // the balloon this step shows, nullptr: none
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"StoppedFromOutside",
         {{SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, nullptr},
          {SERVICE_IS_STOPPING, nullptr, nullptr, nullptr},
          {SERVICE_IS_STOPPED, nullptr, nullptr, L"s121"},
          {SERVICE_IS_STOPPED, nullptr, nullptr, nullptr},
          {SERVICE_IS_STARTING, nullptr, nullptr, nullptr},
          {SERVICE_IS_RUNNING, nullptr, nullptr, nullptr},  // runs, and has not answered yet
          {SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, L"s123"}}},
        {"StoppedAtOnce",
         {{SERVICE_IS_RUNNING, L"1*PASSTHRU*3*4", nullptr, nullptr},
          {SERVICE_IS_STOPPED, nullptr, nullptr, L"s121"},
          {SERVICE_IS_STOPPED, nullptr, nullptr, nullptr},
          {SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, L"s123"},
          {SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, nullptr}}},
        {"StopsAnswering",
         {{SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, nullptr},
          {SERVICE_IS_RUNNING, nullptr, nullptr, L"s122"},
          {SERVICE_IS_RUNNING, nullptr, nullptr, nullptr},
          {SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, L"s123"}}},
        {"StoppedFromTheMenu",
         {{SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, nullptr},
          {SERVICE_IS_STOPPING, nullptr, "stop", nullptr},
          {SERVICE_IS_STOPPED, nullptr, nullptr, nullptr},
          {SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, nullptr},
          {SERVICE_IS_STOPPED, nullptr, nullptr, L"s121"}}},
        {"NoServiceServerGone",
         {{SERVICE_NOT_KNOWN, L"1*2*3*4", nullptr, nullptr},
          {SERVICE_NOT_KNOWN, L"", nullptr, L"s121"},
          {SERVICE_NOT_KNOWN, nullptr, nullptr, nullptr},
          {SERVICE_NOT_KNOWN, L"1*2*3*4", nullptr, L"s123"}}},
        {"DownAtStartUp",
         {{SERVICE_IS_STOPPED, nullptr, nullptr, nullptr}, {SERVICE_IS_RUNNING, L"1*2*3*4", nullptr, nullptr}}},
    };
    for (const auto& c : cases) {
        Form1 f;
        startForm(f, "m.exe*http://h/");
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(++step));
            if (s.menu)
                MenuCommand(f, mnuTrayStopStart);
            fakes::balloons.clear();
            fakes::service = s.service;
            fakes::replies.clear();
            if (s.answer)
                fakes::replies.push_back(s.answer);
            RefreshStatus(f);
            ASSERT_EQ(fakes::balloons.size(), s.balloon ? 1u : 0u);
            if (s.balloon) {
                EXPECT_EQ(fakes::balloons[0].title, L"s112");
                EXPECT_EQ(fakes::balloons[0].text, s.balloon);
                EXPECT_EQ(fakes::balloons[0].warning, std::wstring(s.balloon) != L"s123");
            }
        }
    }
}

// The menu waits for the server only briefly: it opens in the state last
// known, and the answer, when it comes, sets the state.
TEST(ServerState, MenuOpensBeforeALateAnswerWhichSetsTheStateLater)
{
    Form1 f;
    startForm(f, "m.exe*http://h/");
    fakes::service = SERVICE_IS_RUNNING;
    fakes::replies = {L"1*2*3*4"};
    RefreshStatus(f);

    fakes::patientLater = 1;
    MenuOpening(f);
    EXPECT_EQ(fakes::patient, std::vector<std::string>{kStatus});
    EXPECT_EQ(fakes::menuText[mnuTrayStopStart], L"s104");
    EXPECT_EQ(fakes::trayIcon, IDI_AGENT);

    WBuf late(L"1*PASSTHRU*3*4");
    StatusArrived(f, FETCH_REPLY, late);
    EXPECT_EQ(fakes::menuText[mnuTrayStatus], L"s107");
    EXPECT_EQ(fakes::trayIcon, IDI_AGENT_PAUSED);

    // News of the service comes while the server is slow: the service's state is shown at once.
    fakes::patientLater = 1;
    fakes::service = SERVICE_IS_STOPPED;
    RefreshPatiently(f);
    EXPECT_EQ(fakes::trayIcon, IDI_AGENT_STOPPED);
    EXPECT_EQ(fakes::menuText[mnuTrayStopStart], L"s105");
}

TEST(ServerState, TickAsksForTheStatusOnlyWhereThereIsAService)
{
    for (ServiceState service : {SERVICE_NOT_KNOWN, SERVICE_IS_RUNNING}) {
        Form1 f;
        startForm(f, "m.exe*http://h/");
        fakes::service = service;
        TimerStep(f);
        std::vector<std::string> expected;
        if (service != SERVICE_NOT_KNOWN)
            expected.push_back(kStatus);
        expected.push_back(std::string(kStatus) + "?cmd=info");
        EXPECT_EQ(fakes::fetched, expected);
        EXPECT_EQ(fakes::queries, 1) << "the service manager is asked once a tick";
    }
}

// The service stops while the tick's request waits for a server that does
// not answer: the news shows it stopped, and the request's end, which
// knows the service only as it was before, does not show it running again.
TEST(ServerState, NewsDuringTheTicksRequestStands)
{
    static Form1 f;
    startForm(f, "m.exe*http://h/");
    fakes::service = SERVICE_IS_RUNNING;
    fakes::replies = {L"1*2*3*4"};
    RefreshStatus(f);
    // The news's own request finds the client busy.
    fakes::replies = {FETCH_BUSY, FETCH_DELAYED};
    fakes::duringFetch = [] {
        fakes::service = SERVICE_IS_STOPPED;
        RefreshPatiently(f);
    };
    TimerStep(f);
    EXPECT_EQ(f.state, STATE_STOPPED);
    EXPECT_EQ(fakes::trayIcon, IDI_AGENT_STOPPED);
}

}  // namespace
