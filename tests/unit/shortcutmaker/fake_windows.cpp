/*
 * Answers the maker's system calls from a small file system held in memory, in sets and maps keyed
 * by path. A test calls reset, adds files, folders and preset failures, runs the maker, and then
 * reads err, boxes, calls and opened. Shortcut writes and deletions are logged first and then
 * applied to the same maps, so a removal run sees what a creation run left. Where a call has a
 * failure map, a preset error wins over what the file system holds.
 */
#include "fake_windows.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "platform.h"

namespace fake {
std::string out, err;
std::vector<std::string> boxes, calls, opened;
std::map<std::string, std::string> files;
// dirs holds paths without a closing backslash and without drive roots. A path in links can also
// be in files or dirs, which then give its content.
std::set<std::string> dirs, locked, links, devices;
std::map<int, std::string> shellFolders;
// These map a path to the system code to report. dirFailures is searched without a closing
// backslash, the other two with the path just as it was passed.
std::map<std::string, int> dirFailures, statFailures, openFailures;
std::string cwd, programs, desktop, commonPrograms, commonDesktop;
bool parentFails;
int openFiles;
Library library;
bool libraryLoaded;

// The length is given because the text holds zero bytes; without it the string would end after the
// first character.
const std::string linkContent("L\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0F", 20);
const std::string urlContent = "[InternetShortcut]\r\nURL=http://h/\r\n";

static std::string bare(std::string path)
{
    while (path.size() > 2 && path.back() == '\\')
        path.pop_back();
    return path;
}

static std::string parentOf(const std::string& path)
{
    size_t cut = path.rfind('\\');
    return cut == std::string::npos ? "" : path.substr(0, cut);
}

void addDir(const std::string& path)
{
    // Adds the folder and its parents but no drive: C:\Korvex\bin adds itself and C:\Korvex, then
    // the loop ends at C:.
    for (std::string p = bare(path); p.size() > 2; p = parentOf(p))
        dirs.insert(p);
}

void addFile(const std::string& path, const std::string& content)
{
    files[path] = content;
    addDir(parentOf(path));
}

void reset()
{
    out.clear();
    err.clear();
    boxes.clear();
    calls.clear();
    opened.clear();
    files.clear();
    dirs.clear();
    locked.clear();
    links.clear();
    devices.clear();
    dirFailures.clear();
    statFailures.clear();
    openFailures.clear();
    cwd = "C:\\Korvex\\bin";
    parentFails = false;
    openFiles = 0;
    // The folder variables are set before shellFolders and the addDir calls, which are built from
    // them. A test that empties one later makes only its lookup fail; the folder stays in dirs.
    programs = "C:\\Users\\u\\Start Menu\\Programs";
    desktop = "C:\\Users\\u\\Desktop";
    commonPrograms = "C:\\ProgramData\\Start Menu\\Programs";
    commonDesktop = "C:\\Users\\Public\\Desktop";
    shellFolders = {{7, programs + "\\StartUp"},
                    {24, commonPrograms + "\\StartUp"},
                    {47, commonPrograms + "\\Administrative Tools"},
                    {48, programs + "\\Administrative Tools"}};
    library = LOADS;
    libraryLoaded = false;
    addDir(programs);
    addDir(desktop);
    addDir(commonPrograms);
    addDir(commonDesktop);
    addDir(cwd);
}

static bool below(const std::string& path, const std::string& top)
{
    // The backslash check keeps C:\Korvex2 from counting as below C:\Korvex.
    return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
                           path[top.size()] == '\\');
}

// Returns a list of its own, with path itself included and folders before files. removeDirectory
// relies on the two-character prefix, which it cuts off with substr(2).
std::vector<std::string> tree(const std::string& path)
{
    std::vector<std::string> found;
    for (const auto& d : dirs)
        if (below(d, path))
            found.push_back("d " + d);
    for (const auto& f : files)
        if (below(f.first, path))
            found.push_back("f " + f.first);
    return found;
}

static std::string text(const char* s) { return s ? s : "<null>"; }

}  // namespace fake

using namespace fake;

void writeOutput(const char* text) { fake::out += text; }
void writeError(const char* text) { fake::err += text; }
void showErrorBox(const char* text) { boxes.push_back(text); }

bool currentDirectory(Buf& out)
{
    if (cwd.empty())
        return false;
    out.assign(cwd.c_str());
    return true;
}

bool changeDirectory(const char* path)
{
    if (strcmp(path, "..") == 0) {
        if (parentFails)
            return false;
        std::string up = parentOf(bare(cwd));
        // The root needs its backslash back: going up from C:\Korvex gives C:, stored as C:\, and
        // going up from there stays at C:\.
        cwd = up.empty() || up.size() == 2 ? bare(cwd).substr(0, 2) + "\\" : up;
    } else {
        cwd = bare(path);
        if (cwd.size() == 2)
            cwd += "\\";
    }
    return true;
}

bool specialFolder(int folder, Buf& out)
{
    // The map points at the variables, so a test can empty one to make that lookup fail. An
    // emptied folder is not searched for in shellFolders.
    const std::map<int, const std::string*> known = {
        {FOLDER_PROGRAMS, &programs}, {FOLDER_DESKTOP, &desktop},
        {FOLDER_COMMON_PROGRAMS, &commonPrograms}, {FOLDER_COMMON_DESKTOP, &commonDesktop}};
    auto found = known.find(folder);
    const std::string* path = found != known.end() ? found->second : nullptr;
    if (!path && shellFolders.count(folder))
        path = &shellFolders[folder];
    if (!path || path->empty())
        return false;
    out.assign(path->c_str());
    return true;
}

int createDirectory(const char* path)
{
    std::string p = bare(path);
    auto failure = dirFailures.find(p);
    if (failure != dirFailures.end())
        return failure->second;
    if (dirs.count(p) || files.count(p))
        return SYSTEM_ALREADY_EXISTS;
    // Just one level is made per call, so the caller has to create the parents first.
    if (!dirs.count(parentOf(p)))
        return 3;  // ERROR_PATH_NOT_FOUND
    dirs.insert(p);
    return 0;
}

bool examineFile(const char* path, int* code)
{
    auto failure = statFailures.find(path);
    if (failure != statFailures.end()) {
        *code = failure->second;
        return false;
    }
    if (files.count(path) || dirs.count(bare(path)))
        return true;
    *code = SYSTEM_FILE_NOT_FOUND;
    return false;
}

namespace {
// An opened file's text, read through the stream until it is closed.
struct OpenFile {
    std::string text;
    size_t at = 0;
};

ssize_t readOpenFile(void* cookie, char* buffer, size_t size)
{
    auto* f = static_cast<OpenFile*>(cookie);
    // seekOpenFile keeps at within the text, so this subtraction cannot wrap. At the end n is 0,
    // which the stream takes as end of file.
    size_t n = std::min(size, f->text.size() - f->at);
    memcpy(buffer, f->text.data() + f->at, n);
    f->at += n;
    return static_cast<ssize_t>(n);
}

// A file on disk can be sought, and the readers go back to its start when
// it opens with no byte-order mark.
int seekOpenFile(void* cookie, off64_t* offset, int whence)
{
    auto* f = static_cast<OpenFile*>(cookie);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : f->text.size();
    off64_t to = base + *offset;
    // The end itself is a valid position; anything before the start or beyond the end is refused
    // and at stays unchanged.
    if (to < 0 || to > static_cast<off64_t>(f->text.size()))
        return -1;
    f->at = static_cast<size_t>(to);
    *offset = to;
    return 0;
}

int closeOpenFile(void* cookie)
{
    delete static_cast<OpenFile*>(cookie);
    --openFiles;
    return 0;
}
}  // namespace

FILE* openTextFile(const char* path, int* code)
{
    // Logged before the outcome is known, so a failed attempt counts as opened too.
    opened.push_back(path);
    auto failure = openFailures.find(path);
    if (failure != openFailures.end()) {
        *code = failure->second;
        return nullptr;
    }
    auto file = files.find(path);
    if (file == files.end()) {
        *code = dirs.count(bare(path)) ? 5 : SYSTEM_FILE_NOT_FOUND;
        return nullptr;
    }
    cookie_io_functions_t io = {readOpenFile, nullptr, seekOpenFile, closeOpenFile};
    ++openFiles;
    // The stream reads its own copy of the text, so later changes to files do not reach it.
    // closeOpenFile frees the copy and lowers openFiles.
    return fopencookie(new OpenFile{file->second}, "r", io);
}

bool canReadFile(const char* path) { return files.count(path) != 0; }

Place whatIsAt(const char* path)
{
    // Links come first because a linked path may also be in files or dirs and would otherwise be
    // reported as an ordinary file or folder.
    if (links.count(bare(path)))
        return PLACE_LINK;
    if (devices.count(path))
        return PLACE_DEVICE;
    if (dirs.count(bare(path)))
        return PLACE_FOLDER;
    return files.count(path) ? PLACE_FILE : PLACE_NOTHING;
}

int readFileStart(const char* path, char* buffer, int size)
{
    opened.push_back(path);
    auto file = files.find(path);
    // -1 means unreadable. An empty file gives 0, and a short one fewer bytes than asked for, with
    // no terminator added.
    if (openFailures.count(path) || file == files.end())
        return -1;
    size_t n = std::min(static_cast<size_t>(size), file->second.size());
    memcpy(buffer, file->second.data(), n);
    return static_cast<int>(n);
}

bool loadShortcutLibrary()
{
    // NO_SHORTCUT and NO_URL still load; they fail only later, in findShortcutFunction.
    libraryLoaded = library != MISSING;
    return libraryLoaded;
}

bool findShortcutFunction(const char* name)
{
    return !((library == NO_SHORTCUT && strcmp(name, "CreateShortcut") == 0) ||
             (library == NO_URL && strcmp(name, "CreateUrlShortcut") == 0));
}

void releaseShortcutLibrary() { libraryLoaded = false; }

static void written(const char* path, const std::string& content)
{
    // The save fails silently when the parent folder is absent or a folder has that name. The call
    // is already recorded by then, so a recorded call alone does not prove that a file exists.
    if (dirs.count(parentOf(path)) && !dirs.count(path))
        files[path] = content;
}

void createShortcut(const char* target, const char* arguments, const char* description,
                    const char* iconFile, int iconIndex, int showCommand, const char* workingDir,
                    const char* reserved, const char* linkPath)
{
    // Both pointers are expected to be null. The extra entry makes an exact comparison of calls
    // fail if one is not.
    if (description || reserved)
        calls.push_back("unexpected description or reserved argument");
    calls.push_back("link " + text(target) + "|" + text(arguments) + "|" + text(iconFile) + "|" +
                    std::to_string(iconIndex) + "|" + std::to_string(showCommand) + "|" +
                    text(workingDir) + "|" + text(linkPath));
    written(linkPath, linkContent);
}

void createUrlShortcut(const char* url, const char* iconFile, int iconIndex, const char* linkPath)
{
    calls.push_back("url " + text(url) + "|" + text(iconFile) + "|" + std::to_string(iconIndex) +
                    "|" + text(linkPath));
    written(linkPath, urlContent);
}

bool deleteFile(const char* path)
{
    calls.push_back(std::string("delete ") + path);
    // The attempt is recorded even when a locked or absent file makes it fail.
    return !locked.count(path) && files.erase(path) == 1;
}

bool removeDirectory(const char* path)
{
    calls.push_back(std::string("rmdir ") + path);
    if (locked.count(path) || !dirs.count(path))
        return false;
    if (links.count(path)) {  // the link goes; what it points at is elsewhere
        for (const auto& entry : tree(path)) {
            dirs.erase(entry.substr(2));
            files.erase(entry.substr(2));
        }
        return true;
    }
    // tree includes the folder itself, so any other entry means it is not empty and, as on
    // Windows, it stays.
    for (const auto& entry : tree(path))
        if (entry != "d " + std::string(path))
            return false;
    dirs.erase(path);
    return true;
}

namespace {
// Owns its entries, gathered once by findFirst, so deleting files during a search does not disturb
// it. Each non-null result of findFirst needs one findClose.
struct Search {
    std::vector<FoundEntry*> entries;
    size_t next = 0;
};

void give(Search* s, FoundEntry& entry)
{
    FoundEntry* e = s->entries[s->next++];
    entry.name.assign(e->name.c_str());
    entry.isDirectory = e->isDirectory;
    entry.isLink = e->isLink;
}
}  // namespace

void* findFirst(const char* pattern, FoundEntry& entry)
{
    std::string p(pattern);
    // Only patterns of the form folder\*.* are understood; the four characters are cut off to get
    // the folder.
    if (p.size() < 4 || p.compare(p.size() - 4, 4, "\\*.*") != 0)
        return nullptr;
    std::string dir = p.substr(0, p.size() - 4);
    if (!dirs.count(dir))
        return nullptr;
    auto* s = new Search;
    auto add = [&](const std::string& name, bool isDir) {
        auto* e = new FoundEntry;
        e->name.assign(name.c_str());
        e->isDirectory = isDir;
        e->isLink = links.count(dir + "\\" + name) != 0;
        s->entries.push_back(e);
    };
    // As on Windows, the dot entries come first, so a caller that walks down has to pass over
    // them. They also ensure that give has an entry to hand out.
    add(".", true);
    add("..", true);
    for (const auto& d : dirs)
        if (parentOf(d) == dir)
            add(d.substr(dir.size() + 1), true);
    for (const auto& f : files)
        if (parentOf(f.first) == dir)
            add(f.first.substr(dir.size() + 1), false);
    give(s, entry);
    return s;
}

bool findNext(void* search, FoundEntry& entry)
{
    auto* s = static_cast<Search*>(search);
    if (s->next >= s->entries.size())
        return false;
    give(s, entry);
    return true;
}

void findClose(void* search)
{
    auto* s = static_cast<Search*>(search);
    for (auto* e : s->entries)
        delete e;
    delete s;
}
