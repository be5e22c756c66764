// The shortcut library's version, in one place, for its version block
// (version.rc2).
#pragma once

#define KX_COMPANY "Korvex"
#define KX_PRODUCT_NAME "Korvex"
#define KX_FILE_DESCRIPTION "Korvex shortcut library"
#define KX_INTERNAL_NAME "CREATESHORTCUT"
#define KX_ORIGINAL_FILENAME "CREATESHORTCUT.DLL"
#define KX_FILE_VERSION 1, 0, 0, 1
#define KX_PRODUCT_VERSION 3, 5, 0, 1
#define KX_FILE_TYPE VFT_DLL
