// The launcher's Windows layer: its entry point and the few calls it makes.
//
// USER32 is loaded only when there is a failure to show: importing it would
// cost every start of every launcher copy, and the happy path never needs it.
#include <windows.h>

#include <stdlib.h>

#include "command.h"
#include "platform.h"
#include "winload.h"

void showFailureBox(const char* text)
{
    DECLARE_WINDOWS_FUNCTION(, MessageBoxA);
    if (GET_WINDOWS_FUNCTION(LoadLibraryA("user32.dll"), MessageBoxA))
        p_MessageBoxA(nullptr, text, " Erreur ", MB_OK | MB_ICONERROR);
}

bool lastErrorIsFileNotFound() { return GetLastError() == ERROR_FILE_NOT_FOUND; }

unsigned long startCommand(const char* commandLine)
{
    // Above 31 is a start; below, WinExec gives the error code itself, or 0
    // when the system is out of memory or resources.
    UINT result = WinExec(commandLine, SW_SHOW);
    if (result > 31)
        return 0;
    if (result)
        return result;
    DWORD code = GetLastError();
    return code ? code : ERROR_NOT_ENOUGH_MEMORY;
}

void temporaryFolder(Buf& folder)
{
    char path[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof path, path);
    folder.assign(path, n < sizeof path ? n : 0);
}

void systemMessage(unsigned long code, Buf& text)
{
    char message[1024];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             0, message, sizeof message, nullptr);
    text.assign(message, n);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    char currentDir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, currentDir);
    LaunchInput in{__argc, __argv, cmdLine, n > 0 && n < MAX_PATH ? currentDir : nullptr};
    return runLauncher(in);
}
