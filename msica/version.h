// The custom-action library's version, in one place, for its version block
// (version.rc2).
#pragma once

#define KX_COMPANY "Tessaron"
#define KX_PRODUCT_NAME "Tessaron 2.0"
#define KX_FILE_DESCRIPTION "Tessaron 2.0 - MSI custom actions"
#define KX_INTERNAL_NAME "TessaronMsi"
#define KX_ORIGINAL_FILENAME "TessaronMsi.dll"
#define KX_FILE_VERSION 1, 0, 0, 1
#define KX_PRODUCT_VERSION 1, 0, 0, 1
#define KX_FILE_TYPE VFT_DLL
