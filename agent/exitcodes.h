// The agent's exit codes. The agent shows no failure, and its starter (the
// Startup folder, a user) has nothing to do about one: every end is 0.
#pragma once

const int kExitClosed = 0;          // its window is gone: mnuTrayClose, or the message loop ended
const int kExitAlreadyRunning = 0;  // another agent runs in this session: ends at once, with nothing shown
const int kExitNoWindow = 0;        // Form1's window could not be created
