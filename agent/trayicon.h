// The size the notification icon is loaded at: the system's small-icon size
// for the DPI of the agent's window where the system has per-DPI metrics,
// else the one small-icon size of the session.
#pragma once

// What the system tells of small-icon sizes.
struct IconMetrics {
    // The small-icon width at a DPI, 0 when it cannot tell; nullptr where
    // the system has no per-DPI metrics (before Windows 10 version 1607).
    int (*smallIconForDpi)(unsigned dpi);
    // The session's small-icon width, for its system DPI.
    int (*smallIcon)();
};

// The largest image an icon can hold; no tray asks for more.
const int kLargestIcon = 256;
// The small-icon size at 100 %, where the system tells none.
const int kSmallIcon = 16;

// The icon's width at the DPI (0: not known), within 1..kLargestIcon.
int TrayIconSize(const IconMetrics& metrics, unsigned dpi);

// Where the width for the DPI differs from size (0: no icon yet), sets
// size to it and returns true: the icon is then loaded again at that size.
bool ResizeTrayIcon(int& size, const IconMetrics& metrics, unsigned dpi);
