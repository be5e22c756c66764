// The small services both passes of the shortcut maker share.
#pragma once

// The eight lines of usage text on standard output.
void printUsage(const char* programPath);

// With -q no box is shown: nobody may be there to close it (a silent
// setup, a deployment tool), and the texts are on standard error already.
void keepBoxesShut(bool quiet);

// Shows text in the error box; a null or empty text, or quiet mode, shows
// nothing.
void showError(const char* text);

// Writes text to standard error and shows it without its trailing line feed.
void reportError(const char* text);

// Creates the one directory path (never its parents). 0 on success, an
// existing directory included; else the system error code, after
// "Cannot create directory <...> (ERRCODE n). Exiting." has gone to standard
// error and the box. A path over 259 characters is refused with code 206,
// the code Windows itself gives such a path.
int makeDirectory(const char* path);
