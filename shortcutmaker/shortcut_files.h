// The two kinds of shortcut file the maker writes, told apart from any other
// file by their names and their contents, so that neither pass writes over
// or deletes a file of the user's.
#pragma once

#include "shortcut_list.h"

enum LinkKind {
    LINK_PROGRAM,  // a shell link, ".lnk", of a [SHORTCUT] entry
    LINK_URL       // an Internet shortcut, ".url", of a [URL] entry
};

LinkKind linkKindOf(Section section);
// ".lnk" or ".url".
const char* linkExtension(LinkKind kind);
// Whether name ends in the kind's extension, in any case.
bool hasLinkExtension(const char* name, LinkKind kind);

// What stands where a shortcut of the kind is to be written or removed.
enum LinkPlace {
    LINK_PLACE_FREE,      // nothing
    LINK_PLACE_SHORTCUT,  // a shortcut file of that kind
    LINK_PLACE_TAKEN,     // a folder, another file, a link or a device: never opened
    LINK_PLACE_UNREAD     // a file that cannot be read: perhaps a shortcut, perhaps not
};
LinkPlace linkPlace(const char* path, LinkKind kind);
