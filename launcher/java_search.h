// Where the Java command (wrapper.java.command) is started from: never from
// the current folder.
#pragma once

#include "buf.h"

// Looks for name (java or javaw) with ".exe" appended where WinExec would
// look for it, but for the current folder: the launcher's own folder, the
// system folder, the Windows folder, then the folders of PATH, in this
// order. Returns true with path set to the file found; false, with path
// empty, when it is in none of them.
bool findBareJava(const char* name, Buf& path);

// The folder of a Java command with a folder part (javaBinDir, ending in a
// separator), as the service wrapper takes it from the bin folder it runs
// in: one written out from a drive's root or a share stays as it is; a
// relative one is taken from the launcher's own folder, one from a root
// (\jre\) from that folder's drive or share, and one on a drive (C:jre\)
// from that folder when it is the same drive. Returns false, with folder
// empty, when no such folder is known: another drive, or no folder of the
// launcher's own.
bool placeJavaFolder(const char* javaBinDir, Buf& folder);
