// The removal pass: the desktop copies that the list marks, then the
// installation's Programs-menu folder with everything in it.
#pragma once

#include "maker_context.h"

// Returns the exit code: MAKER_DONE when the menu folder is gone, else the
// failure's (exitcodes.h).
int removeShortcuts(const MakerContext& ctx);

// Deletes the directory path (no trailing '\') depth first. MAKER_DONE when
// the directory itself was removed, else MAKER_NOT_REMOVED. A junction or symbolic link inside
// is removed as a link, never walked into.
int removeTree(const char* path);
