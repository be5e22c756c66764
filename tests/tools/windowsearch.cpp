/*
 * Both searches are one EnumWindows pass: the filter and the caller's callback travel through
 * LPARAM in a Search on the stack, which is valid because EnumWindows returns only when the pass
 * is over.
 */
#include "windowsearch.h"

#include <string.h>

namespace {

struct Search {
    DWORD pid;
    const char* windowClass;
    bool (*visit)(HWND, void*);
    void* context;
};

BOOL CALLBACK visitOne(HWND w, LPARAM param)
{
    const Search& s = *reinterpret_cast<const Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // A class name is cut at 63 characters, so a longer windowClass would not match.
    char cls[64];
    GetClassNameA(w, cls, sizeof cls);
    if (pid != s.pid || strcmp(cls, s.windowClass) != 0 || !IsWindowVisible(w))
        return TRUE;
    return s.visit(w, s.context);
}

// Returning false ends the pass at the topmost match; without a match the caller's nullptr stays.
bool keepFirst(HWND w, void* found)
{
    *static_cast<HWND*>(found) = w;
    return false;
}

}  // namespace

void visitWindows(DWORD pid, const char* windowClass, bool (*visit)(HWND, void*), void* context)
{
    Search s = {pid, windowClass, visit, context};
    EnumWindows(visitOne, reinterpret_cast<LPARAM>(&s));
}

HWND firstWindow(DWORD pid, const char* windowClass)
{
    HWND found = nullptr;
    visitWindows(pid, windowClass, keepFirst, &found);
    return found;
}
