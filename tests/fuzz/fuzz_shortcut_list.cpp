// The shortcut list's section reading and entry split over arbitrary file
// contents: no overrun, no field holding a '|', and every kept entry with
// its link name (and, for creation, its target).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "shortcut_list.h"

static void mustHoldNoBar(const Buf& field)
{
    if (strchr(field.c_str(), '|'))
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return 0;
    ListReader reader(file);
    Section section;
    while (const char* line = reader.next(section)) {
        if (section != SECTION_SHORTCUT && section != SECTION_URL)
            abort();
        for (bool requireTarget : {true, false}) {
            ShortcutEntry entry;
            if (!splitEntry(line, entry, requireTarget))
                continue;
            if (entry.linkName.empty() || (requireTarget && entry.target.empty()))
                abort();
            const Buf* fields[] = {&entry.target, &entry.linkName, &entry.subfolder, &entry.onDesktop,
                                   &entry.inBin, &entry.targetArgs, &entry.iconText, &entry.showCommand};
            for (const Buf* field : fields)
                mustHoldNoBar(*field);
            if (entry.iconIndex < -1 || (entry.iconIndex >= 0 && entry.iconText.empty()))
                abort();
            if (entry.windowState() != 1 && entry.windowState() != 7)
                abort();
        }
    }
    fclose(file);
    return 0;
}
