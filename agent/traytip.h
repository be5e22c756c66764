// The tooltip field of the notification icon's record: 64 characters.
#pragma once

#include <stddef.h>

const size_t kTrayTipLength = 64;

// text followed by one NUL and filled up with spaces to 64 characters, or
// its first 64 characters (and no NUL) when it is as long or longer.
void TrayTipText(const wchar_t* text, wchar_t (&tip)[kTrayTipLength]);
