/*
 * One index runs through copy, NUL and padding, so "ab" is followed by a NUL and 61 spaces.
 */
#include "traytip.h"

void TrayTipText(const wchar_t* text, wchar_t (&tip)[kTrayTipLength])
{
    size_t i = 0;
    for (; i < kTrayTipLength && text[i]; ++i)
        tip[i] = text[i];
    if (i < kTrayTipLength)
        tip[i++] = L'\0';
    for (; i < kTrayTipLength; ++i)
        tip[i] = L' ';
}
