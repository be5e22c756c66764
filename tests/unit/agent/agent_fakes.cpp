/*
 * Stands in for the Windows layer under the agent's core: a call records its arguments in the
 * globals of fakes, answers from a value the test has put there, or does both. These globals
 * outlive a test, so stale records and answers remain until reset() runs. startForm() resets
 * first, which means a test sets its replies, service state and hooks after calling it, not
 * before. The text conversions keep no state and work through the code page 1252 helpers.
 */
#include "agent_fakes.h"

#include <gtest/gtest.h>

#include "codepage1252.h"

namespace fakes {
std::deque<Answer> replies;
std::vector<std::string> fetched;
std::vector<std::wstring> started;
std::vector<std::wstring> startedIn;
std::vector<std::wstring> updaters;
bool updaterRuns;
std::vector<std::wstring> notices;
bool noticeRuns;
std::vector<std::string> startCalls;
ServiceState service;
int queries;
void (*duringFetch)();
int patientLater;
std::vector<std::string> patient;
int trayIcon;
std::wstring trayTip;
std::vector<Balloon> balloons;
std::vector<std::pair<std::wstring, std::wstring>> elevated;
TokenFacts token;
std::vector<std::string> opened;
std::wstring menuText[menuEntryCount];
bool menuEnabled[menuEntryCount];
int closed;

namespace {
// A null folder is stored as kOwnFolder, so started and startedIn stay in step index by index.
// StartElevated bypasses this function, so startCalls can be longer than both.
void start(const char* call, const wchar_t* commandLine, const wchar_t* folder)
{
    startCalls.push_back(call);
    started.push_back(commandLine);
    startedIn.push_back(folder ? folder : kOwnFolder);
}
}  // namespace

void reset()
{
    replies.clear();
    fetched.clear();
    started.clear();
    startedIn.clear();
    updaters.clear();
    updaterRuns = false;
    notices.clear();
    noticeRuns = false;
    startCalls.clear();
    service = SERVICE_NOT_KNOWN;
    queries = 0;
    duringFetch = nullptr;
    patientLater = 0;
    patient.clear();
    trayIcon = 0;
    trayTip.clear();
    balloons.clear();
    elevated.clear();
    token = TokenFacts();
    opened.clear();
    for (int i = 0; i < menuEntryCount; ++i) {
        menuText[i].clear();
        menuEnabled[i] = true;  // every entry is enabled when the window is created
    }
    closed = 0;
}
}  // namespace fakes

using namespace fakes;

FetchOutcome FetchUrl(const char* url, WBuf& reply)
{
    fetched.push_back(url);
    // The hook is cleared before it runs, or a fetch made inside it would run it again without
    // end. Such an inner fetch also takes its reply first: with A and B queued, the inner one gets
    // A and the outer one B.
    if (void (*during)() = duringFetch) {
        duringFetch = nullptr;
        during();
    }
    Answer answer(FETCH_DELAYED);
    if (!replies.empty()) {
        answer = replies.front();
        replies.pop_front();
    }
    // Only a reply has a body of the server's.
    const std::wstring& body = answer.outcome == FETCH_REPLY ? answer.body : L"DELAYED";
    reply.assign(body.c_str(), body.size());
    return answer.outcome;
}
bool FetchStatusPatiently(const char* url, FetchOutcome& got, WBuf& reply)
{
    // With patientLater at 2, two calls return false and leave got and reply untouched; the third
    // goes through FetchUrl and is recorded in fetched, not in patient.
    if (patientLater > 0) {
        --patientLater;
        patient.push_back(url);
        return false;
    }
    got = FetchUrl(url, reply);
    return true;
}
ServiceState QueryService(const wchar_t* name)
{
    // A wrong name fails the test but does not stop it: the query is still counted and answered.
    EXPECT_STREQ(name, L"TESSARON");
    ++queries;
    return service;
}
void StartProgram(const wchar_t* commandLine, const wchar_t* folder) { start("StartProgram", commandLine, folder); }
// A start leaves updaterRuns as it is; a test that wants the updater to be seen running sets it
// itself. StartNotice treats noticeRuns likewise.
void StartUpdater(const wchar_t* commandLine, const wchar_t* folder)
{
    updaters.push_back(commandLine);
    start("StartUpdater", commandLine, folder);
}
bool UpdaterRunning() { return updaterRuns; }
void StartNotice(const wchar_t* commandLine, const wchar_t* folder)
{
    notices.push_back(commandLine);
    start("StartNotice", commandLine, folder);
}
bool NoticeRunning() { return noticeRuns; }
void StartElevated(const wchar_t* program, const wchar_t* parameters)
{
    startCalls.push_back("StartElevated");
    elevated.emplace_back(program, parameters);
}
void ReadTokenFacts(TokenFacts& facts) { facts = token; }
// Replaces what carried held, while the two conversions below add to their buffer.
void CommandLineText(const wchar_t* text, size_t length, WBuf& carried)
{
    carried.clear();
    for (size_t i = 0; i < length; ++i)
        carried.appendChar(Cp1252Carried(text[i]));
}
void AppendFromAnsi(const char* text, size_t length, WBuf& wide)
{
    for (size_t i = 0; i < length; ++i)
        wide.appendChar(Cp1252Char(static_cast<unsigned char>(text[i])));
}
void AppendAnsi(const wchar_t* text, size_t length, Buf& ansi)
{
    for (size_t i = 0; i < length; ++i) {
        // A zero from Cp1252Byte counts as no such character and becomes '?'. A NUL in the text is
        // told apart first, so it stays a NUL.
        unsigned char b = text[i] ? Cp1252Byte(text[i]) : 0;
        ansi.appendChar(text[i] && !b ? '?' : static_cast<char>(b));
    }
}
void OpenAddress(const char* address) { opened.push_back(address); }
void SetMenuText(MenuEntry e, const wchar_t* text) { menuText[e] = text; }
void SetMenuEnabled(MenuEntry e, bool on) { menuEnabled[e] = on; }
void SetTrayIcon(int id) { trayIcon = id; }
void SetTrayTip(const wchar_t* text) { trayTip = text; }
void ShowBalloon(const wchar_t* title, const wchar_t* text, bool warning) { balloons.push_back({title, text, warning}); }
// Id 12 gives "s12", so an expected text shows which string was loaded.
void LoadText(int id, WBuf& text) { text.assign((L"s" + std::to_wstring(id)).c_str()); }
// Only counts: the caller carries on afterwards.
void CloseForm1() { ++closed; }

void startForm(Form1& form, const char* commandLine)
{
    // Must precede the two calls below, so that anything they record is still there for the test.
    fakes::reset();
    ReadCommandLine(form, commandLine, kSystemFolder, kOwnProgram, nullptr);
    LoadTexts(form);
}
