// APIStuff: the agent's system calls. The notification icon and the window
// procedure that turns its mouse messages into the pop-up menu, the process
// start and the HTTP fetch. It has no window of its own: it works on the
// window and the menu it is given.
#pragma once

#include <windows.h>

#include "buf.h"
#include "ports.h"

void AddTrayIcon(HWND window, HMENU menu);
void SetTrayTip(const wchar_t* text);
void RemoveTrayIcon();
LRESULT CALLBACK TrayWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Starts a command line in folder (nullptr: the agent's own current folder);
// the outcome is not looked at.
void StartProgram(const wchar_t* commandLine, const wchar_t* folder);
// Starts program with parameters through the "runas" verb: the consent prompt,
// then the program in a window of its own. A refusal changes nothing.
void StartElevated(const wchar_t* program, const wchar_t* parameters);
// What the process token and the UAC setting say (the agent's port tokenFacts).
void ReadTokenFacts(TokenFacts& facts);
// One HTTP GET, never from a cache or a proxy: the body, or "DELAYED".
void FetchUrl(const wchar_t* url, WBuf& reply);

// Appends length characters of text to out in the system's ANSI code page,
// with '?' for each character that has no exact equivalent there.
void AppendAnsi(const wchar_t* text, size_t length, Buf& out);

// A text in the system's ANSI code page (AppendAnsi), for one Windows call.
class Ansi {
public:
    explicit Ansi(const wchar_t* text);
    char* data() { return text_.data(); }
    const char* c_str() const { return text_.c_str(); }

private:
    Buf text_;
};

// The text as a command line in the ANSI code page carries it: AppendAnsi
// and back to Unicode (the agent's port commandLineText).
void CommandLineText(const wchar_t* text, size_t length, WBuf& carried);

// Appends length bytes of text in the given code page to out as Unicode;
// false (out unchanged) when they are not valid text there.
bool AppendWide(UINT codePage, DWORD flags, const char* text, int length, WBuf& out);

// The string table in the user's language: French for every French UI
// language, English (United Kingdom) otherwise.
void ChooseLanguage();
void LoadText(int id, WBuf& text);
