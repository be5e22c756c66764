// The path separators the programs take, '\' and '/' (Windows accepts both),
// and the trailing '\' that every folder path they compose ends in.
#pragma once

#include <stddef.h>

#include "buf.h"

// Both separators, for strcspn.
inline constexpr char kSeparators[] = "\\/";

inline bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Whether text holds a separator anywhere.
bool hasSeparator(const char* text);

// The length of path's folder part, up to and with its last separator; 0
// when it has none.
size_t folderLength(const char* path);

// Appends '\' unless path already ends in one; a path that ends in '/' gets
// a '\' too, as an empty one does. Inline, so that the append is the one
// each caller already has; for narrow and for wide paths.
template <class C>
inline void addBackslash(BasicBuf<C>& path)
{
    if (path.last() != C('\\'))
        path.appendChar(C('\\'));
}
