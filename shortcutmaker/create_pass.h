// The creation pass: the installation's Programs-menu folder, the shortcuts
// of the list file and the home-folder shortcut.
#pragma once

#include "maker_context.h"

// Returns the exit code: 0 when the whole list was worked through.
int createShortcuts(const MakerContext& ctx);
