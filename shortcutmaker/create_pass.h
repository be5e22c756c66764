// The creation pass: the installation's Programs-menu folder, the shortcuts
// of the list file and the home-folder shortcut.
#pragma once

#include "maker_context.h"

// Returns the exit code (exitcodes.h): MAKER_DONE when the whole list was
// worked through, else the failure's, or the system's error code for a
// folder that could not be created.
int createShortcuts(const MakerContext& ctx);
