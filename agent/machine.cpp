/*
 * Reads one string value from the registry into the caller's buffer, and returns nullptr unless
 * the whole string fits.
 */
#include "machine.h"

#include <windows.h>

const char* ReadServerUrl(char* buffer, size_t size)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tessaron", 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    DWORD kind = 0;
    // One byte is held back for the NUL written below.
    DWORD bytes = static_cast<DWORD>(size - 1);
    LONG read = RegQueryValueExA(key, "ServerUrl", nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || kind != REG_SZ)
        return nullptr;
    // A string stored without its NUL ends at the value's end.
    buffer[bytes] = '\0';
    return buffer;
}
