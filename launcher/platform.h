// What the launcher asks of Windows. winmain.cpp implements these with the
// real calls; the unit tests put recording fakes in their place.
#pragma once

#include "buf.h"

// Shows a failure text in the " Erreur " message box and waits for OK.
void showFailureBox(const char* text);

// Whether the last failed file call failed because the file does not exist.
bool lastErrorIsFileNotFound();

// How many characters Windows receives for text, n bytes in the ANSI code
// page, once it has converted them.
size_t windowsLength(const char* text, size_t n);

// Hands the finished command line to Windows. Returns 0 when the program was
// started, else the system's error code.
unsigned long startCommand(const char* commandLine);

// The system's error code for a file that is not there: a Java found
// nowhere is reported with it, as Windows reports a search of its own that
// finds nothing.
const unsigned long kFileNotFoundError = 2;

// Where a bare Java is looked for, each empty when the system names none:
// the launcher's own executable (its full path), the system folder, the
// Windows folder, and PATH (its folders separated by ';').
void programPath(Buf& path);
void systemFolder(Buf& folder);
void windowsFolder(Buf& folder);
void searchPath(Buf& folders);

// Whether path names a file, not a folder.
bool isFile(const char* path);

// The user's folder for temporary files, ending in '\', where the trace log
// goes when it cannot be created beside the program; empty when the system
// names none.
void temporaryFolder(Buf& folder);

// The system's own text for an error code, as the system gives it (line end
// included); empty when it has none.
void systemMessage(unsigned long code, Buf& text);
