#include "launcher_fakes.h"

#include "platform.h"

namespace fakes {
std::vector<std::string> boxes;
std::vector<std::string> started;
bool fileNotFound = false;
unsigned long startError = 0;
std::string systemText;
std::vector<unsigned long> messageCodes;
std::string tempFolder;
int tempFolderAsked = 0;
void reset()
{
    boxes.clear();
    started.clear();
    fileNotFound = false;
    startError = 0;
    systemText.clear();
    messageCodes.clear();
    tempFolder.clear();
    tempFolderAsked = 0;
}
}  // namespace fakes

void showFailureBox(const char* text) { fakes::boxes.push_back(text); }
bool lastErrorIsFileNotFound() { return fakes::fileNotFound; }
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
