// What a program file carries, read as Windows loads it: its strings and
// its icons.
#include <windows.h>

#include <stdlib.h>

#include "pixels.h"
#include "traydriver.h"

// strings EXE: prints strings 96..127 of EXE per language (French, British
// English), "<language> <id> <text>", the text as UTF-16 hex.
int strings(const Call& c)
{
    HMODULE module = LoadLibraryExA(c.words[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 1;
    static const WORD languages[] = {1036, 2057};
    for (WORD language : languages) {
        for (int id = 96; id < 128; ++id) {
            HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(id / 16 + 1), language);
            HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
            const WORD* p = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
            if (!p)
                continue;
            for (int i = 0; i < id % 16; ++i)
                p += 1 + *p;
            if (!*p)
                continue;
            Buf line;
            line.appendInt(language).appendChar(' ').appendInt(id).appendChar(' ');
            appendHex(line, reinterpret_cast<const WCHAR*>(p + 1), *p);
            line.appendChar('\n');
            out(line);
        }
    }
    return 0;
}

// icon EXE ID SIZE DRAW FILE RRGGBB: loads icon ID of EXE at SIZE as a
// program would, prints "loaded <width> <height>", draws it at DRAW pixels
// on the colour RRGGBB, as a notification area would, and saves that as a
// 32-bit BMP file.
int drawIcon(const Call& c)
{
    int size = static_cast<int>(c.number(2)), draw = static_cast<int>(c.number(3));
    HMODULE module = LoadLibraryExA(c.words[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HICON icon = module ? loadIcon(module, MAKEINTRESOURCEA(c.number(1)), size) : nullptr;
    ICONINFO info;
    BITMAP image;
    if (!icon || !GetIconInfo(icon, &info) || !GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask,
                                                           sizeof image, &image))
        return 1;
    Buf line("loaded ");
    line.appendInt(image.bmWidth).appendChar(' ').appendInt(info.hbmColor ? image.bmHeight : image.bmHeight / 2)
        .appendChar('\n');
    out(line);
    unsigned long rgb = strtoul(c.words[5], nullptr, 16);
    Pixels drawn(draw, draw);
    drawn.fill(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    DrawIconEx(drawn.dc, 0, 0, icon, draw, draw, 0, nullptr, DI_NORMAL);
    GdiFlush();
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = draw;
    header.biHeight = -draw;
    header.biPlanes = 1;
    header.biBitCount = 32;
    DWORD bytes = static_cast<DWORD>(draw * draw * 4);
    BITMAPFILEHEADER head = {};
    head.bfType = 0x4D42;  // "BM"
    head.bfOffBits = sizeof head + sizeof header;
    head.bfSize = head.bfOffBits + bytes;
    HANDLE f = CreateFileA(c.words[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written;
    bool ok = WriteFile(f, &head, sizeof head, &written, nullptr) &&
              WriteFile(f, &header, sizeof header, &written, nullptr) &&
              WriteFile(f, drawn.bits, bytes, &written, nullptr);
    CloseHandle(f);
    return ok ? 0 : 1;
}
