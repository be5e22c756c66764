// The launcher's Windows layer: its entry point and the few calls it makes.
//
// USER32 is loaded only when there is a failure to show: importing it would
// cost every start of every launcher copy, and the happy path never needs it.
#include <windows.h>

#include <limits.h>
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

size_t windowsLength(const char* text, size_t n)
{
    // KERNEL32's own conversion, the one CreateProcessA makes; a text too
    // long for it is longer than any command line anyway.
    if (n > INT_MAX)
        return n;
    return static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0));
}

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

static_assert(kFileNotFoundError == ERROR_FILE_NOT_FOUND, "the core reports a Java found nowhere with it");

// A path the system wrote into buffer: n characters, or, where n does not
// fit, a path cut short (none at all, then).
static void systemPath(const char* buffer, DWORD n, DWORD room, Buf& path)
{
    path.assign(buffer, n < room ? n : 0);
}

void programPath(Buf& path)
{
    char buffer[MAX_PATH];
    systemPath(buffer, GetModuleFileNameA(nullptr, buffer, MAX_PATH), MAX_PATH, path);
}

void systemFolder(Buf& folder)
{
    char buffer[MAX_PATH];
    systemPath(buffer, GetSystemDirectoryA(buffer, MAX_PATH), MAX_PATH, folder);
}

// The system's own Windows folder, not a user's: the launcher is terminal-server aware.
void windowsFolder(Buf& folder)
{
    char buffer[MAX_PATH];
    systemPath(buffer, GetWindowsDirectoryA(buffer, MAX_PATH), MAX_PATH, folder);
}

void searchPath(Buf& folders)
{
    // No environment variable holds more, its NUL included.
    char buffer[32767];
    systemPath(buffer, GetEnvironmentVariableA("PATH", buffer, sizeof buffer), sizeof buffer, folders);
}

bool isFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void temporaryFolder(Buf& folder)
{
    char path[MAX_PATH + 1];
    systemPath(path, GetTempPathA(sizeof path, path), sizeof path, folder);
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
