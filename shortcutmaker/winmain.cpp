// The shortcut maker's Windows layer: its entry point and the calls it makes.
//
// The program imports only KERNEL32 and msvcrt. SHELL32 is loaded when a
// special folder is first asked for and USER32 only when there is a box to
// show, so that a run that needs neither does not pay for them.
//
// The program starts at its own mainCRTStartup (linked with -nostartfiles):
// msvcrt splits the command line as it does for every program, the
// runtime's relocation and constructor steps run as usual, and the rest of
// the static runtime's start-up code, which would be most of the
// executable's code, stays out.
#include <windows.h>

#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "maker_context.h"
#include "platform.h"
#include "winload.h"

namespace {

int lastError()
{
    DWORD code = GetLastError();
    return code ? static_cast<int>(code) : static_cast<int>(ERROR_GEN_FAILURE);
}

// CREATESHORTCUT.DLL's two functions.
HMODULE shortcutLibrary;
DECLARE_WINDOWS_FUNCTION_AS(, int, CreateShortcut,
                            (const char*, const char*, const char*, const char*, int, int,
                             const char*, const char*, const char*));
DECLARE_WINDOWS_FUNCTION_AS(, int, CreateUrlShortcut, (const char*, const char*, int, const char*));

void fillEntry(const WIN32_FIND_DATAA& data, FoundEntry& entry)
{
    entry.name.assign(data.cFileName);
    entry.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

void writeOutput(const char* text) { fputs(text, stdout); }

void writeError(const char* text) { fputs(text, stderr); }

void showErrorBox(const char* text)
{
    DECLARE_WINDOWS_FUNCTION(, MessageBoxA);
    if (GET_WINDOWS_FUNCTION(LoadLibraryA("user32.dll"), MessageBoxA))
        p_MessageBoxA(nullptr, text, " Erreur ", MB_OK | MB_ICONERROR);
}

bool currentDirectory(Buf& out)
{
    char dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, dir);
    if (n == 0 || n >= MAX_PATH)
        return false;
    out.assign(dir, n);
    return true;
}

bool changeDirectory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

bool specialFolder(int folder, Buf& out)
{
    DECLARE_WINDOWS_FUNCTION(static, SHGetSpecialFolderPathA);
    static bool found = GET_WINDOWS_FUNCTION(LoadLibraryA("shell32.dll"), SHGetSpecialFolderPathA);
    char path[MAX_PATH];
    if (!found || !p_SHGetSpecialFolderPathA(nullptr, path, folder, FALSE))
        return false;
    out.assign(path);
    return true;
}

int createDirectory(const char* path)
{
    return CreateDirectoryA(path, nullptr) ? 0 : lastError();
}

bool examineFile(const char* path, int* code)
{
    struct _stat status;
    SetLastError(0);
    if (_stat(path, &status) == 0)
        return true;
    *code = lastError();
    return false;
}

FILE* openTextFile(const char* path, int* code)
{
    SetLastError(0);
    FILE* file = fopen(path, "r");
    if (!file)
        *code = lastError();
    return file;
}

// The final path of what path names, links on the way followed, without
// its leading "\\?\"; false when its handle or its name cannot be had.
static bool finalPath(const char* path, DWORD flags, char* out, DWORD size)
{
    HANDLE handle = CreateFileA(path, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = GetFinalPathNameByHandleA(handle, out, size, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (n == 0 || n >= size)
        return false;
    if (strncmp(out, "\\\\?\\", 4) == 0)
        memmove(out, out + 4, n - 4 + 1);
    return true;
}

// Whether the file at path is a link to a file elsewhere. Wine shows a
// symbolic link to a file with its target's attributes, no reparse point,
// but names the target as the handle's final path. The file's folder is
// taken at its own final path: a shell folder may lie behind a link
// (Wine's Desktop does), and a file in it is no link for that.
static bool leadsElsewhere(const char* path)
{
    char full[MAX_PATH];
    char* name = nullptr;
    DWORD n = GetFullPathNameA(path, MAX_PATH, full, &name);
    if (n == 0 || n >= MAX_PATH || !name || name == full)
        return false;
    char file[MAX_PATH + 4];
    char folder[2 * MAX_PATH + 8];
    if (!finalPath(full, FILE_FLAG_OPEN_REPARSE_POINT, file, sizeof file))
        return false;
    name[-1] = '\0';
    if (!finalPath(full, FILE_FLAG_BACKUP_SEMANTICS, folder, MAX_PATH + 4))
        return false;
    lstrcatA(lstrcatA(folder, "\\"), name);
    return lstrcmpiA(file, folder) != 0;
}

// A file on a disk, opened for reading, or INVALID_HANDLE_VALUE. Its kind
// is looked at before it is opened and again on the handle: opening or
// reading a device may wait for ever.
static HANDLE openDiskFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

bool canReadFile(const char* path)
{
    HANDLE file = openDiskFile(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

Place whatIsAt(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? PLACE_NOTHING
                                                                            : PLACE_FILE;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return PLACE_LINK;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return PLACE_DEVICE;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PLACE_FOLDER;
    return leadsElsewhere(path) ? PLACE_LINK : PLACE_FILE;
}

int readFileStart(const char* path, char* buffer, int size)
{
    HANDLE file = openDiskFile(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD n = 0;
    bool read = ReadFile(file, buffer, static_cast<DWORD>(size), &n, nullptr) != 0;
    CloseHandle(file);
    return read ? static_cast<int>(n) : -1;
}

bool loadShortcutLibrary()
{
    shortcutLibrary = LoadLibraryA("CREATESHORTCUT.DLL");
    return shortcutLibrary != nullptr;
}

bool findShortcutFunction(const char* name)
{
    if (strcmp(name, "CreateShortcut") == 0)
        return GET_WINDOWS_FUNCTION(shortcutLibrary, CreateShortcut);
    return GET_WINDOWS_FUNCTION(shortcutLibrary, CreateUrlShortcut);
}

void releaseShortcutLibrary() { FreeLibrary(shortcutLibrary); }

void createShortcut(const char* target, const char* arguments, const char* description,
                    const char* iconFile, int iconIndex, int showCommand, const char* workingDir,
                    const char* reserved, const char* linkPath)
{
    p_CreateShortcut(target, arguments, description, iconFile, iconIndex, showCommand, workingDir,
                     reserved, linkPath);
}

void createUrlShortcut(const char* url, const char* iconFile, int iconIndex, const char* linkPath)
{
    p_CreateUrlShortcut(url, iconFile, iconIndex, linkPath);
}

bool deleteFile(const char* path) { return DeleteFileA(path) != 0; }

bool removeDirectory(const char* path) { return RemoveDirectoryA(path) != 0; }

void* findFirst(const char* pattern, FoundEntry& entry)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return nullptr;
    fillEntry(data, entry);
    return search;
}

bool findNext(void* search, FoundEntry& entry)
{
    WIN32_FIND_DATAA data;
    if (!FindNextFileA(static_cast<HANDLE>(search), &data))
        return false;
    fillEntry(data, entry);
    return true;
}

void findClose(void* search) { FindClose(static_cast<HANDLE>(search)); }

extern "C" int __getmainargs(int* argc, char*** argv, char*** env, int expandWildcards,
                             int* startInfo);
extern "C" void __set_app_type(int type);
extern "C" void _pei386_runtime_relocator();
extern "C" void __main();  // runs the static constructors

int main(int argc, char** argv) { return runMaker(argc, argv); }

extern "C" void mainCRTStartup()
{
    int argc = 0;
    char** argv = nullptr;
    char** env = nullptr;
    int startInfo = 0;
    __set_app_type(1);  // a console program
    _pei386_runtime_relocator();  // fixes references to data of the imported DLLs
    __main();
    if (__getmainargs(&argc, &argv, &env, 0, &startInfo) < 0)
        exit(255);
    exit(main(argc, argv));
}
