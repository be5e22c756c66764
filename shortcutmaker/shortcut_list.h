// The shortcut list file: sections "[SHORTCUT]" and "[URL]" of entry lines
// with up to eight '|'-separated fields.
#pragma once

#include <stdio.h>

#include "buf.h"
#include "lines.h"

// One entry line, split. Every line starts from these defaults.
struct ShortcutEntry {
    Buf target;        // 1: program file under binDir, "cmd.exe", or the URL
    Buf linkName;      // 2: the shortcut's file name, used verbatim
    Buf subfolder;     // 3: a folder below menuFolder, or empty
    Buf onDesktop;     // 4: "1" puts a copy on the desktop
    Buf inBin;         // 5: "1" puts a copy in binDir
    Buf targetArgs;    // 6: the target's arguments
    Buf iconText;      // 7: as written; iconIndex is what it means
    Buf showCommand;   // 8: "1" gives a normal window
    int iconIndex = -1;

    // Back to the defaults, keeping the fields' room for the next line.
    void clear();
    bool desktopCopy() const;
    bool binCopy() const;
    int windowState() const;  // 1 (normal) or 7 (minimised, not activated)
};

// Splits line into entry, which starts from the defaults, so that one entry
// can serve every line. Returns false when the line is dropped: field 1
// (only when requireTarget) or field 2 is empty or not followed by a '|'.
bool splitEntry(const char* line, ShortcutEntry& entry, bool requireTarget = true);

enum Section { SECTION_NONE, SECTION_SHORTCUT, SECTION_URL };

// Reads a list file line by line (1023 characters at a time, one trailing
// line feed removed) and hands out the entry lines with their section;
// headers, comments and lines outside a section are passed over.
class ListReader {
public:
    explicit ListReader(FILE* file) : file_(file) { skipByteOrderMark(file); }
    // The next entry line, valid until the next call; null at the end of the
    // file.
    const char* next(Section& section);

private:
    FILE* file_;
    char line_[kLineSize];
    Section section_ = SECTION_NONE;
};
