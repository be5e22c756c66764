// The launcher's version, in one place: its version block (version.rc2)
// and its manifest (CMake reads this file) take it from here, so plain
// #defines of literals only.
#pragma once

#define KX_COMPANY "Korvex"
#define KX_PRODUCT_NAME "Korvex"
#define KX_FILE_DESCRIPTION "Launcher"
#define KX_INTERNAL_NAME "Launcher"
#define KX_ORIGINAL_FILENAME "Launcher.exe"
#define KX_FILE_VERSION 1, 3, 0, 1
#define KX_PRODUCT_VERSION 3, 5, 0, 0
