// CREATESHORTCUT.DLL: writes program shortcuts (.lnk, through the shell's
// IShellLinkA and IPersistFile) and Internet shortcuts (.url, plain text).
//
// Both functions write exactly the path they are given, adding no extension,
// overwrite a file that is there, and return 0 on success or a non-zero
// code (an HRESULT or a system error code) on failure.
#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

namespace {

// COM stays initialised for the rest of the process once a call has needed it.
HRESULT readyCom()
{
    static bool ready = false;
    if (ready)
        return S_OK;
    HRESULT hr = CoInitialize(nullptr);
    if (hr == RPC_E_CHANGED_MODE)
        hr = S_OK;  // the thread already lives in a multi-threaded apartment
    ready = SUCCEEDED(hr);
    return hr;
}

int failureOf(DWORD code) { return code ? static_cast<int>(code) : static_cast<int>(ERROR_GEN_FAILURE); }

bool writeText(HANDLE file, const char* text)
{
    DWORD written;
    DWORD n = static_cast<DWORD>(lstrlenA(text));
    return WriteFile(file, text, n, &written, nullptr) && written == n;
}

// Decimal text of value, in digits (room for "-2147483648").
const char* decimal(int value, char (&digits)[12])
{
    char* p = digits + sizeof digits;
    *--p = '\0';
    unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (value < 0)
        *--p = '-';
    return p;
}

}  // namespace

// target and linkPath are required; arguments, iconFile and workingDir may be
// null. description, when not null, becomes the shortcut's comment; reserved
// is not used. iconIndex counts iconFile's icon groups from 0.
extern "C" __declspec(dllexport) int WINAPI CreateShortcut(
    const char* target, const char* arguments, const char* description, const char* iconFile,
    int iconIndex, int showCommand, const char* workingDir, const char* reserved,
    const char* linkPath)
{
    (void)reserved;
    if (!target || !linkPath)
        return ERROR_INVALID_PARAMETER;
    WCHAR widePath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH))
        return failureOf(GetLastError());
    HRESULT hr = readyCom();
    if (FAILED(hr))
        return hr;

    IShellLinkA* link = nullptr;
    hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                          reinterpret_cast<void**>(&link));
    if (FAILED(hr))
        return hr;
    hr = link->SetPath(target);
    if (SUCCEEDED(hr) && arguments)
        hr = link->SetArguments(arguments);
    if (SUCCEEDED(hr) && description)
        hr = link->SetDescription(description);
    if (SUCCEEDED(hr) && iconFile)
        hr = link->SetIconLocation(iconFile, iconIndex);
    if (SUCCEEDED(hr))
        hr = link->SetShowCmd(showCommand);
    if (SUCCEEDED(hr) && workingDir)
        hr = link->SetWorkingDirectory(workingDir);
    if (SUCCEEDED(hr)) {
        IPersistFile* file = nullptr;
        hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        if (SUCCEEDED(hr)) {
            hr = file->Save(widePath, TRUE);
            file->Release();
        }
    }
    link->Release();
    return SUCCEEDED(hr) ? 0 : hr;
}

// Writes "[InternetShortcut]" with URL=, and IconFile= and IconIndex= when
// iconFile is not null.
extern "C" __declspec(dllexport) int WINAPI CreateUrlShortcut(const char* url, const char* iconFile,
                                                              int iconIndex, const char* linkPath)
{
    if (!url || !linkPath)
        return ERROR_INVALID_PARAMETER;
    HANDLE file = CreateFileA(linkPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failureOf(GetLastError());
    char digits[12];
    bool ok = writeText(file, "[InternetShortcut]\r\nURL=") && writeText(file, url) &&
              writeText(file, "\r\n");
    if (ok && iconFile)
        ok = writeText(file, "IconFile=") && writeText(file, iconFile) &&
             writeText(file, "\r\nIconIndex=") && writeText(file, decimal(iconIndex, digits)) && writeText(file, "\r\n");
    DWORD code = ok ? 0 : GetLastError();
    if (!CloseHandle(file) && ok)
        return failureOf(GetLastError());
    return ok ? 0 : failureOf(code);
}
