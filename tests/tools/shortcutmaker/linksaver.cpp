// linksaver: the baseline of the maker's benchmark. Saves COUNT bare shell
// links to TARGET (path, working directory, show command, nothing else) as
// FOLDER\link<n>, the way any program would write them.
//   linksaver COUNT FOLDER TARGET
#include <windows.h>

#include <objidl.h>
#include <shlobj.h>
#include <stdlib.h>

#include "buf.h"

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    int count = atoi(argv[1]);
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        Buf path(argv[2]);
        path.append("\\link").appendInt(i);
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        IShellLinkA* link = nullptr;
        IPersistFile* file = nullptr;
        bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IShellLinkA, reinterpret_cast<void**>(&link))) &&
                  SUCCEEDED(link->SetPath(argv[3])) && SUCCEEDED(link->SetShowCmd(SW_SHOWNORMAL)) &&
                  SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                  SUCCEEDED(file->Save(wide, TRUE));
        failures += !ok;
        if (file)
            file->Release();
        if (link)
            link->Release();
    }
    return failures ? 1 : 0;
}
