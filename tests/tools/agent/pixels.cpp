/*
 * Keeps a GDI memory bitmap whose pixels can be read directly, and loads icons to draw into it.
 */
#include "pixels.h"

Pixels::Pixels(int w, int h) : width(w), height(h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // Negative height puts the top row first: pixel (x, y) is bits[y * width + x].
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* data = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    bits = static_cast<DWORD*>(data);
    old = SelectObject(dc, bitmap);
}

Pixels::~Pixels()
{
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Pixels::fill(COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // GDI batches drawing; bits may be stale until flushed.
    GdiFlush();
}

HICON loadIcon(HMODULE module, LPCSTR id, int size)
{
    // Without LR_SHARED, the caller owns the icon.
    return static_cast<HICON>(LoadImageA(module, id, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}
