#include "shortcut_files.h"

#include <string.h>

#include "paths.h"
#include "platform.h"

LinkKind linkKindOf(Section section) { return section == SECTION_URL ? LINK_URL : LINK_PROGRAM; }

const char* linkExtension(LinkKind kind) { return kind == LINK_URL ? ".url" : ".lnk"; }

bool hasLinkExtension(const char* name, LinkKind kind)
{
    size_t n = strlen(name);
    return n >= 4 && sameName(name + n - 4, linkExtension(kind), 4);
}

// A shell link starts with its header size, 0x4C, and the shell link CLSID
// 00021401-0000-0000-C000-000000000046.
static const char kLinkHeader[] = "L\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0F";

// An Internet shortcut is an .ini file with an [InternetShortcut] section;
// Windows may put a property section before it.
static bool holdsUrlSection(const char* data, int n)
{
    static const char section[] = "[InternetShortcut]";
    const int length = sizeof section - 1;
    for (int i = 0; i + length <= n; ++i)
        if ((i == 0 || data[i - 1] == '\n') && sameName(data + i, section, length))
            return true;
    return false;
}

LinkPlace linkPlace(const char* path, LinkKind kind)
{
    switch (whatIsAt(path)) {
    case PLACE_NOTHING:
        return LINK_PLACE_FREE;
    case PLACE_FOLDER:
    case PLACE_LINK:    // leads to a file of the user's, or to a device
    case PLACE_DEVICE:  // reading it would wait for its input
        return LINK_PLACE_TAKEN;
    case PLACE_FILE:
        break;
    }
    // The section stands in the first lines of every Internet shortcut.
    char start[4096];
    int n = readFileStart(path, start, sizeof start);
    if (n < 0)
        return LINK_PLACE_UNREAD;
    bool shortcut = kind == LINK_URL ? holdsUrlSection(start, n)
                                     : n >= static_cast<int>(sizeof kLinkHeader - 1) &&
                                           memcmp(start, kLinkHeader, sizeof kLinkHeader - 1) == 0;
    return shortcut ? LINK_PLACE_SHORTCUT : LINK_PLACE_TAKEN;
}
