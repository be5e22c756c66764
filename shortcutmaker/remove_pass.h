// The removal pass: only what the creation pass makes. The shortcut files
// that the list names on the desktop and in the menu folder, and the
// folder's own link, then each folder of the menu that the list makes, when
// nothing else stands in it. A link or a special folder of the shell's is
// never entered or removed. Every item that stays is named on standard
// error.
#pragma once

#include "maker_context.h"

// Returns the exit code: MAKER_DONE when every item of the maker's is gone
// (a folder may stay for the user's items in it), else the failure's
// (exitcodes.h).
int removeShortcuts(const MakerContext& ctx);
