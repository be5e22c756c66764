/*
 * Plain byte scans over NUL-terminated text for either path separator.
 */
#include "separators.h"

#include <string.h>

bool hasSeparator(const char* text) { return strchr(text, '\\') || strchr(text, '/'); }

size_t folderLength(const char* path)
{
    size_t length = 0;
    // A later separator overwrites the length: a/b\c gives 2, then 4.
    for (const char* p = path; *p; ++p)
        if (isSeparator(*p))
            length = static_cast<size_t>(p - path) + 1;
    return length;
}
