#include "java_search.h"

#include <string.h>

#include "platform.h"
#include "separators.h"

// WinExec, like every start through CreateProcess, also looks in the current
// folder, right after the launcher's own: a javaw.exe left in Downloads would
// run whenever a launcher copy is started from a console there.
//
// Each candidate is asked about on its own (isFile, GetFileAttributesA)
// rather than all at once through SearchPathA with a path string of our own:
// SearchPathA would take a relative element of that string ("." or "bin", or
// an empty one) from the current folder or its drive, the very place a
// planted Java waits, where this search skips such elements; and it would
// take a folder named javaw.exe for the program. Both ways need KERNEL32
// only.

// A folder written out from a drive's root (C:\...) or a share (\\server\...).
// Every other kind is taken from the current folder or the current drive.
static bool isAbsoluteFolder(const char* folder, size_t n)
{
    char drive = static_cast<char>(folder[0] | 0x20);
    if (n >= 3 && drive >= 'a' && drive <= 'z' && folder[1] == ':' && isSeparator(folder[2]))
        return true;
    return n >= 3 && isSeparator(folder[0]) && isSeparator(folder[1]);
}

// Whether folder (its first n characters) holds name.exe; path is then its path.
static bool holds(const char* folder, size_t n, const char* name, Buf& path)
{
    if (!isAbsoluteFolder(folder, n))
        return false;
    path.assign(folder, n);
    if (!isSeparator(path.last()))  // one separator, either: the path goes into the command
        path.appendChar('\\');
    path.append(name).append(".exe");
    return isFile(path.c_str());
}

static bool holds(const Buf& folder, const char* name, Buf& path)
{
    return holds(folder.c_str(), folder.size(), name, path);
}

// The folder of the launcher's executable, with its separator: the bin folder.
static void ownFolder(Buf& folder)
{
    programPath(folder);
    folder.truncate(folderLength(folder.c_str()));
}

bool findBareJava(const char* name, Buf& path)
{
    // Each folder is asked for only when the ones before it lack the file.
    Buf folder;
    ownFolder(folder);
    if (holds(folder, name, path))
        return true;
    systemFolder(folder);
    if (holds(folder, name, path))
        return true;
    windowsFolder(folder);
    if (holds(folder, name, path))
        return true;
    searchPath(folder);
    for (const char* p = folder.c_str();; ++p) {
        size_t n = strcspn(p, ";");
        if (holds(p, n, name, path))
            return true;
        p += n;
        if (!*p)
            break;
    }
    path.clear();
    return false;
}

// A relative Java folder is the service wrapper's, which runs in the bin
// folder; left to WinExec, it would be taken from the current folder, and a
// launcher copy started from C:\t\sub would run C:\t\jre\bin\javaw.exe.

// The length of a written-out folder's root: its drive ("C:") or its share
// ("\\server\share").
static size_t rootLength(const char* folder)
{
    if (!isSeparator(folder[0]))
        return 2;
    size_t server = 2 + strcspn(folder + 2, kSeparators);
    if (!folder[server])
        return server;
    return server + 1 + strcspn(folder + server + 1, kSeparators);
}

// Whether folder, a relative one, names a drive: "C:jre\".
static bool namesDrive(const char* folder) { return folder[0] && folder[1] == ':'; }

static bool sameDrive(char a, char b) { return (a | 0x20) == (b | 0x20); }

bool placeJavaFolder(const char* javaBinDir, Buf& folder)
{
    if (isAbsoluteFolder(javaBinDir, strlen(javaBinDir))) {
        folder.assign(javaBinDir);
        return true;
    }
    Buf own;
    ownFolder(own);
    const char* rest = javaBinDir;
    bool known = isAbsoluteFolder(own.c_str(), own.size());
    if (known && isSeparator(rest[0])) {
        own.truncate(rootLength(own.c_str()));
    } else if (known && namesDrive(rest)) {
        known = own[1] == ':' && sameDrive(own[0], rest[0]);
        rest += 2;
    }
    if (!known) {
        folder.clear();
        return false;
    }
    folder.assign(own).append(rest);
    return true;
}
