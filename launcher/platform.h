// What the launcher asks of Windows. winmain.cpp implements these with the
// real calls; the unit tests put recording fakes in their place.
#pragma once

#include "buf.h"

// Shows a failure text in the " Erreur " message box and waits for OK.
void showFailureBox(const char* text);

// Whether the last failed file call failed because the file does not exist.
bool lastErrorIsFileNotFound();

// Hands the finished command line to Windows. Returns 0 when the program was
// started, else the system's error code.
unsigned long startCommand(const char* commandLine);

// The user's folder for temporary files, ending in '\', where the trace log
// goes when it cannot be created beside the program; empty when the system
// names none.
void temporaryFolder(Buf& folder);

// The system's own text for an error code, as the system gives it (line end
// included); empty when it has none.
void systemMessage(unsigned long code, Buf& text);
