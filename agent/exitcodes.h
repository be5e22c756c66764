// The agent's exit codes, one name per way it ends. The agent shows no
// failure, and its starter (logon, a user) has nothing to do about one:
// every end is 0.
#pragma once

enum AgentExit {
    AGENT_CLOSED = 0,           // its window is gone: mnuTrayClose, WM_CLOSE or the close event
    AGENT_ALREADY_RUNNING = 0,  // another agent runs in this session: ends at once, with nothing shown
    AGENT_NO_WINDOW = 0,        // Form1's window could not be created
};
