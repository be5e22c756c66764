// dllprobe: calls one function of the CREATESHORTCUT.DLL beside it and exits
// with 0 when the function returned 0, else 1.
//   dllprobe link PATH TARGET   (arguments "-a", icon 2 of TARGET, window state 7)
//   dllprobe url PATH URL       (no icon)
#include <windows.h>

#include <string.h>

typedef int(WINAPI* CreateShortcutFn)(const char*, const char*, const char*, const char*, int, int,
                                      const char*, const char*, const char*);
typedef int(WINAPI* CreateUrlShortcutFn)(const char*, const char*, int, const char*);

int main(int argc, char** argv)
{
    HMODULE library = LoadLibraryA("CREATESHORTCUT.DLL");
    if (argc < 4 || !library)
        return 2;
    FARPROC proc = GetProcAddress(library, strcmp(argv[1], "url") == 0 ? "CreateUrlShortcut"
                                                                       : "CreateShortcut");
    if (!proc)
        return 2;
    int result;
    if (strcmp(argv[1], "url") == 0)
        result = reinterpret_cast<CreateUrlShortcutFn>(reinterpret_cast<void*>(proc))(
            argv[3], nullptr, -1, argv[2]);
    else
        result = reinterpret_cast<CreateShortcutFn>(reinterpret_cast<void*>(proc))(
            argv[3], "-a", nullptr, argv[3], 2, 7, nullptr, nullptr, argv[2]);
    return result == 0 ? 0 : 1;
}
