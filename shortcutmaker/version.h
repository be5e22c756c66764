// The shortcut maker's version, in one place: its version block
// (version.rc2) and its manifest (CMake reads this file) take it from here,
// so plain #defines of literals only.
#pragma once

#define KX_COMPANY "Korvex"
#define KX_PRODUCT_NAME "Korvex"
#define KX_FILE_DESCRIPTION "KorvexShortcutMaker"
#define KX_INTERNAL_NAME "KorvexShortcutMaker"
#define KX_ORIGINAL_FILENAME "KorvexShortcutMaker.exe"
#define KX_FILE_VERSION 2, 0, 0, 2
#define KX_PRODUCT_VERSION 3, 5, 0, 1
