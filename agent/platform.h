// What the agent's core asks of Windows: free functions, each declared here
// once and resolved when the program is linked. The Windows layer defines
// them (winlayer.h says where); the unit tests link recording fakes in their
// place.
#pragma once

#include <stddef.h>

#include "buf.h"
#include "menu.h"

// What the agent's access token tells about User Account Control.
struct TokenFacts {
    // false: the system has no elevation at all (before Vista the question fails).
    bool known = false;
    bool elevated = false;  // TokenElevation
    int elevationType = 0;  // TokenElevationType: kElevationDefault, kElevationFull or kElevationLimited
    // HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System EnableLUA
    // is not 0 (a missing value leaves UAC on).
    bool luaEnabled = true;
};

const int kElevationDefault = 1;  // no split token: a standard user, or UAC off
const int kElevationFull = 2;     // the elevated half of an administrator's token
const int kElevationLimited = 3;  // the filtered half: an administrator with UAC

// What one HTTP GET came to, its redirects followed.
enum FetchOutcome {
    FETCH_REPLY,     // a 2xx answer: its body is the reply
    FETCH_NO_REPLY,  // an answer of any other status (404, 500, ...): no reply
    FETCH_REFUSED,   // nothing listens on the server's port: the connection was refused
    FETCH_DELAYED,   // no answer: a time-out, a cut body, any other failure
    FETCH_BUSY,      // not asked: the one client is still busy with a request
};

// The server's Windows service as the service manager tells it.
enum ServiceState {
    SERVICE_NOT_KNOWN,  // no such service, or the service manager cannot be asked
    SERVICE_IS_STOPPED,
    SERVICE_IS_STARTING,  // start pending
    SERVICE_IS_STOPPING,  // stop pending (continue and pause pending count as running)
    SERVICE_IS_RUNNING,
};

extern const wchar_t kDelayed[];  // "DELAYED": the body of what is no reply

// Addresses stay in the ANSI code page from the command line to the request,
// as WinINet's and the shell's A calls take them: what the command line
// gave reaches the server byte for byte.

// One HTTP GET, never from a cache or a proxy, within 30 seconds: reply is
// the body of a FETCH_REPLY, "DELAYED" otherwise.
FetchOutcome FetchUrl(const char* url, WBuf& reply);
// The status request of the menu's opening, which waits for the server only
// briefly: true with the answer as FetchUrl gives it, or false when the
// server takes longer; the answer then comes to StatusArrived.
bool FetchStatusPatiently(const char* url, FetchOutcome& got, WBuf& reply);

// What the service manager tells of the service (read access only).
ServiceState QueryService(const wchar_t* serviceName);

// Starts a command line with folder as its current folder (nullptr: the
// agent's own); the outcome is not looked at.
void StartProgram(const wchar_t* commandLine, const wchar_t* folder);
// Starts the updater as StartProgram does, and keeps track of it and of
// every program it starts in turn (the updater's launcher copy ends as soon
// as its Java program runs); UpdaterRunning tells whether any of them still
// runs.
void StartUpdater(const wchar_t* commandLine, const wchar_t* folder);
bool UpdaterRunning();
// The same for the notice program, which shows its notice until the user
// has read it.
void StartNotice(const wchar_t* commandLine, const wchar_t* folder);
bool NoticeRunning();
// Starts program with its parameters through the shell's "runas" verb:
// Windows asks the user for an administrator's consent first. A refusal
// changes nothing.
void StartElevated(const wchar_t* program, const wchar_t* parameters);
// What the process token and the UAC setting say.
void ReadTokenFacts(TokenFacts& facts);

// length characters of text as a command line in the system's ANSI code
// page carries them: a character without an exact equivalent there becomes
// '?' (no look-alike stands in for it).
void CommandLineText(const wchar_t* text, size_t length, WBuf& carried);
// Appends length bytes of ANSI text to wide as Unicode, and length
// characters of text to ansi in the ANSI code page ('?' for each one without
// an exact equivalent there).
void AppendFromAnsi(const char* text, size_t length, WBuf& wide);
void AppendAnsi(const wchar_t* text, size_t length, Buf& ansi);

// Opens a page or document in the user's browser.
void OpenAddress(const char* address);
void SetMenuText(MenuEntry entry, const wchar_t* text);
void SetMenuEnabled(MenuEntry entry, bool enabled);
// The notification icon: its picture (an icon resource), its tooltip, and a
// balloon over it (warning: an alarm rather than news).
void SetTrayIcon(int iconId);
void SetTrayTip(const wchar_t* text);
void ShowBalloon(const wchar_t* title, const wchar_t* text, bool warning);
// A text of the string table in the user's language ("" when missing).
void LoadText(int id, WBuf& text);
// Closes Form1's window, which ends the agent: its icon goes, the message
// loop ends.
void CloseForm1();
