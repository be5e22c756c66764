// A recording stand-in for what the shortcut maker asks of Windows: a small
// file system of Windows paths, the current directory, the special folders,
// the shortcut library and the three output channels.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fake {

extern std::string out, err;            // standard output and error
extern std::vector<std::string> boxes;  // texts shown in the error box
// Every library call and deletion, in order: "link <target>|<args>|<icon>|
// <index>|<show>|<dir>|<path>", "url <url>|<icon>|<index>|<path>",
// "delete <path>", "rmdir <path>"; null is written <null>.
extern std::vector<std::string> calls;

extern std::map<std::string, std::string> files;  // path -> content
extern std::set<std::string> dirs;                 // directories, without trailing '\'
extern std::set<std::string> locked;               // files and folders that cannot be deleted
extern std::set<std::string> links;                // junctions and symbolic links (files or folders)
extern std::set<std::string> devices;              // paths that name a device
extern std::map<std::string, int> dirFailures;     // CreateDirectoryA path -> error code
extern std::map<std::string, int> statFailures;    // path -> error code of stat
extern std::map<std::string, int> openFailures;    // path -> error code of fopen (any mode)
extern std::vector<std::string> opened;            // paths opened, by fopen or to be read
extern int openFiles;  // files fopen gave that are not closed yet

extern std::string cwd;        // "" when it cannot be read
extern bool parentFails;       // the change to ".." fails
extern std::string programs;   // "" when Windows names no such folder
extern std::string desktop;
extern std::string commonPrograms;  // every user's (-a)
extern std::string commonDesktop;
// The shell's other special folders, by CSIDL: every user's and the user's
// StartUp and Administrative Tools, below the Programs folders.
extern std::map<int, std::string> shellFolders;
enum Library { LOADS, MISSING, NO_SHORTCUT, NO_URL };
extern Library library;
extern bool libraryLoaded;

// The start of what the library writes: a shell link and an Internet shortcut.
extern const std::string linkContent, urlContent;

// Back to an empty machine with a Programs and a Desktop folder, the
// user's and every user's.
void reset();
// Adds a file and all its parent folders.
void addFile(const std::string& path, const std::string& content = "");
void addDir(const std::string& path);
// The files and folders at or below path, as "f <path>" and "d <path>".
std::vector<std::string> tree(const std::string& path);

}  // namespace fake
