/*
 * Gathers the special folder paths once into a newline-separated text that later lookups walk, and
 * separately probes a path folder by folder for links.
 */
#include "foreign_folders.h"

#include <string.h>

#include "paths.h"
#include "platform.h"

ShellFolders::ShellFolders()
{
    Buf path;
    for (int id = 0; id < FOLDER_IDS_END; ++id) {
        if (!specialFolder(id, path))
            continue;
        if (path.last() == '\\')
            path.truncate(path.size() - 1);
        paths_.append(path).appendChar('\n');
    }
}

bool ShellFolders::holds(const char* folder) const
{
    size_t n = strlen(folder);
    if (n > 0 && folder[n - 1] == '\\')
        --n;
    for (const char* line = paths_.c_str(); *line;) {
        size_t length = strcspn(line, "\n");
        // Equal lengths are required first, so a folder inside a special one does not match.
        if (length == n && sameName(line, folder, n))
            return true;
        line += length + 1;
    }
    return false;
}

bool linkOnTheWay(const char* path, size_t from, Buf& link)
{
    size_t n = strlen(path);
    // For "C:\P\K\x" with from 5, this probes "C:\P\K", then the whole path; "C:\P" is not probed.
    for (size_t end = from + 1; end <= n; ++end) {
        if (end < n && path[end] != '\\')
            continue;
        if (path[end - 1] == '\\')
            continue;  // a trailing '\' ends the folder before it
        link.assign(path, end);
        if (whatIsAt(link.c_str()) == PLACE_LINK)
            return true;
    }
    return false;
}
