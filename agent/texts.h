// Texts: the string table in the user's language.
#pragma once

#include "buf.h"

// Chooses the language once at start-up: French for every French UI
// language, English (United Kingdom) otherwise.
void ChooseLanguage();
// A text of the string table in that language, "" when missing (the agent's
// port loadText).
void LoadText(int id, WBuf& text);
