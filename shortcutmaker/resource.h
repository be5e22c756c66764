// The shortcut maker's resource IDs, for shortcutmaker.rc; plain #defines
// only: windres reads this file as well as the compiler.
#pragma once

// The thirteen icons. A shortcut list's icon field counts the program's
// icons from 0 in the order of their IDs, as Windows does, so each one's
// index (at its right) follows from its ID, and a new icon takes an ID
// above the last.
#define IDI_DIAMOND 101         // 0
#define IDI_GEAR 107            // 1
#define IDI_ARROW_DOWN 109      // 2
#define IDI_ARROW_UP 111        // 3
#define IDI_QUESTION 114        // 4
#define IDI_TOOLS 120           // 5
#define IDI_CHART 122           // 6
#define IDI_NO_MAIL_INFO 131    // 7
#define IDI_NO_MAIL 137         // 8
#define IDI_NO_MAIL_PLAY 138    // 9
#define IDI_NO_MAIL_STOP 139    // 10
#define IDI_NO_MAIL_CHECK 141   // 11
#define IDI_NO_MAIL_A 142       // 12
