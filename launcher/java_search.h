// Where a bare Java command (wrapper.java.command without a folder) is
// started from.
#pragma once

#include "buf.h"

// Looks for name (java or javaw) with ".exe" appended where WinExec would
// look for it, but for the current folder: the launcher's own folder, the
// system folder, the Windows folder, then the folders of PATH, in this
// order. Returns true with path set to the file found; false, with path
// empty, when it is in none of them.
bool findBareJava(const char* name, Buf& path);
