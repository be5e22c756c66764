// What the shortcut maker asks of Windows. winmain.cpp implements these with
// the real calls; the unit tests put recording fakes in their place.
#pragma once

#include <stdio.h>

#include "buf.h"

// The special folders the maker works in (CSIDL values).
enum {
    FOLDER_PROGRAMS = 2,          // CSIDL_PROGRAMS
    FOLDER_DESKTOP = 16,          // CSIDL_DESKTOPDIRECTORY
    FOLDER_COMMON_PROGRAMS = 23,  // CSIDL_COMMON_PROGRAMS, every user's (-a)
    FOLDER_COMMON_DESKTOP = 25,   // CSIDL_COMMON_DESKTOPDIRECTORY, every user's (-a)
    // Every special folder's CSIDL is below this (CSIDL_COMPUTERSNEARME is 0x3D).
    FOLDER_IDS_END = 0x3E
};

// System error codes the core tells apart.
enum {
    SYSTEM_FILE_NOT_FOUND = 2,      // ERROR_FILE_NOT_FOUND
    SYSTEM_ALREADY_EXISTS = 183,    // ERROR_ALREADY_EXISTS
    SYSTEM_NAME_TOO_LONG = 206      // ERROR_FILENAME_EXCED_RANGE
};

// Standard output and standard error.
void writeOutput(const char* text);
void writeError(const char* text);

// Shows text in the " Erreur " message box and waits for OK.
void showErrorBox(const char* text);

// The current directory as Windows gives it (at most MAX_PATH - 1
// characters); false when it cannot be read.
bool currentDirectory(Buf& out);
bool changeDirectory(const char* path);

// A special folder's path, without creating the folder; false when Windows
// cannot name it.
bool specialFolder(int folder, Buf& out);

// CreateDirectoryA: 0, or the system error code (183 included).
int createDirectory(const char* path);

// stat: true when the file's status can be had; else *code is the system
// error code.
bool examineFile(const char* path, int* code);
// fopen in text mode for reading: the file, or null with *code set.
FILE* openTextFile(const char* path, int* code);
// Whether path is a file on a disk that can be opened for reading.
bool canReadFile(const char* path);

// What stands at path (GetFileAttributesA). A path whose attributes cannot
// be read for another reason than its absence counts as a file.
enum Place {
    PLACE_NOTHING,
    PLACE_FILE,
    PLACE_FOLDER,
    PLACE_LINK,   // a reparse point: junction, symbolic link, mount point
    PLACE_DEVICE  // a device, not a file
};
Place whatIsAt(const char* path);
// Up to size bytes from the start of the file at path, read as they are:
// the number read, or -1 when the file cannot be opened or is no file on a
// disk (a device would wait for its input).
int readFileStart(const char* path, char* buffer, int size);

// The shortcut library CREATESHORTCUT.DLL, loaded by name.
bool loadShortcutLibrary();
// Looks up one of its functions ("CreateShortcut", "CreateUrlShortcut").
bool findShortcutFunction(const char* name);
void releaseShortcutLibrary();
// The library's two functions; their results are not looked at.
void createShortcut(const char* target, const char* arguments, const char* description,
                    const char* iconFile, int iconIndex, int showCommand, const char* workingDir,
                    const char* reserved, const char* linkPath);
void createUrlShortcut(const char* url, const char* iconFile, int iconIndex, const char* linkPath);

// DeleteFileA and RemoveDirectoryA.
bool deleteFile(const char* path);
bool removeDirectory(const char* path);

// One entry of a directory search.
struct FoundEntry {
    Buf name;
    bool isDirectory = false;
    bool isLink = false;  // a reparse point (junction, symbolic link)
};
// FindFirstFileA / FindNextFileA / FindClose. findFirst returns null when
// the search finds nothing or fails.
void* findFirst(const char* pattern, FoundEntry& entry);
bool findNext(void* search, FoundEntry& entry);
void findClose(void* search);
