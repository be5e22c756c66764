// The launcher's resource IDs, for launcher.rc; plain #defines only:
// windres reads this file as well as the compiler.
#pragma once

// The program's icon, the one Explorer shows for every launcher copy.
#define IDI_LAUNCHER 101
