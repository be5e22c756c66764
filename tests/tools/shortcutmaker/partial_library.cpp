// A shortcut library with one of its two functions only (SHORTCUT_ONLY or
// URL_ONLY), for the maker's failure when the other one is missing. The one
// it has writes nothing and reports success.
#include <windows.h>

#ifdef SHORTCUT_ONLY
extern "C" __declspec(dllexport) int WINAPI CreateShortcut(const char*, const char*, const char*,
                                                           const char*, int, int, const char*,
                                                           const char*, const char*)
{
    return 0;
}
#endif

#ifdef URL_ONLY
extern "C" __declspec(dllexport) int WINAPI CreateUrlShortcut(const char*, const char*, int,
                                                              const char*)
{
    return 0;
}
#endif
