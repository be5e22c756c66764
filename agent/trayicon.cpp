/*
 * Takes the first positive width from the DPI metric, the session metric and a constant, and tells
 * callers when it differs from theirs.
 */
#include "trayicon.h"

int TrayIconSize(const IconMetrics& metrics, unsigned dpi)
{
    int size = dpi && metrics.smallIconForDpi ? metrics.smallIconForDpi(dpi) : 0;
    if (size <= 0)
        size = metrics.smallIcon();
    if (size <= 0)
        size = kSmallIcon;
    // A width of 300 comes back as 256.
    return size < kLargestIcon ? size : kLargestIcon;
}

bool ResizeTrayIcon(int& size, const IconMetrics& metrics, unsigned dpi)
{
    int wanted = TrayIconSize(metrics, dpi);
    if (wanted == size)
        return false;
    size = wanted;
    return true;
}
