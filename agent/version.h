// The agent's version, in one place: its version block (version.rc2), its
// manifest (CMake reads this file) and the setup (tools/makesetup.py, which
// checks the built file's version block against it) take it from here, so
// plain #defines only.
#pragma once

#include "settings.h"

#define KX_COMPANY "Tessaron"
#define KX_PRODUCT_NAME AGENT_DISPLAY_NAME
#define KX_FILE_DESCRIPTION AGENT_DISPLAY_NAME " - Agent"
#define KX_INTERNAL_NAME "TessaronAgent"
#define KX_ORIGINAL_FILENAME "TessaronAgent.exe"
#define KX_FILE_VERSION 2, 0, 0, 10
#define KX_PRODUCT_VERSION KX_FILE_VERSION
// The same numbers as Tessaron spells its versions: major.minor.revision,
// the minor in two digits and the revision in four (the resource compiler
// cannot pad a number).
#define KX_FILE_VERSION_TEXT "2.00.0010"
#define KX_PRODUCT_VERSION_TEXT KX_FILE_VERSION_TEXT
// Unicode texts (code page 1200).
#define KX_CODE_PAGE 1200
#define KX_STRING_TABLE "040C04B0"
