// The removal pass: the desktop copies that the list marks, then the
// installation's Programs-menu folder with everything in it.
#pragma once

#include "maker_context.h"

// Returns the exit code: 0 when the menu folder is gone, else 1.
int removeShortcuts(const MakerContext& ctx);

// Deletes the directory path (no trailing '\') depth first. 0 when the
// directory itself was removed, else 1. A junction or symbolic link inside
// is removed as a link, never walked into.
int removeTree(const char* path);
