// recorder: stands in for a program that another program starts (java, javaw,
// net, info, vellup). It appends what it was given to <its own path>.rec:
// the whole command line, argv as the C run-time splits it and its current
// directory, each field as "name length\n" followed by the bytes and "\n",
// the record closed by "end\n". A test reads the file. While a file <its own
// path>.hold exists, it goes on running after its record (a program that
// takes its time, such as an updater), until the test removes that file.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "buf.h"

static void field(Buf& out, const char* name, const char* value)
{
    out.append(name).appendChar(' ').appendInt(static_cast<long>(strlen(value))).appendChar('\n');
    out.append(value).appendChar('\n');
}

int main()
{
    Buf record("record\n");
    field(record, "cmdline", GetCommandLineA());
    record.append("argc ").appendInt(__argc).appendChar('\n');
    for (int i = 0; i < __argc; ++i)
        field(record, "arg", __argv[i]);
    char dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, dir);
    field(record, "cwd", n && n < MAX_PATH ? dir : "");
    record.append("end\n");

    char self[MAX_PATH];
    DWORD len = GetModuleFileNameA(nullptr, self, MAX_PATH);
    Buf path;
    path.assign(self, len);
    const char* dot = strrchr(path.c_str(), '.');
    if (dot && !strchr(dot, '\\'))
        path.truncate(static_cast<size_t>(dot - path.c_str()));
    Buf hold;
    hold.assign(path).append(".hold");
    path.append(".rec");

    // Several stand-ins may finish at once: retry while another one writes.
    for (int attempt = 0; attempt < 200; ++attempt) {
        HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written;
            WriteFile(file, record.c_str(), static_cast<DWORD>(record.size()), &written, nullptr);
            CloseHandle(file);
            while (GetFileAttributesA(hold.c_str()) != INVALID_FILE_ATTRIBUTES)
                Sleep(50);
            return 0;
        }
        Sleep(10);
    }
    return 1;
}
