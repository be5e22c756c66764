/*
 * Replaces the launcher's Windows calls with functions that record what they were given and answer
 * from variables a test has set. The variables are global and outlive a test, so each test calls
 * reset() before it sets its own answers.
 */
#include "launcher_fakes.h"

#include "platform.h"

namespace fakes {
std::vector<std::string> boxes;
std::vector<std::string> started;
bool fileNotFound = false;
bool doubleByte = false;
unsigned long startError = 0;
std::string systemText;
std::vector<unsigned long> messageCodes;
std::string tempFolder;
int tempFolderAsked = 0;
std::string programPath, systemFolder, windowsFolder, searchPath;
std::set<std::string> files;
std::vector<std::string> looked;
// A variable added above needs its line here too, or its value leaks into the next test.
void reset()
{
    boxes.clear();
    started.clear();
    fileNotFound = false;
    doubleByte = false;
    startError = 0;
    systemText.clear();
    messageCodes.clear();
    tempFolder.clear();
    tempFolderAsked = 0;
    programPath.clear();
    systemFolder.clear();
    windowsFolder.clear();
    searchPath.clear();
    files.clear();
    looked.clear();
}
}  // namespace fakes

void showFailureBox(const char* text) { fakes::boxes.push_back(text); }
bool lastErrorIsFileNotFound() { return fakes::fileNotFound; }
size_t windowsLength(const char* text, size_t n)
{
    size_t characters = 0;
    for (size_t i = 0; i < n; ++i, ++characters) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes the next byte with it only if one is left within n. With doubleByte
        // set, the bytes 81 40 41 count as two characters, while 81 alone at the end counts as
        // one.
        if (fakes::doubleByte && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < n)
            ++i;
    }
    return characters;
}
unsigned long startCommand(const char* commandLine)
{
    fakes::started.push_back(commandLine);
    return fakes::startError;
}
void temporaryFolder(Buf& folder)
{
    ++fakes::tempFolderAsked;
    folder.assign(fakes::tempFolder.c_str());
}
void systemMessage(unsigned long code, Buf& text)
{
    fakes::messageCodes.push_back(code);
    text.assign(fakes::systemText.c_str());
}
void programPath(Buf& path) { path.assign(fakes::programPath.c_str()); }
void systemFolder(Buf& folder) { folder.assign(fakes::systemFolder.c_str()); }
void windowsFolder(Buf& folder) { folder.assign(fakes::windowsFolder.c_str()); }
void searchPath(Buf& folders) { folders.assign(fakes::searchPath.c_str()); }
bool isFile(const char* path)
{
    // The path is recorded before the answer is known, so looked holds the misses as well as the
    // hit.
    fakes::looked.push_back(path);
    return fakes::files.count(path) != 0;
}
