// The agent's behaviour on top of Form1's fields: start-up, texts, status
// link, poll, notices and menu commands. Everything reaches Windows through
// the calls of platform.h.
#pragma once

#include "form.h"
#include "platform.h"

// Start-up from the command line (the text after the program's own path, in
// the ANSI code page): up to three '*'-separated fields (main program, base
// URL, home directory) with their defaults, and every path, command and
// address built from them. A command line without a base URL takes the
// machine's (machineUrl, the setting ServerUrl; nullptr or empty: none), and
// only without that one the fixed default. The paths become Unicode (AppendFromAnsi), the
// base URL stays as it is. net is the one in systemFolder
// (GetSystemDirectory's), never one that the search path finds first in the
// agent's own folder or its current folder. A command line that names
// neither the main program nor the home directory leaves the home to
// ownProgram, the agent's own executable (nullptr: not known): when that
// lies in a folder named bin, the home is the folder above; otherwise, as
// for a main program that gives none, the fixed default.
void ReadCommandLine(Form1& form, const char* commandLine, const wchar_t* systemFolder, const wchar_t* ownProgram,
                     const char* machineUrl);

// At start-up: the menu texts and the four captions from the string table.
void LoadTexts(Form1& form);

// Asks the server for its state, and the service manager for the service's,
// and shows the state they come to (ShowState).
void RefreshStatus(Form1& form);
// The same, with the request that waits for the server only briefly
// (FetchStatusPatiently): the menu's opening, and news of the service.
void RefreshPatiently(Form1& form);
// What a status request came to (FETCH_BUSY: none was made), with the
// service's state of this moment: the state they come to is shown.
void StatusArrived(Form1& form, FetchOutcome got, const WBuf& body);
// The same with the service's state that form.service holds.
void ShowStatus(Form1& form, FetchOutcome got, const WBuf& body);
// Shows state in the menu, and where it changes, in the icon (ShowTrayState).
void ShowState(Form1& form, ServerState state);
// The icon's picture and tooltip for a new form.state, and the balloon of a
// change that the user did not ask for.
void ShowTrayState(Form1& form);
// The tooltip of a state: the display name, then the state.
void TrayTip(ServerState state, WBuf& tip);

// Timer1's tick: the service's state and, where there is a service, the
// server's, then the poll.
void TimerStep(Form1& form);

// The poll: at start-up, and with atStartup clear on every timer tick.
void PollServer(Form1& form, bool atStartup);

// Hands a notice text of the server to infoProgram.
void ShowNotice(const Form1& form, const wchar_t* text, size_t length);

// The info program's command line for a notice, or false when the trimmed
// text is empty. The launcher copy reads it as exactly one word that is no
// option of its own, and hands that word on to its Java program.
bool NoticeCommandLine(const WBuf& infoProgram, const wchar_t* text, size_t length, WBuf& commandLine);

// Whether a command that needs an administrator goes through the consent
// prompt: for a token that is not elevated while UAC is on, a filtered
// administrator's or a standard user's. Without UAC, or already elevated,
// such a command starts as any other.
bool AsksForElevation(const TokenFacts& token);

// mnuTrayStopStart: serviceCommand, the service's start or stop by net, which
// needs an administrator. Unelevated under UAC it goes to StartElevated as
// net and its arguments; otherwise it is started as it is, in the agent's own
// current folder (net needs none of the installation's).
void RunServiceCommand(Form1& form);

// The handlers of the menu: the menu opening, and an entry chosen. The menu
// opens after a short wait for the server at most: in the state of that
// moment, or the one last known.
void MenuOpening(Form1& form);
void MenuCommand(Form1& form, MenuEntry entry);
