// How the programs read wrapper.conf and the shortcut list: fgets with a
// line of kLineSize bytes, in the file's text mode. A longer line arrives in
// pieces of at most 1023 characters, each handled as a line of its own. One
// trailing line feed is removed; nothing else is trimmed, and a NUL byte
// ends the line's text.
#pragma once

#include <stdio.h>

constexpr int kLineSize = 1024;

// Passes over a UTF-8 byte-order mark (EF BB BF) at the very start of a file
// just opened, so that the first line of a file saved "as UTF-8" keeps its
// key; the same bytes anywhere else stay. The pieces count after it.
void skipByteOrderMark(FILE* file);

// The next line into line; false at the end of the file (or on a read
// error, which ends the reading too).
bool readLine(FILE* file, char (&line)[kLineSize]);
