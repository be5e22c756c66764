// Windows functions looked up at run time, in a DLL that a program loads
// late (USER32 only for a box to show, SHELL32 only for a special folder) or
// that may lack them (a newer Windows's calls), and in our own
// CREATESHORTCUT.DLL.
//
// One pointer per function, named p_<function> and typed as the function
// itself, so that a call through it is checked as a direct call would be:
//
//     DECLARE_WINDOWS_FUNCTION(static, MessageBoxA);
//     if (GET_WINDOWS_FUNCTION(LoadLibraryA("user32.dll"), MessageBoxA))
//         p_MessageBoxA(nullptr, text, caption, MB_OK);
//
// Only the Windows layers include this; the portable cores never see it.
#pragma once

#include <windows.h>

// p_<name>, typed from the declaration in the Windows headers. The decltype
// is never evaluated, so the function is not imported.
#define DECLARE_WINDOWS_FUNCTION(linkage, name) linkage decltype(&::name) p_##name

// p_<name> for a function the headers do not declare: params is the
// parenthesised parameter list.
#define DECLARE_WINDOWS_FUNCTION_AS(linkage, rettype, name, params) \
    linkage rettype(WINAPI* p_##name) params

// Sets p_<name> from module (a null module gives null) and is true when the
// function is there, so that a caller can fall back on another.
#define GET_WINDOWS_FUNCTION(module, name) getWindowsFunction(p_##name, module, #name)

template <class Function>
inline bool getWindowsFunction(Function& pointer, HMODULE module, const char* name)
{
    FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    pointer = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    return pointer != nullptr;
}
