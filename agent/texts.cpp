// The string table, read in the language chosen for the user: French for
// every French UI language, English (United Kingdom) for all others. The
// table is looked up for that language explicitly, so the choice does not
// hang on the thread's locale.
#include "texts.h"

#include <windows.h>

namespace {
WORD language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
}

void ChooseLanguage()
{
    LANGID ui = GetUserDefaultUILanguage();
    language = PRIMARYLANGID(ui) == LANG_FRENCH ? MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)
                                                : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
}

void LoadText(int id, WBuf& text)
{
    text.clear();
    // Strings live in blocks of 16, each a length-prefixed UTF-16 text.
    HRSRC found = FindResourceExA(nullptr, MAKEINTRESOURCEA(6) /* RT_STRING */,
                                  MAKEINTRESOURCEA(id / 16 + 1), language);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const WORD* p = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (!p)
        return;
    const WORD* end = p + SizeofResource(nullptr, found) / sizeof(WORD);
    for (int i = 0; i < id % 16 && p < end; ++i)
        p += 1 + *p;
    if (p < end && p + 1 + *p <= end)
        text.append(reinterpret_cast<const wchar_t*>(p + 1), *p);
}
