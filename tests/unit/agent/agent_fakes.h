// Recording stand-ins for what the agent's core asks of Windows: the calls
// of platform.h, linked in place of the Windows layer. The ANSI code page
// they model is 1252 (codepage1252.h).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "agent.h"

namespace fakes {
// What one fetch comes to: a reply with its body, or another outcome.
struct Answer {
    Answer(const wchar_t* reply) : body(reply) {}
    Answer(std::wstring reply) : body(std::move(reply)) {}
    Answer(FetchOutcome other) : outcome(other) {}
    FetchOutcome outcome = FETCH_REPLY;
    std::wstring body = L"DELAYED";
};
extern std::deque<Answer> replies;  // what the next fetches come to; FETCH_DELAYED when none
extern std::vector<std::string> fetched;  // addresses, as bytes of code page 1252
extern std::vector<std::wstring> started;    // command lines, in order
extern std::vector<std::wstring> startedIn;  // their folders: kOwnFolder for the agent's own
extern std::vector<std::wstring> updaters;   // the updater's starts, also in started
extern bool updaterRuns;                     // what UpdaterRunning answers
extern std::vector<std::wstring> notices;    // the notice program's starts, also in started
extern bool noticeRuns;                      // what NoticeRunning answers
// The call that each start went through, in order: "StartProgram",
// "StartUpdater", "StartNotice" or "StartElevated".
extern std::vector<std::string> startCalls;
extern ServiceState service;                 // what QueryService answers
extern int queries;                          // how often QueryService was asked
// Run by the next fetch before it answers, as a message handled during a
// request runs; nullptr: nothing.
extern void (*duringFetch)();
// How many of the next patient fetches the server answers too late: they
// record their address in patient and return false, asking nothing.
extern int patientLater;
extern std::vector<std::string> patient;
extern int trayIcon;  // the icon's picture last set, 0: none set
extern std::wstring trayTip;
struct Balloon {
    std::wstring title, text;
    bool warning;
};
extern std::vector<Balloon> balloons;
extern std::vector<std::pair<std::wstring, std::wstring>> elevated;  // program and parameters
extern TokenFacts token;                                             // what ReadTokenFacts answers
extern std::vector<std::string> opened;
extern std::wstring menuText[menuEntryCount];
extern bool menuEnabled[menuEntryCount];
extern int closed;
// Clears the records, the token is that of a system without elevation, and the
// string table gets "s<id>" texts.
void reset();
}  // namespace fakes

const wchar_t kOwnFolder[] = L"(the agent's own)";
#define SYSTEM_FOLDER L"C:\\Windows\\system32"
#define SYSTEM_NET SYSTEM_FOLDER L"\\net.exe"  // net in it
const wchar_t kSystemFolder[] = SYSTEM_FOLDER;
// The agent's own executable, in no bin folder: no home comes from it.
const wchar_t kOwnProgram[] = L"C:\\Tools\\TessaronAgent.exe";

// A Form1 after start-up from commandLine on a system in kSystemFolder, with
// its texts loaded.
void startForm(Form1& form, const char* commandLine = "");

inline std::wstring str(const WBuf& b) { return std::wstring(b.c_str(), b.size()); }
inline std::string str(const Buf& b) { return std::string(b.c_str(), b.size()); }
