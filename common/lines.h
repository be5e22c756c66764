// readLine: how the programs read wrapper.conf and the shortcut list.
//
// A line is read with a capacity of 1024 bytes, in the file's text mode: a
// longer line arrives in pieces of at most 1023 characters, each handled as a
// line of its own. One trailing line feed is removed; nothing else is trimmed.
#pragma once

#include <stdio.h>
#include <string.h>

// False at the end of the file (or on a read error, which ends the reading too).
inline bool readLine(FILE* file, char (&line)[1024])
{
    if (!fgets(line, sizeof line, file))
        return false;
    size_t n = strlen(line);
    if (n && line[n - 1] == '\n')
        line[n - 1] = '\0';
    return true;
}
