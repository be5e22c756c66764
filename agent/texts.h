// Texts: the string table in the user's language.
#pragma once

#include "platform.h"

// Chooses the language once at start-up: French for every French UI
// language, English (United Kingdom) otherwise; LoadText (platform.h) reads
// the string table in that language.
void ChooseLanguage();
