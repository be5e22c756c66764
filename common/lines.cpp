/*
 * Reads text files through fgets, one line or piece of a line per call.
 */
#include "lines.h"

#include <string.h>

void skipByteOrderMark(FILE* file)
{
    char start[3];
    // A file under three bytes is rewound too, which also clears its end-of-file mark.
    if (fread(start, 1, 3, file) != 3 || memcmp(start, "\xEF\xBB\xBF", 3) != 0)
        rewind(file);
}

bool readLine(FILE* file, char (&line)[kLineSize])
{
    if (!fgets(line, kLineSize, file))
        return false;
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
    return true;
}
