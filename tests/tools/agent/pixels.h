// Drawing an icon as a notification area would, into pixels that can be read.
#pragma once

#include <windows.h>

// A 32-bit top-down bitmap to draw into and read from.
struct Pixels {
    int width = 0, height = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;

    Pixels(int w, int h);
    ~Pixels();
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    void fill(COLORREF colour);
};

// Icon id of module, as a program loads it at one size.
HICON loadIcon(HMODULE module, LPCSTR id, int size);
