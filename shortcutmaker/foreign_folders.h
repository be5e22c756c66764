// Folders that are never the maker's own, whatever the list or the server
// name says: the shell's special folders (StartUp runs what it holds at every
// logon) and links (junctions, symbolic links, mount points), which lead to
// folders of the user's. Neither pass makes, enters or removes them.
#pragma once

#include <stddef.h>

#include "buf.h"

// The shell's special folders, as Windows names them at the pass's start.
class ShellFolders {
public:
    ShellFolders();
    // Whether folder, with or without its trailing '\', is one of them.
    bool holds(const char* folder) const;

private:
    Buf paths_;  // each without its trailing '\', ended by '\n'
};

// Whether a link stands at one of the folders on path after its first from
// characters (a part boundary): each folder from there down to path itself.
// When one does, link is its path.
bool linkOnTheWay(const char* path, size_t from, Buf& link);
