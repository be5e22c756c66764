#include "paths.h"

#include <string.h>

#include "separators.h"

static char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool isTessaron(const char* product) { return strcmp(product, "tessaron") == 0; }

void menuBase(const char* programsFolder, const char* product, Buf& out)
{
    out.assign(programsFolder);
    addBackslash(out);
    if (!isTessaron(product))
        out.append("Korvex\\");
}

// Windows drops trailing dots and spaces from a path's last part, and "."
// and ".." step out: a part made of these alone does not name a folder.
static bool isDotsAndSpaces(const char* part, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (part[i] != '.' && part[i] != ' ')
            return false;
    return true;
}

// Windows opens a device, not a file, for these names in any folder, in any
// case, whatever follows their first dot and with spaces before it.
static bool isDeviceName(const char* part, size_t n)
{
    size_t base = strcspn(part, ".");
    if (base > n)
        base = n;
    while (base > 0 && part[base - 1] == ' ')
        --base;
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices)
        if (strlen(device) == base && sameName(part, device, base))
            return true;
    return base == 4 && (sameName(part, "COM", 3) || sameName(part, "LPT", 3)) && part[3] >= '1' && part[3] <= '9';
}

static bool isPart(const char* name, size_t n)
{
    if (n == 0 || isDotsAndSpaces(name, n) || isDeviceName(name, n))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (strchr("\\/:*?", name[i]))
            return false;
    return true;
}

// A folder's last dot or space would be dropped on the way to one path and
// kept on the way to another: the removal would not find what the creation
// made.
static bool isFolderPart(const char* name, size_t n)
{
    return isPart(name, n) && name[n - 1] != '.' && name[n - 1] != ' ';
}

bool isFolderName(const char* serverName) { return isFolderPart(serverName, strlen(serverName)); }

bool isSafeLinkName(const char* linkName) { return isPart(linkName, strlen(linkName)); }

bool isSafeSubfolder(const char* subfolder)
{
    if (isSeparator(subfolder[0]))
        return false;  // rooted, or a \\server share
    const char* part = subfolder;
    for (;;) {
        size_t n = strcspn(part, kSeparators);
        // Empty parts (a doubled or trailing separator) name no folder and
        // are harmless; any other part must be a plain name.
        if (n > 0 && !isFolderPart(part, n))
            return false;
        if (!part[n])
            return true;
        part += n + 1;
    }
}

void tidySubfolder(const char* subfolder, Buf& out)
{
    out.clear();
    for (const char* part = subfolder;; ++part) {
        size_t n = strcspn(part, kSeparators);
        if (n > 0) {
            if (!out.empty())
                out.appendChar('\\');
            out.append(part, n);
        }
        part += n;
        if (!*part)
            return;
    }
}
