/*
 * Turns the text of a shortcut list into entries in two steps. ListReader::next picks out the
 * entry lines and tells their section, and splitEntry cuts one such line at its bars into a
 * ShortcutEntry. The flag fields stay text until desktopCopy, binCopy and windowState compare them
 * with "1", while the icon number is worked out during the split.
 */
#include "shortcut_list.h"

#include <limits.h>
#include <string.h>

void ShortcutEntry::clear()
{
    Buf* fields[] = {&target, &linkName, &subfolder, &onDesktop, &inBin, &targetArgs, &iconText, &showCommand};
    for (Buf* field : fields)
        field->clear();
    iconIndex = -1;
}

bool ShortcutEntry::desktopCopy() const { return strcmp(onDesktop.c_str(), "1") == 0; }
bool ShortcutEntry::binCopy() const { return strcmp(inBin.c_str(), "1") == 0; }
int ShortcutEntry::windowState() const { return strcmp(showCommand.c_str(), "1") == 0 ? 1 : 7; }

// A non-empty run of '0'..'9' that fits an int; anything else is no icon.
static int iconIndexOf(const char* text)
{
    if (!*text)
        return -1;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        int digit = *p - '0';
        // Tested before the multiplication, so value cannot overflow: with INT_MAX at 2147483647,
        // 214748364 may still take a 7 but not an 8.
        if (value > (INT_MAX - digit) / 10)
            return -1;
        value = value * 10 + digit;
    }
    return value;
}

bool splitEntry(const char* line, ShortcutEntry& entry, bool requireTarget)
{
    entry.clear();
    const char* start = line;
    const char* end = line + strlen(line);
    // The field from start to the next '|': taken only when a '|' follows,
    // and then start moves past it.
    auto barField = [&](Buf& field) {
        const char* bar = strchr(start, '|');
        if (!bar)
            return false;
        field.assign(start, static_cast<size_t>(bar - start));
        start = bar + 1;
        return true;
    };
    // The field from start to the next '|' or the line's end, always taken.
    auto openField = [&](Buf& field) {
        if (!barField(field)) {
            field.assign(start);
            start = end;
        }
    };

    if (!barField(entry.target) || (requireTarget && entry.target.empty()))
        return false;
    if (!barField(entry.linkName) || entry.linkName.empty())
        return false;
    // With no bar left the field stays empty and start stays put, so the next field reads the same
    // text: "a|b|1" sets onDesktop to "1".
    barField(entry.subfolder);
    openField(entry.onDesktop);
    openField(entry.inBin);
    barField(entry.targetArgs);
    if (barField(entry.iconText))
        entry.iconIndex = iconIndexOf(entry.iconText.c_str());
    // The last field ends at a further bar or a line feed, and is empty when start has reached the
    // line's end.
    entry.showCommand.assign(start, strcspn(start, "|\n"));
    return true;
}

const char* ListReader::next(Section& section)
{
    while (readLine(file_, line_)) {
        if (line_[0] == '[' && strncmp(line_, "[SHORTCUT]", 10) == 0)
            section_ = SECTION_SHORTCUT;
        else if (line_[0] == '[' && strncmp(line_, "[URL]", 5) == 0)
            section_ = SECTION_URL;
        else if (line_[0] != '#' && section_ != SECTION_NONE) {
            section = section_;
            return line_;
        }
    }
    return nullptr;
}
